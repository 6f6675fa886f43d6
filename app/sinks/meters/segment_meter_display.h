#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The numeric meter display: the value on seven-segment digits, the SI prefix and unit to their
// right, the caption above. Digit and decimal counts are fixed by the user or follow the
// source's resolution and the range; its popup entries choose colour, counts and prefix.

#include "sinks/meters/custom_meter_display.h"

class TKXAction;
class TMeterSegmentDisplay;

class TMeterDisplaySegment : public TCustomMeterDisplay {
  Q_OBJECT

 public:
  static constexpr int32_t kDefaultDigits = 6;
  static constexpr int32_t kDefaultDecimals = 3;
  static constexpr int32_t kMaxDigits = 20;
  static constexpr int32_t kAutomatic = -1;

  explicit TMeterDisplaySegment(QWidget* parent = nullptr);

  double GetValue() const override { return FValue; }
  void SetValue(double x) override;
  void SetResolution(int32_t value) override;
  void SetAutoPrefix(bool value) override;
  void SetDisplayColor(TColor value) override;
  void UpdateMinSize() override;
  void UpdateCurrentColor() override;
  void FillPopupMenu(QMenu* menu) override;
  void ScaleForPPI(int32_t ppi) override;

  bool ValueIsInt() const { return FValueIsInt; }
  void SetValueIsInt(bool value);
  // Digits without the sign position; kAutomatic follows the resolution and the range.
  int32_t DigitCount() const { return FDigitCount; }
  void SetDigitCount(int32_t value);
  int32_t DecimalCount() const { return FDecimalCount; }
  void SetDecimalCount(int32_t value);
  TMeterDisplaySegmentSettings* SegmentSettings() const;

  TMeterSegmentDisplay* SegmentDisplay() const { return FSegmentDisplay; }
  const QString& UnitFactor() const { return FUnitFactor; }

  TKXAction* actColorSource;
  TKXAction* actColorCustom;
  TKXAction* actDigitsAuto;
  TKXAction* actDigitsDefault;
  TKXAction* actDigitsCustom;
  TKXAction* actDecimalsAuto;
  TKXAction* actDecimalsDefault;
  TKXAction* actDecimalsCustom;
  TKXAction* actAutoPrefix;

 protected:
  void Paint(QPainter& painter) override;

 private:
  void CreatePopupActions();
  void SetDisplayDigits(int32_t n);
  void SetDisplayDecimals(int32_t n);
  void ResetDisplayDecimals();
  void UpdateSegmentConstraints();
  void UpdateSegmentColors();
  // Formats the unchanged value again with the current settings.
  void ReapplyValue();
  void DigitsActionExecute(int tag);
  void DecimalsActionExecute(int tag);

  TMeterSegmentDisplay* FSegmentDisplay;
  bool FValueIsInt = false;
  int32_t FDecimalCount = kAutomatic;
  int32_t FDigitCount = kAutomatic;
  double FValue = 0;
  QString FUnitFactor;
  QPoint FUnitPos;
};
