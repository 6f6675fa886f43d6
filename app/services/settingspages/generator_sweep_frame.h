#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings page of the generator sweep's limits: samples per period and an optional limit
// of the data length. The page never reports a change; OK of the window applies and saves it.

#include "coregui/uibase/settings_frame.h"

class QCheckBox;
class QLineEdit;
class TMemIniFile;

struct TGeneratorSweepSettings {
  int32_t nSweepSamplesPerPeriodMin = 5;
  int32_t nSweepSamplesPerPeriodMax = 1000;
  int32_t nSweepDataLengthLimit = 5000000;
  bool bSweepUseDataLengthLimit = true;
};

// Section "Sweep" into the sweep limits, at start-up.
void ReadGeneratorSweepLimits(const TMemIniFile& ini);

class TGeneratorSweepFrame : public TSettingsFrame {
  Q_OBJECT

 public:
  explicit TGeneratorSweepFrame(QWidget* parent = nullptr);

  QLineEdit* SamplesPerPeriodMin() const { return edtSamplesPerPeriodMin; }
  QLineEdit* SamplesPerPeriodMax() const { return edtSamplesPerPeriodMax; }
  QCheckBox* LimitDataLength() const { return chkLimitDataLength; }
  QLineEdit* DataLengthLimit() const { return edtDataLengthLimit; }

  void Apply() override;
  void Cancel() override;

 protected:
  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;

 private:
  void ShowSweepSettings(const TGeneratorSweepSettings& settings);

  TGeneratorSweepSettings FOriginalSettings;
  QLineEdit* edtSamplesPerPeriodMin;
  QLineEdit* edtSamplesPerPeriodMax;
  QCheckBox* chkLimitDataLength;
  QLineEdit* edtDataLengthLimit;
};
