/*
 * A press stores its half in FPressed and repaints, painting shades that half, and a release
 * clears it and calls OnStep if the pointer is still over the widget.
 */
#include "toolbars/up_down_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace {

constexpr int kUpDownWidth = 16;

void PaintArrow(QPainter& painter, const QRect& half, bool up, const QColor& color) {
  const QPointF centre = QRectF(half).center();
  const qreal w = 4, h = 2.5;
  QPainterPath arrow;
  arrow.moveTo(centre.x() - w, centre.y() + (up ? h : -h));
  arrow.lineTo(centre.x() + w, centre.y() + (up ? h : -h));
  arrow.lineTo(centre.x(), centre.y() + (up ? -h : h));
  arrow.closeSubpath();
  painter.fillPath(arrow, color);
}

}  // namespace

TUpDownButton::TUpDownButton(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

QSize TUpDownButton::sizeHint() const { return {kUpDownWidth, 22}; }

void TUpDownButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // With an odd height the lower half takes the extra pixel: 23 gives 11 and 12.
  const QRect upper(0, 0, width(), height() / 2), lower(0, height() / 2, width(), height() - height() / 2);
  if (FPressed != 0) painter.fillRect(FPressed > 0 ? upper : lower, palette().color(QPalette::Mid));
  const QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
  PaintArrow(painter, upper, true, color);
  PaintArrow(painter, lower, false, color);
}

void TUpDownButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  FPressed = event->position().y() < height() / 2.0 ? 1 : -1;
  update();
}

void TUpDownButton::mouseReleaseEvent(QMouseEvent* event) {
  // Without a press of the left button before it, a release does nothing.
  if (event->button() != Qt::LeftButton || FPressed == 0) return;
  const bool up = FPressed > 0;
  FPressed = 0;
  update();
  // FPressed is already cleared when OnStep runs. The half pressed decides the direction, even if
  // the pointer is released over the other half; releasing outside cancels the step.
  if (rect().contains(event->position().toPoint()) && OnStep) OnStep(up);
}
