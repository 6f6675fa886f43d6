/*
 * Draws a trace's columns and its markers from the old and new arrays of a draw list. Segments are
 * written straight into the pixels when the painter offers a raster target and are painted
 * otherwise. Markers take their shape from the trace number and their columns from the size of the
 * new array, and old ones are drawn before new ones at each column.
 */
#include "graph/trace_drawing.h"

#include "coregui/routines/canvas_text.h"
#include "coregui/routines/raster_target.h"
#include "graph/trace_spans.h"

#include <QPainter>

#include <cmath>
#include <optional>

namespace {

void DrawMarkerAt(QPainter& ACanvas, const TDrawArray& AArray, int32_t column, const TPointSymbol& symbol,
                  int32_t size) {
  if (column < 0 || column >= AArray.size()) return;
  const TMinMax& m = AArray[column];
  const int32_t y = (int32_t(m.Min) + m.Max) / 2;
  if (y >= 0) DrawPointSymbol(symbol, ACanvas, QPoint(column, y), size);
}

}  // namespace

void DrawMinMaxSegments(QPainter& ACanvas, const TDrawList& AList, bool bEraseOld, bool bDrawNew, bool bSmooth,
                        TColumnSpanBatch* ABatch) {
  const TDrawArray* old = bEraseOld ? &AList.Old : nullptr;
  const TDrawArray* fresh = bDrawNew ? &AList.New : nullptr;
  if (const std::optional<TRasterTarget> target = RasterTargetOf(ACanvas))
    WriteColumnSpans(*target, old, fresh, bSmooth, ABatch);
  else
    PaintColumnSpans(ACanvas, old, fresh, bSmooth);
}

TPointSymbol LineMarkerSymbol(int32_t ANumber) {
  // The second modulo keeps numbers below 1 in range: 0 gives -1, then entry 15. Number 10 gives
  // entry 9, the first filled shape.
  const int32_t entry = ((ANumber - 1) % 16 + 16) % 16;
  return entry < 9 ? TPointSymbol{entry + 1, false} : TPointSymbol{entry - 8, true};
}

std::vector<int32_t> LineMarkerColumns(int32_t AColumns, int32_t ASize, int32_t ANumber, int32_t ALineCount) {
  std::vector<int32_t> columns;
  if (ASize <= 0 || ALineCount <= 0) return columns;
  const int32_t f = AColumns - ASize;
  const int32_t n = int32_t(std::floor(double(f) / (10.0 * ASize)));
  // This also keeps the division below from meeting zero.
  if (n <= 0) return columns;
  const double g = double(f) / n;
  const int32_t h = int32_t(std::nearbyint((ANumber - 1) * g / ALineCount)) + ASize / 2;
  for (int32_t k = 0; k < n; ++k) columns.push_back(int32_t(std::nearbyint(k * g)) + h);
  return columns;
}

void DrawMarkers(QPainter& ACanvas, const TDrawList& AList, bool bEraseOld, bool bDrawNew, int32_t ANumber,
                 int32_t ALineCount) {
  const int32_t size = int32_t(std::nearbyint(0.75 * CanvasTextHeightW(ACanvas, QStringLiteral("a"))));
  const TPointSymbol symbol = LineMarkerSymbol(ANumber);
  // The columns follow New even when erasing; DrawMarkerAt skips those that a shorter Old does not
  // have.
  for (int32_t column : LineMarkerColumns(int32_t(AList.New.size()), size, ANumber, ALineCount)) {
    if (bEraseOld) DrawMarkerAt(ACanvas, AList.Old, column, symbol, size);
    if (bDrawNew) DrawMarkerAt(ACanvas, AList.New, column, symbol, size);
  }
}
