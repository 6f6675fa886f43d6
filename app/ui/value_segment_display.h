#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Seven-segment displays that show a floating-point value: the value display formats its value
// into the digits; the meter display is the value display the meter windows create.

#include "ui/segment_display.h"

#include <functional>

class TValueSegmentDisplay : public TSegmentDisplay {
  Q_OBJECT

 public:
  // Sets its Boolean to false to refuse a value.
  using TNotifyDoubleModifyBoolean = std::function<void(TValueSegmentDisplay* Sender, double value, bool& accepted)>;

  explicit TValueSegmentDisplay(QWidget* AOwner = nullptr);

  double Value() const { return FValue; }
  void SetValue(double value);
  // The decimal point drawn at DecimalCount shows the value scaled by 10 to -ValuePower.
  int8_t ValuePower() const { return FValuePower; }
  void SetValuePower(int8_t value);
  TNotifyDoubleModifyBoolean OnValueIsInRange;

  void SetDigitCount(int32_t value) override;
  void SetDecimalCount(int32_t value) override;

  // Text updates asked for inside a bracket are done once, when the outermost bracket closes.
  void BeginUpdateValueText();
  void EndUpdateValueText();

  virtual bool ValueIsInRange(double value);

 protected:
  void UpdateValueText();

 private:
  double FValue = 0;
  int8_t FValuePower = 0;
  int32_t FUpdateCountValueText = 0;
  bool FUpdateNeededValueText = false;
};

class TMeterSegmentDisplay : public TValueSegmentDisplay {
  Q_OBJECT

 public:
  using TValueSegmentDisplay::TValueSegmentDisplay;
};
