#include "coregui/routines/canvas_line_batch.h"

#include "coregui/routines/canvas_drawing.h"

#include <QPainter>

void TCanvasLineBatch::Add(QPoint From, QPoint To) {
  const std::optional<QPoint> last = CanvasLineLastPixel(From, To);
  if (!last) return;
  if (*last == From)
    FPoints.append(From);
  else
    FLines.append(QLine(From, *last));
}

void TCanvasLineBatch::Flush(QPainter& Canvas) {
  if (!FLines.isEmpty()) Canvas.drawLines(FLines);
  if (!FPoints.isEmpty()) Canvas.drawPoints(FPoints.constData(), int(FPoints.size()));
  FLines.clear();
  FPoints.clear();
}
