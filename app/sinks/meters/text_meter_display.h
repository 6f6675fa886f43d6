#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The text meter display: one line with the value, its prefix and unit formatted for the range
// and resolution, or any text the owner sets instead of a value.

#include "sinks/meters/custom_meter_display.h"

class TMeterDisplayText : public TCustomMeterDisplay {
  Q_OBJECT

 public:
  static constexpr int32_t kFixedHeight = 50;

  explicit TMeterDisplayText(QWidget* parent = nullptr);

  double GetValue() const override { return FValue; }
  void SetValue(double x) override;
  QString GetDisplayStr() const override { return FDisplayStr; }
  // A free text stays until the next value.
  void SetDisplayStr(const QString& value) override;
  void SetValueUnit(const QString& value) override;
  void SetResolution(int32_t value) override;
  void SetMinMaxValue(double dMin, double dMax) override;
  void UpdateMinSize() override;
  void FillPopupMenu(QMenu* menu) override;
  // The text as painted: shortened with "..." until it fits inside the margins.
  QString ShownText() const;

  TKXAction* actColorSource;
  TKXAction* actColorCustom;

 protected:
  void Paint(QPainter& painter) override;

 private:
  void UpdateDisplayStr();

  double FValue = 0;
  bool FValueValid = false;
  QString FDisplayStr;
};
