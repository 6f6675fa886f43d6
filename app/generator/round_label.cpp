#include "generator/round_label.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kRoundLabelMarginX = 4, kRoundLabelMarginY = 3, kRoundLabelCorner = 8;
}

TRoundLabel::TRoundLabel(QWidget* parent) : QWidget(parent) { AdjustToCaption(); }

void TRoundLabel::SetCaption(const QString& value) {
  if (value == FCaption) return;
  FCaption = value;
  AdjustToCaption();
  update();
}

void TRoundLabel::SetColor(TColor value) {
  FColor = value;
  update();
}

void TRoundLabel::SetFontColor(TColor value) {
  FFontColor = value;
  update();
}

void TRoundLabel::SetOnClick(std::function<void()> handler) {
  OnClick = std::move(handler);
  UpdateCursor();
}

void TRoundLabel::AdjustToCaption() {
  const QSize text = fontMetrics().size(Qt::TextSingleLine, FCaption);
  resize(text.width() + 2 * kRoundLabelMarginX, text.height() + 2 * kRoundLabelMarginY);
}

void TRoundLabel::UpdateCursor() {
  if (isEnabled() && OnClick)
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
}

void TRoundLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(ToQColor(FColor));
  painter.setBrush(ToQColor(FColor));
  painter.drawRoundedRect(rect(), kRoundLabelCorner / 2.0, kRoundLabelCorner / 2.0);
  painter.setPen(ToQColor(FFontColor));
  painter.setFont(font());
  painter.drawText(QPoint(kRoundLabelMarginX, kRoundLabelMarginY + fontMetrics().ascent()), FCaption);
}

void TRoundLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && isEnabled() && OnClick) OnClick();
}

void TRoundLabel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) AdjustToCaption();
  if (event->type() == QEvent::EnabledChange) UpdateCursor();
}
