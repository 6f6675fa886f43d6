/*
 * Paints a swatch from one stored colour and reports clicks through a callback; SetColor asks for
 * a repaint only when the colour changes.
 */
#include "ui/editrows/color_tray.h"

#include <QMouseEvent>
#include <QPainter>

// The attribute promises Qt that every pixel gets painted, so paintEvent must start by filling the
// whole rectangle.
TColorTray::TColorTray(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TColorTray::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  update();
}

void TColorTray::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool system = IsSystemColor(FColor);
  painter.fillRect(rect(), system ? palette().color(QPalette::Button) : QColor(Qt::white));
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(0, 0, width() - 1, height() - 1);
  if (system) {
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSize(10);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(QRect(1, 1, width() - 2, height() - 2), Qt::AlignCenter, QStringLiteral("?"));
  } else {
    painter.fillRect(QRect(2, 2, width() - 4, height() - 4), ToQColor(FColor));
  }
}

// Letting go of the button outside the swatch cancels the click, and OnClick may be empty.
void TColorTray::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) OnClick();
}
