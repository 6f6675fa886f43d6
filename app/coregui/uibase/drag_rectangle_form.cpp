#include "coregui/uibase/drag_rectangle_form.h"

#include <QPainter>

#include <algorithm>

TDragRectangleForm::TDragRectangleForm(QWidget* AOwner)
    : QWidget(AOwner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
}

void TDragRectangleForm::SetCorner1(const QPoint& screenPoint) {
  FCorner1 = screenPoint;
  Place();
}

void TDragRectangleForm::SetCorner2(const QPoint& screenPoint) {
  FCorner2 = screenPoint;
  Place();
}

QRect TDragRectangleForm::BandRect() const {
  // QRect::normalized moves a reversed edge by one pixel; the band spans exactly its corners.
  return QRect(QPoint(std::min(FCorner1.x(), FCorner2.x()), std::min(FCorner1.y(), FCorner2.y())),
               QPoint(std::max(FCorner1.x(), FCorner2.x()), std::max(FCorner1.y(), FCorner2.y())));
}

void TDragRectangleForm::Show() {
  Place();
  show();
}

void TDragRectangleForm::Close() { hide(); }

void TDragRectangleForm::Place() { setGeometry(BandRect()); }

void TDragRectangleForm::resizeEvent(QResizeEvent*) {
  // Only the 1-pixel frame belongs to the window; the mouse passes through its inside.
  setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(1, 1, -1, -1))));
}

void TDragRectangleForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  p.setPen(QPen(Qt::white, 1, Qt::DotLine));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}
