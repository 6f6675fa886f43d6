#include "generator/round_label.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kRoundLabelMarginX = 4, kRoundLabelMarginY = 3, kRoundLabelCorner = 8;
// The focus outline lies this far inside the tag's edge, in the text's colour.
constexpr qreal kFocusInset = 1.5;
}  // namespace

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
  // Only Tab brings the focus: a mouse click opens what the tag stands for at once.
  setFocusPolicy(OnClick ? Qt::TabFocus : Qt::NoFocus);
  UpdateCursor();
}

void TRoundLabel::Click() {
  if (isEnabled() && OnClick) OnClick();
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
  if (hasFocus()) {
    painter.setPen(QPen(ToQColor(FFontColor), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset),
                            kRoundLabelCorner / 2.0 - kFocusInset, kRoundLabelCorner / 2.0 - kFocusInset);
  }
}

void TRoundLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Click();
}

void TRoundLabel::keyPressEvent(QKeyEvent* event) {
  // Space stays the generator window's start and stop key.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter || (event->modifiers() & ~Qt::KeypadModifier)) return QWidget::keyPressEvent(event);
  Click();
}

void TRoundLabel::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void TRoundLabel::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void TRoundLabel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) AdjustToCaption();
  if (event->type() == QEvent::EnabledChange) UpdateCursor();
}
