/*
 * Turns clicks and wheel turns over a digit into a request for a new value. Both find the digit
 * under the pointer, report the click through DoUpDownClicked and then call StepDigit, which asks
 * ValueIsInRange before it sends the request. The displayed value stays as it is until the owner
 * sets it.
 */
#include "ui/up_down_segment_display.h"

#include "coregui/uibase/keyboard_on_open.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

// Without tracking, Qt sends move events only while a button is held, and the cursor would not
// change on hovering.
TUpDownSegmentDisplay::TUpDownSegmentDisplay(QWidget* AOwner) : TValueSegmentDisplay(AOwner) { setMouseTracking(true); }

TUpDownButton TUpDownSegmentDisplay::DigitHitTest(int X, int Y, int32_t& digit) const {
  const int width = int(std::ceil(std::max(0.0, DigitWidth())));
  const int h = height();
  for (int32_t i = 0; i < DigitCount(); ++i) {
    const int64_t left = DigitLeft(i);
    if (X < left || X >= left + width) continue;
    digit = i;
    // With a height of 30, rows 0 to 9 step up, 20 to 29 step down and 10 to 19 do nothing. The
    // digit is written even for the middle rows, so use it only when the result is not udbNone.
    if (Y >= 0 && Y < h / 3) return udbUp;
    if (Y >= 2 * h / 3 && Y < h) return udbDown;
  }
  return udbNone;
}

// With DecimalCount 2 and ValuePower 0, digit 0 steps by 0.01 and digit 2 by 1; with ValuePower 3,
// digit 2 steps by 1000.
void TUpDownSegmentDisplay::StepDigit(int32_t i, TUpDownButton button) {
  // The step is worked out in single precision, as the stepping always did.
  const float step = std::pow(10.0f, float(int64_t{i} - DecimalCount() + ValuePower()));
  const double sign = button == udbUp ? 1 : button == udbDown ? -1 : 0;
  const double value = Value() + double(step) * sign;
  if (ValueIsInRange(value)) DoValueUpdateRequest(value);
}

void TUpDownSegmentDisplay::DoUpDownClicked(int32_t digit, TUpDownButton button) {
  if (OnUpDownClicked) OnUpDownClicked(this, digit, button);
}

void TUpDownSegmentDisplay::DoValueUpdateRequest(double value) {
  if (OnValueUpdateRequest) OnValueUpdateRequest(this, value);
}

void TUpDownSegmentDisplay::mousePressEvent(QMouseEvent* event) {
  if (!isEnabled() || event->button() != Qt::LeftButton) return TValueSegmentDisplay::mousePressEvent(event);
  int32_t digit = 0;
  const QPoint at = event->position().toPoint();
  const TUpDownButton button = DigitHitTest(at.x(), at.y(), digit);
  if (button == udbNone) return;
  DoUpDownClicked(digit, button);
  StepDigit(digit, button);
}

void TUpDownSegmentDisplay::mouseMoveEvent(QMouseEvent* event) {
  TValueSegmentDisplay::mouseMoveEvent(event);
  if (!isEnabled()) return;
  int32_t digit = 0;
  const QPoint at = event->position().toPoint();
  setCursor(DigitHitTest(at.x(), at.y(), digit) == udbNone ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void TUpDownSegmentDisplay::wheelEvent(QWheelEvent* event) {
  event->accept();  // the display keeps the wheel to itself
  if (!isEnabled() || event->angleDelta().y() == 0) return;
  const double x = event->position().x();
  for (int32_t i = 0; i < DigitCount(); ++i) {
    const double left = DigitLeft(i);
    if (x < left || x > left + DigitWidth()) continue;
    const TUpDownButton button = event->angleDelta().y() > 0 ? udbUp : udbDown;
    DoUpDownClicked(i, button);
    StepDigit(i, button);
    return;
  }
}

void TUpDownSegmentDisplay::enterEvent(QEnterEvent* event) {
  TValueSegmentDisplay::enterEvent(event);
  if (WindowHasTheKeyboard(*this)) setFocus();
}

void TUpDownSegmentDisplay::leaveEvent(QEvent* event) {
  TValueSegmentDisplay::leaveEvent(event);
  // Gives the focus back only if this display still holds it, so focus moved elsewhere is left
  // alone.
  if (WindowHasTheKeyboard(*this) && hasFocus() && parentWidget()) parentWidget()->setFocus();
}
