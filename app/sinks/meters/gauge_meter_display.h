#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The needle meter display: the value on a needle gauge inside the rounded frame, with the
// automatic range of the display or a range of the user's own.

#include "sinks/meters/custom_meter_display.h"

class TAnameter;

class TMeterDisplayGauge : public TCustomMeterDisplay {
  Q_OBJECT

 public:
  explicit TMeterDisplayGauge(QWidget* parent = nullptr);

  double GetValue() const override;
  void SetValue(double x) override;
  void SetValueUnit(const QString& value) override;
  void SetAutoPrefix(bool value) override;
  void SetAutoRange(bool value) override;
  void SetMinMaxValue(double dMin, double dMax) override;
  void UpdateMinSize() override;
  void UpdateCurrentColor() override;
  void FillPopupMenu(QMenu* menu) override;

  // The user range reaches the needle only while AutoRange is off; with it on it follows the
  // automatic range.
  double UserRangeMin() const { return FUserMinValue; }
  void SetUserRangeMin(double value);
  double UserRangeMax() const { return FUserMaxValue; }
  void SetUserRangeMax(double value);
  TAnameter* AnaMeter() const { return FAnaMeter; }

  TKXAction* actColorSource;
  TKXAction* actColorCustom;
  TKXAction* actRangeAuto;
  TKXAction* actRangeUserDefined;

 protected:
  void Paint(QPainter& painter) override;

 private:
  void RangeActionExecute(int tag);

  TAnameter* FAnaMeter;
  double FUserMinValue = 0;
  double FUserMaxValue = 0;
};
