// SPDX-License-Identifier: GPL-3.0-or-later
// How a scale paints its labels, end bars and unit text.

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "coregui/routines/canvas_drawing.h"
#include "coregui/routines/canvas_text.h"
#include "graph/custom_scale.h"
#include "objectmodel/values/units.h"

namespace {

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

TRect RectOf(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

}  // namespace

// Paints background, end labels, inner labels and unit text in that order, as the later texts give
// way to what the end labels cover. Null Looks or LabelPositions fall back to the scale's own
// settings and positions. With FShowBars set it also records the end bars' extents in FBarBegin
// and FBarEnd.
void TCustomScale::DrawTo(QPainter& ACanvas, const TRect& Bound, const TRect& Grid, const TScaleSettings* Looks,
                          const QList<double>* LabelPositions) {
  const TScaleSettings& looks = Looks ? *Looks : *FSettings;
  const QList<double>& positions = LabelPositions ? *LabelPositions : FLabelPos;
  const bool vertical = Orientation() == ooVertical;
  ACanvas.fillRect(ToQRect(Bound), ToQColor(looks.BackGndColor()));

  // The sources' colour is used only when they all agree; differing colours, or none, give the
  // default text colour.
  const bool ownColor = !FColors.isEmpty() && !looks.AlwaysUseDefaultColor() &&
                        std::all_of(FColors.begin(), FColors.end(), [&](TColor c) { return c == FColors[0]; });
  const TColor textColor = ownColor ? FColors[0] : looks.DefaultTextColor();
  // Position 0 lies at the bottom or left of Grid and 1 at the opposite end. On a vertical grid
  // from 10 to 210, position 0.25 gives 210 - 50 = 160.
  auto pixel = [&](double p) {
    return vertical ? Grid.Bottom - int(std::nearbyint(p * (Grid.Bottom - Grid.Top)))
                    : Grid.Left + int(std::nearbyint(p * (Grid.Right - Grid.Left)));
  };

  // An empty scale gets only lines across its thickness at the label positions, without texts,
  // bars or unit.
  if (GetEmpty()) {
    ACanvas.setPen(ToQColor(looks.DefaultTextColor()));
    for (double p : positions) {
      const int c = pixel(p);
      if (vertical)
        CanvasLine(ACanvas, {Bound.Left, c}, {Bound.Right, c});
      else
        CanvasLine(ACanvas, {c, Bound.Top}, {c, Bound.Bottom});
    }
    return;
  }

  const qsizetype n = positions.size();
  QList<QString> texts;
  for (double p : positions) texts.append(LabelText(p));
  const int H = CanvasTextHeightW(ACanvas, n > 0 ? texts[0] : QStringLiteral("M")) / 2;
  const int W = MaxLabelWidth(ACanvas.fontMetrics()) / 2;
  const int mid = vertical ? 0 : (Bound.Top + Bound.Bottom) / 2;
  const int low = vertical ? Bound.Top : Bound.Left, high = vertical ? Bound.Bottom : Bound.Right;

  // Keeps a centre at least margin away from both ends of Bound. Where the two margins do not fit,
  // the centre stays unchanged, because std::clamp needs ordered limits.
  auto clamped = [&](int c, int margin) {
    return low + margin <= high - margin ? std::clamp(c, low + margin, high - margin) : c;
  };
  auto labelRect = [&](const QString& t, int c) {
    const int w = LabelWidth(ACanvas.fontMetrics(), t);
    return vertical ? RectOf(Bound.Right - w - 3, c - H, w, 2 * H) : RectOf(c - w / 2, mid - H, w, 2 * H);
  };
  // Vertical extents count upward from Bound.Bottom and barRect turns them back, so the two must
  // change together. With Bottom 200, c 50 and H 6 the extent is 142 to 158 and the rectangle runs
  // from 42 to 58.
  auto barExtent = [&](int c) {
    return vertical ? TMinMax{int16_t(Bound.Bottom - c - H - 2), int16_t(Bound.Bottom - c + H + 2)}
                    : TMinMax{int16_t(c - W - 2), int16_t(c + W + 2)};
  };
  auto barRect = [&](TMinMax e) {
    return vertical ? TRect{Bound.Left + 1, Bound.Bottom - e.Max, Bound.Right - 1, Bound.Bottom - e.Min}
                    : TRect{e.Min, mid - H - 2, e.Max, mid + H + 2};
  };
  auto write = [&](qsizetype i, int c) {
    const TRect r = labelRect(texts[i], c);
    CanvasTextOutW(ACanvas, r.Left, r.Top, texts[i]);
  };
  const int barMargin = vertical ? H + 2 : W + 2;

  // The end labels, and what they cover of their neighbours.
  TRect firstCover{}, lastCover{};
  bool firstMoved = false, lastMoved = false;
  if (n > 0) {
    ACanvas.setBrush(Qt::NoBrush);
    for (const bool first : {true, false}) {
      const qsizetype i = first ? 0 : n - 1;
      const int unclamped = pixel(positions[i]);
      int c;
      TRect cover;
      if (FShowBars) {
        c = clamped(unclamped, barMargin);
        const TMinMax extent = barExtent(c);
        (first ? FBarBegin : FBarEnd) = extent;
        cover = barRect(extent);
        ACanvas.setPen(ToQColor(ScaleColor(textColor, 0.5)));
        ACanvas.setBrush(ToQColor(textColor));
        ACanvas.drawRoundedRect(
            QRect(cover.Left, cover.Top, cover.Right - cover.Left - 1, cover.Bottom - cover.Top - 1), 4, 4,
            Qt::AbsoluteSize);
        ACanvas.setBrush(Qt::NoBrush);
        ACanvas.setPen(ToQColor(looks.BackGndColor()));
      } else {
        c = clamped(unclamped, vertical ? H : LabelWidth(ACanvas.fontMetrics(), texts[i]) / 2);
        cover = labelRect(texts[i], c);
        ACanvas.setPen(ToQColor(textColor));
      }
      write(i, c);
      (first ? firstCover : lastCover) = cover;
      (first ? firstMoved : lastMoved) = c != unclamped;
    }
  }

  ACanvas.setPen(ToQColor(textColor));
  for (qsizetype i = 1; i < n - 1; ++i) {
    const int c = pixel(positions[i]);
    const TRect r = labelRect(texts[i], c);
    // An end label pushed inward may cover its neighbour, which is then left out; an end label at
    // its true position relies on the spacing of the positions.
    if (i == 1 && firstMoved && RectsOverlap(r, firstCover)) continue;
    if (i == n - 2 && lastMoved && RectsOverlap(r, lastCover)) continue;
    write(i, c);
  }

  const QString unit = GetUnit();
  if (!ShowUnit() || IsEmptyUnit(unit)) return;
  const QString unitText = UnitToUIString(unit);
  const QSize extent = CanvasTextExtentW(ACanvas, unitText);
  const int c = clamped(pixel(n > 0 ? positions[n - 1] : 1.0), barMargin);
  const TRect lastBar = barRect(barExtent(c));
  const bool hasGrid = FGridPos && !FGridPos->isEmpty();
  TRect unitRect;
  if (vertical) {
    // Puts the unit 7 pixels above the last bar. Where that leaves Bound, it is centred between
    // the last grid line and the grid's top: a line at 40, top 0 and height 12 give y = 14.
    int y = c - extent.height() - H - 9;
    if (y < Bound.Top) y = hasGrid ? (pixel(FGridPos->last()) + Grid.Top - extent.height()) / 2 : Grid.Top + 30;
    unitRect = RectOf((Bound.Left + Bound.Right - extent.width() - 1) / 2, y, extent.width(), extent.height());
  } else {
    int x = c + W + 9;
    if (x > Bound.Right) x = hasGrid ? (pixel(FGridPos->last()) + Grid.Right - extent.width()) / 2 : Grid.Right - 30;
    unitRect = RectOf(x, mid - H, extent.width(), extent.height());
  }
  // The unit gives way to the area of either end bar, even with bars switched off, and must lie
  // wholly in Bound. Without labels it is written untested.
  const bool fits = n == 0 || (!RectsOverlap(unitRect, lastBar) &&
                               !RectsOverlap(unitRect, barRect(barExtent(clamped(pixel(positions[0]), barMargin)))) &&
                               RectContainsRect(Bound, unitRect));
  if (fits) CanvasTextOutW(ACanvas, unitRect.Left, unitRect.Top, unitText);
}

// Labels are placed anew for the printed length and font, in a local copy that DrawTo uses in
// place of FLabelPos.
void TCustomScale::PrintTo(QPainter& ACanvas, const TRect& BoundingRect, const TRect& GridRect,
                           const TScaleSettings* Looks) {
  const int length =
      Orientation() == ooVertical ? GridRect.Bottom - GridRect.Top + 1 : GridRect.Right - GridRect.Left + 1;
  QList<double> labels = FLabelPos;
  CalcLabelPositions(ACanvas.fontMetrics(), length, labels);
  DrawTo(ACanvas, BoundingRect, GridRect, Looks, &labels);
}

// Begin space lies at the bottom or left, end space at the top or right. DrawTo reads only the two
// edges along the axis, so the other two carry no meaning.
TRect TCustomScale::ClientGridRect() const {
  return {FBeginSpace, FEndSpace, width() - FEndSpace, height() - FBeginSpace};
}

void TCustomScale::paintEvent(QPaintEvent*) {
  try {
    QPainter painter(this);
    DrawTo(painter, {0, 0, width(), height()}, ClientGridRect());
  } catch (...) {
    // A label that cannot be written leaves this frame unfinished; the next paint tries again.
  }
}
