#include "graph/xy_curve.h"

#include "coregui/routines/canvas_drawing.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr size_t kColorTableSize = 256;

// Sample values from 0 down to -4 span the table; the rest take its first or last entry.
size_t ColorIndex(double v) {
  const double c = std::nearbyint(0 - 63.75 * v);
  if (!(c > 0)) return 0;
  return c >= 255 ? 255 : size_t(c);
}

template <class T>
void DrawXYTyped(QPainter& ACanvas, const TRect& ARect, const TXYTraceInput& AInput,
                 const std::vector<TColor>& AColorArray) {
  TXYMapping<T> map;
  if (!map.Init(AInput, ARect)) return;
  const T* colours = AColorArray.size() == kColorTableSize ? map.Data[2] : nullptr;
  TPoint last = map.Position(map.First);
  if (AInput.DrawStyle == dsDot) {
    const QColor dot = ToQColor(AInput.TraceColor);
    for (int64_t i = map.First + 1; i <= map.Last; ++i) {
      const TPoint p = map.Position(i);
      if (p == last) continue;
      ACanvas.fillRect(QRect(p.X, p.Y, 1, 1), dot);
      last = p;
    }
    return;
  }
  if (AInput.DrawStyle != dsNoInterpolation && AInput.DrawStyle != dsLinearInterpolation) return;
  QPen pen = ACanvas.pen();
  for (int64_t i = map.First + 1; i <= map.Last; ++i) {
    const TPoint p = map.Position(i);
    if (p == last) continue;
    if (colours) {
      pen.setColor(ToQColor(AColorArray[ColorIndex(double(colours[i]))]));
      ACanvas.setPen(pen);
    }
    CanvasLine(ACanvas, QPoint(last.X, last.Y), QPoint(p.X, p.Y));
    last = p;
  }
}

}  // namespace

void DrawXY(QPainter& ACanvas, const TRect& ARect, const TXYTraceInput& AInput,
            const std::vector<TColor>& AColorArray) {
  if (AInput.SourceCount < 2 || !AInput.Sources[0]) return;
  VisitXYSampleType(AInput.Sources[0]->dwType,
                    [&](auto sample) { DrawXYTyped<decltype(sample)>(ACanvas, ARect, AInput, AColorArray); });
}
