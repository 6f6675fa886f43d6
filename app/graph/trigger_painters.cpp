#include "graph/trigger_painters.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

void TShadowLines::LineTo(int X, int Y) {
  const QPoint to(X, Y);
  if (Canvas) {
    const Qt::PenCapStyle cap = RoundEnds ? Qt::RoundCap : Qt::SquareCap;
    auto stroke = [&](TColor color, int width, QPoint offset) {
      Canvas->setPen(QPen(ToQColor(color), width, Qt::SolidLine, cap, Qt::MiterJoin));
      Canvas->drawLine(FPenPos + offset, to + offset);
    };
    Canvas->save();
    stroke(Colors[3], PenWidth, QPoint(1, 1));
    stroke(Colors[2], PenWidth, QPoint(0, 0));
    stroke(Colors[1], std::max(1, PenWidth - 2), QPoint(-1, -1));
    stroke(Colors[0], std::max(1, PenWidth - 2), QPoint(0, 0));
    Canvas->restore();
  }
  FPenPos = to;
}

void TCustomTriggerPainter::MoveToEx(int across, int along) { FPenPos = ToXY(across, along); }

void TCustomTriggerPainter::LineToEx(int across, int along) {
  const QPoint to = ToXY(across, along);
  Canvas->drawLine(FPenPos, to);
  FPenPos = to;
}

void TCustomTriggerPainter::Triangle(int baseAlong, int tipAlong) {
  PolygonEx({QPoint(AbsoluteLeft, baseAlong), QPoint(AbsoluteLeft + Width, baseAlong),
             QPoint(AbsoluteLeft + Width / 2, tipAlong)});
}

void TCustomTriggerPainter::MoveTo3d(int across, int along, bool bStart) {
  FPenPos = ToXY(across, along);
  FPolylineStart = bStart;
  FFirstSegment = true;
}

bool TCustomTriggerPainter::RoundSegment(bool bEnd) {
  const bool round = bEnd || (FFirstSegment && FPolylineStart);
  FFirstSegment = false;
  return round;
}

void TCustomTriggerPainter::LineTo3d(int across, int along, bool bEnd) {
  const QPoint to = ToXY(across, along);
  Canvas->save();
  QPen pen = Canvas->pen();
  pen.setWidth(PenWidth());
  pen.setCapStyle(RoundSegment(bEnd) ? Qt::RoundCap : Qt::SquareCap);
  Canvas->setPen(pen);
  Canvas->drawLine(FPenPos, to);
  Canvas->restore();
  FPenPos = to;
}

void TCustomTriggerPainter::PolygonEx(const QList<QPoint>& acrossAlong) {
  QPolygon polygon;
  for (const QPoint& p : acrossAlong) polygon.append(ToXY(p.x(), p.y()));
  Canvas->drawPolygon(polygon);
}

TTriggerPainterScreen::TTriggerPainterScreen(QPainter* ACanvas, TShadowLines* AShadowLines)
    : TCustomTriggerPainter(ACanvas), FShadowLines(AShadowLines) {
  FPenWidth = 3;
}

void TTriggerPainterScreen::MoveTo3d(int across, int along, bool bStart) {
  TCustomTriggerPainter::MoveTo3d(across, along, bStart);
  FShadowLines->MoveTo(FPenPos.x(), FPenPos.y());
}

void TTriggerPainterScreen::LineTo3d(int across, int along, bool bEnd) {
  FPenPos = ToXY(across, along);
  FShadowLines->PenWidth = PenWidth();
  FShadowLines->RoundEnds = RoundSegment(bEnd);
  FShadowLines->LineTo(FPenPos.x(), FPenPos.y());
}

void TTriggerPainterPrint::LineToEx(int across, int along) {
  const QPoint to = ToXY(across, along);
  if (Canvas->pen().style() != Qt::DotLine) {
    TCustomTriggerPainter::LineToEx(across, along);
    return;
  }
  const QPointF from = FPenPos;
  const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
  const double spacing = 2.0 * std::max(1, PenWidth());
  const QColor color = Canvas->pen().color();
  Canvas->save();
  Canvas->setPen(Qt::NoPen);
  Canvas->setBrush(color);
  const double radius = std::max(1, PenWidth()) / 2.0;
  for (double d = 0; d <= length; d += spacing) {
    const double f = length > 0 ? d / length : 0;
    Canvas->drawEllipse(QPointF(from.x() + f * (to.x() - from.x()), from.y() + f * (to.y() - from.y())), radius, radius);
  }
  Canvas->restore();
  FPenPos = to;
}
