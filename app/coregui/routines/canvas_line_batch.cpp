#include "coregui/routines/canvas_line_batch.h"

#include "coregui/routines/canvas_drawing.h"

#include <QPainter>

#include <limits>

namespace {

// Whether ANext is the pixel right of APrevious; nothing follows the last column of the plane.
bool FollowsInRow(QPoint APrevious, QPoint ANext) {
  return ANext.y() == APrevious.y() && APrevious.x() < std::numeric_limits<int>::max() &&
         ANext.x() == APrevious.x() + 1;
}

// Runs of points along a row become lines; what remains alone stays a point.
void JoinRowRuns(QList<QPoint>& APoints, QList<QLine>& ALines) {
  qsizetype kept = 0;
  for (qsizetype i = 0; i < APoints.size();) {
    qsizetype end = i + 1;
    while (end < APoints.size() && FollowsInRow(APoints[end - 1], APoints[end])) ++end;
    if (end - i > 1)
      ALines.append(QLine(APoints[i], APoints[end - 1]));
    else
      APoints[kept++] = APoints[i];
    i = end;
  }
  APoints.resize(kept);
}

}  // namespace

void TCanvasLineBatch::Add(QPoint From, QPoint To) {
  const std::optional<QPoint> last = CanvasLineLastPixel(From, To);
  if (!last) return;
  if (*last == From)
    FPoints.append(From);
  else
    FLines.append(QLine(From, *last));
}

void TCanvasLineBatch::Flush(QPainter& Canvas) {
  // A wider pen paints a square per point, which a line would not.
  if (Canvas.pen().widthF() <= 1) JoinRowRuns(FPoints, FLines);
  if (!FLines.isEmpty()) Canvas.drawLines(FLines);
  if (!FPoints.isEmpty()) Canvas.drawPoints(FPoints.constData(), int(FPoints.size()));
  FLines.clear();
  FPoints.clear();
}
