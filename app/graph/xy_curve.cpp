#include "graph/xy_curve.h"

#include "coregui/routines/canvas_line_batch.h"
#include "coregui/routines/raster_lines.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr size_t kColorTableSize = 256;
// Bounds the memory a long record's lines take before they are drawn.
constexpr qsizetype kLinesPerCall = 16384;
// Samples whose pixels are found in one pass before their lines are drawn.
constexpr int32_t kPositionsPerPass = 2048;

// Sample values from 0 down to -4 span the table; the rest take its first or last entry.
size_t ColorIndex(double v) {
  const double c = std::nearbyint(0 - 63.75 * v);
  if (!(c > 0)) return 0;
  return c >= 255 ? 255 : size_t(c);
}

template <class T>
bool DrawXYTyped(QPainter& ACanvas, const TRect& ARect, const TXYTraceInput& AInput,
                 const std::vector<TColor>& AColorArray, QImage* ACoverage) {
  TXYMapping<T> map;
  if (!map.Init(AInput, ARect)) return false;
  const T* colours = AColorArray.size() == kColorTableSize ? map.Data[2] : nullptr;
  TPoint last = map.Position(map.First);
  if (AInput.DrawStyle == dsDot) {
    // Filled one-pixel rectangles, as a fill of each would give.
    QList<QRect> dots;
    for (int64_t i = map.First + 1; i <= map.Last; ++i) {
      const TPoint p = map.Position(i);
      if (p == last) continue;
      dots.append(QRect(p.X, p.Y, 1, 1));
      last = p;
    }
    ACanvas.save();
    ACanvas.setPen(Qt::NoPen);
    ACanvas.setBrush(ToQColor(AInput.TraceColor));
    ACanvas.drawRects(dots);
    ACanvas.restore();
    return !dots.empty();
  }
  if (AInput.DrawStyle != dsNoInterpolation && AInput.DrawStyle != dsLinearInterpolation) return false;
  QPen pen = ACanvas.pen();
  // Short lines inside the picture go straight into its pixels or the coverage, the rest to the
  // painter.
  const bool intoCoverage = ACoverage && !colours;
  std::optional<TRasterLines> raster = TRasterLines::Of(ACanvas, intoCoverage ? ACoverage : nullptr);
  bool painted = raster && !intoCoverage;
  TCanvasLineBatch batch;
  const auto flush = [&] {
    painted |= batch.Size() > 0;
    batch.Flush(ACanvas);
  };
  // Each pass starts from the last point of the one before.
  int32_t xs[kPositionsPerPass + 1], ys[kPositionsPerPass + 1];
  for (int64_t first = map.First + 1; first <= map.Last; first += kPositionsPerPass) {
    const int32_t count = int32_t(std::min<int64_t>(kPositionsPerPass, map.Last - first + 1));
    xs[0] = last.X;
    ys[0] = last.Y;
    map.Positions(first, count, xs + 1, ys + 1);
    if (raster && !colours) {
      int32_t others[kPositionsPerPass];
      const int32_t left = raster->WritePolyline(xs, ys, count + 1, others);
      for (int32_t n = 0; n < left; ++n) {
        const int32_t k = others[n];
        batch.Add(QPoint(xs[k - 1], ys[k - 1]), QPoint(xs[k], ys[k]));
        if (batch.Size() >= kLinesPerCall) flush();
      }
      last = {xs[count], ys[count]};
      continue;
    }
    for (int32_t k = 1; k <= count; ++k) {
      const TPoint p{xs[k], ys[k]};
      if (p == last) continue;
      if (colours) {
        // Lines of different colours overlap in their order, so each colour change draws first.
        const QColor colour = ToQColor(AColorArray[ColorIndex(double(colours[first + k - 1]))]);
        if (colour != pen.color()) {
          flush();
          pen.setColor(colour);
          ACanvas.setPen(pen);
          if (raster) raster->SetColour(colour.rgb());
        }
      }
      if (!(raster && raster->Write(last.X, last.Y, p.X, p.Y))) {
        batch.Add(QPoint(last.X, last.Y), QPoint(p.X, p.Y));
        if (batch.Size() >= kLinesPerCall) flush();
      }
      last = p;
    }
  }
  flush();
  return painted;
}

}  // namespace

bool DrawXY(QPainter& ACanvas, const TRect& ARect, const TXYTraceInput& AInput, const std::vector<TColor>& AColorArray,
            QImage* ACoverage) {
  if (AInput.SourceCount < 2 || !AInput.Sources[0]) return false;
  bool painted = false;
  VisitXYSampleType(AInput.Sources[0]->dwType, [&](auto sample) {
    painted = DrawXYTyped<decltype(sample)>(ACanvas, ARect, AInput, AColorArray, ACoverage);
  });
  return painted;
}
