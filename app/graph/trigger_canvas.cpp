/*
 * Draws lines, single pixels and filled polygons through a QPainter. Each line applies the public
 * Pen afresh, so a caller may change it between calls, and the current point is kept here rather
 * than in the painter.
 */
#include "graph/trigger_canvas.h"

#include "coregui/routines/canvas_drawing.h"

#include <QPainter>
#include <QPolygon>

TPainterTriggerCanvas::TPainterTriggerCanvas(QPainter& APainter) : FPainter(APainter) {
  FPainter.setRenderHint(QPainter::Antialiasing, false);
}

void TPainterTriggerCanvas::ApplyPen() {
  const Qt::PenStyle style = Pen.Style == TCanvasPenStyle::Dotted ? Qt::DotLine : Qt::SolidLine;
  // Widths of 0 and below are drawn as 1.
  if (Pen.Width > 1)
    FPainter.setPen(QPen(ToQColor(Pen.Color), Pen.Width, style, Qt::RoundCap, Qt::RoundJoin));
  else
    FPainter.setPen(QPen(ToQColor(Pen.Color), 1, style));
}

void TPainterTriggerCanvas::LineTo(QPoint P) {
  ApplyPen();
  if (Pen.Width > 1)
    FPainter.drawLine(FPos, P);
  else
    CanvasLine(FPainter, FPos, P);
  FPos = P;
}

void TPainterTriggerCanvas::SetPixel(QPoint P, TColor Color) {
  FPainter.fillRect(QRect(P, QSize(1, 1)), ToQColor(Color));
}

void TPainterTriggerCanvas::Polygon(std::span<const QPoint> Points) {
  if (Points.empty()) return;
  const QPolygon polygon(QList<QPoint>(Points.begin(), Points.end()));
  if (Brush.Style == TCanvasBrushStyle::Solid) {
    FPainter.setPen(Qt::NoPen);
    FPainter.setBrush(ToQColor(Brush.Color));
    FPainter.drawPolygon(polygon);
  }
  FPainter.setBrush(Qt::NoBrush);
  // Edge by edge, so that every corner is covered once the outline closes.
  const QPoint saved = FPos;
  // Starting at the last point makes the first line the closing edge: for points 0, 1, 2 the edges
  // run 2-0, 0-1, 1-2.
  FPos = Points.back();
  for (const QPoint& p : Points) LineTo(p);
  FPos = saved;
}
