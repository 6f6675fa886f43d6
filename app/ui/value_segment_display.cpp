/*
 * Keeps a number and its power of ten, and rebuilds the digit text when either of them or the
 * digit layout changes. The rebuilds meet in UpdateValueText, which only notes the need while an
 * update bracket is open.
 */
#include "ui/value_segment_display.h"

#include <cmath>

#include "ui/segment_value_text.h"

TValueSegmentDisplay::TValueSegmentDisplay(QWidget* AOwner) : TSegmentDisplay(AOwner) {}

void TValueSegmentDisplay::SetValue(double value) {
  // NaN never equals itself, so without the first test setting NaN again would rebuild the text.
  if ((std::isnan(value) && std::isnan(FValue)) || value == FValue) return;
  FValue = value;
  UpdateValueText();
}

void TValueSegmentDisplay::SetValuePower(int8_t value) {
  if (value == FValuePower) return;
  FValuePower = value;
  UpdateValueText();
}

void TValueSegmentDisplay::SetDigitCount(int32_t value) {
  TSegmentDisplay::SetDigitCount(value);
  UpdateValueText();
}

void TValueSegmentDisplay::SetDecimalCount(int32_t value) {
  TSegmentDisplay::SetDecimalCount(value);
  UpdateValueText();
}

void TValueSegmentDisplay::BeginUpdateValueText() { ++FUpdateCountValueText; }

void TValueSegmentDisplay::EndUpdateValueText() {
  // An end without a begin is ignored, which keeps the count from going negative.
  if (FUpdateCountValueText == 0 || --FUpdateCountValueText > 0) return;
  if (!FUpdateNeededValueText) return;
  FUpdateNeededValueText = false;
  UpdateValueText();
}

bool TValueSegmentDisplay::ValueIsInRange(double value) {
  bool accepted = true;
  if (OnValueIsInRange) OnValueIsInRange(this, value, accepted);
  return accepted;
}

void TValueSegmentDisplay::UpdateValueText() {
  if (FUpdateCountValueText > 0) {
    FUpdateNeededValueText = true;
    return;
  }
  SetText(SegmentValueText(FValue, DigitCount(), DecimalCount(), FValuePower));
}
