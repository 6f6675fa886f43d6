// SPDX-License-Identifier: GPL-3.0-or-later
// The grid on screen (single pixels) and on paper (short dashes).

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

#include "graph/grid.h"

namespace {

// Draws the positions that the grid generated, shaded intervals first so that the lines stay
// visible on top. Draw uses the pixel lists made for the plot rectangle, while PrintTo scales the
// relative positions to whatever rectangle it is given. Both call Validate first, as the lists may
// be out of date. A vertical line between differently shaded intervals is left out, because the
// change of shade already shows it.
TColor TowardsGrey(TColor color, int amount) {
  // Moving by 48 turns 0 into 48 and 255 into 207; with amounts up to 128 a channel cannot leave 0
  // to 255.
  auto move = [amount](int c) { return c < 128 ? c + amount : c - amount; };
  const TColor rgb = ColorToRGB(color);
  return RGBColor(move(rgb & 0xFF), move(rgb >> 8 & 0xFF), move(rgb >> 16 & 0xFF));
}

// A vertical major line is drawn unless it separates differently shaded intervals.
bool DrawsVerticalLine(const TGridBandArray& bands, qsizetype i) { return bands.isEmpty() || bands[i] == bands[i + 1]; }

// Fewer than two positions give infinity, so std::min in PrintTo picks the other direction.
double SmallestGap(const QList<double>& positions) {
  double gap = std::numeric_limits<double>::infinity();
  for (qsizetype i = 1; i < positions.size(); ++i) gap = std::min(gap, std::fabs(positions[i] - positions[i - 1]));
  return gap;
}

}  // namespace

void PaintGridBands(QPainter& ACanvas, const TRect& R, const TGridBandArray& Bands, const QList<int32_t>& Positions) {
  if (Bands.isEmpty()) return;
  // The shades follow the painter's current brush, so callers must set it to the background
  // beforehand.
  const TColor base = FromQColor(ACanvas.brush().color());
  const TColor band = TowardsGrey(base, 48), cycleBegin = TowardsGrey(base, 80);
  const qsizetype last = Bands.size() - 1;
  for (qsizetype k = 0; k <= last; ++k) {
    if (Bands[k] == gbNone) continue;
    // Band k lies between positions k - 1 and k; the first begins at the left edge and the last
    // ends at the right. Bands must therefore hold one entry more than Positions.
    const int from = k == 0 ? R.Left : R.Left + Positions[k - 1];
    const int to = k == last ? R.Right : R.Left + Positions[k];
    ACanvas.fillRect(QRect(from, R.Top, to - from, R.Bottom - R.Top), ToQColor(Bands[k] == gbBand ? band : cycleBegin));
  }
}

void TGrid::Draw(QPainter& ACanvas, QPoint Offset) {
  if (!FRect || !Visible) return;
  Validate();
  const bool withBands = !FXBands.isEmpty() && !FnXLabel.isEmpty();
  if (withBands) {
    // PaintGridBands treats the right and bottom as exclusive, hence the added 1 to the inclusive
    // plot rectangle. The area starts at the offset itself because pixel positions count from the
    // plot's corner.
    const TRect area{Offset.x(), Offset.y(), Offset.x() + FRect->Right - FRect->Left + 1,
                     Offset.y() + FRect->Bottom - FRect->Top + 1};
    PaintGridBands(ACanvas, area, FXBands, FnXLabel);
  }
  QList<QPoint> points;
  // Major lines are rows of single pixels at the other direction's minor positions.
  for (qsizetype i = 0; i < FnXLabel.size(); ++i)
    if (!withBands || DrawsVerticalLine(FXBands, i))
      for (int y : FnY) points.append(QPoint(FnXLabel[i], y) + Offset);
  for (int y : FnYLabel)
    for (int x : FnX) points.append(QPoint(x, y) + Offset);
  // The crossings are set separately, since the minor positions need not include them; they appear
  // even where the vertical line is left out.
  for (int x : FnXLabel)
    for (int y : FnYLabel) points.append(QPoint(x, y) + Offset);
  ACanvas.save();
  ACanvas.setPen(QPen(ToQColor(FSettings->Color()), 1));
  ACanvas.drawPoints(points.constData(), int(points.size()));
  ACanvas.restore();
}

void TGrid::PrintTo(QPainter& ACanvas, const TRect& ARect) {
  Validate();
  const int w = ARect.Right - ARect.Left + 1 - 2, h = ARect.Bottom - ARect.Top + 1 - 2;
  // Passing this test means at least one direction has a finite gap, which the conversion to int
  // below needs.
  if (FrX.size() < 2 && FrY.size() < 2) return;
  // Half a dash is a fifth of the smallest gap, measured on the shorter side: a gap of 0.02 on
  // 1000 units gives 4, so dashes reach 4 units either way and neighbours do not touch.
  const int L = int(std::nearbyint(std::min(SmallestGap(FrX), SmallestGap(FrY)) / 5 * std::min(w, h)));
  auto px = [&](double r) { return ARect.Left + int(std::nearbyint(r * w)); };
  auto py = [&](double r) { return ARect.Bottom - int(std::nearbyint(r * h)) - 1; };
  const bool withBands = !FXBands.isEmpty() && !FrXLabel.isEmpty();
  if (withBands) {
    QList<int32_t> positions;
    for (double r : FrXLabel) positions.append(int(std::nearbyint(r * w)));
    // The shading is inset by one unit on each side, which leaves the frame free.
    PaintGridBands(ACanvas, {ARect.Left + 1, ARect.Top + 1, ARect.Right - 1, ARect.Bottom - 1}, FXBands, positions);
  }
  for (qsizetype i = 0; i < FrXLabel.size(); ++i) {
    if (withBands && !DrawsVerticalLine(FXBands, i)) continue;
    const int x = px(FrXLabel[i]);
    for (double r : FrY) {
      const int y = py(r);
      // Clipped so that dashes at the ends do not reach past the plot.
      ACanvas.drawLine(x, std::max(y - L, ARect.Top), x, std::min(y + L, ARect.Bottom - 1));
    }
  }
  for (double ry : FrYLabel) {
    const int y = py(ry);
    for (double r : FrX) {
      const int x = px(r);
      ACanvas.drawLine(std::max(x - L, ARect.Left), y, std::min(x + L, ARect.Right - 1), y);
    }
  }
}
