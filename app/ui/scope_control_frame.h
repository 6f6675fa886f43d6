#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument-control page of the settings window: the instruments' maximum frame rate, the
// largest data size of special time bases and the switch for clipping detection, all in
// section "Instrument" of the application INI.

#include "coregui/uibase/settings_frame.h"

#include <cstdint>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class TControlDefaultSettings;

class TScopeControlFrame : public TSettingsFrame {
  Q_OBJECT

 public:
  explicit TScopeControlFrame(QWidget* parent = nullptr);
  ~TScopeControlFrame() override;

  // Puts the shown values in force: the frame rate at once, the data size and the clipping
  // switch for what reads them next. Raises the evaluator's error for a data size that does not
  // evaluate.
  void Apply() override;
  // Gives the instruments back the control settings in force when the page was loaded or last
  // applied.
  void Cancel() override;
  void SetModified(bool value) override;

  QLabel* lblSpecialTimeBaseDataSizeMax;
  QComboBox* cbSpecialTimeBaseDataSizeMax;
  QLabel* lblMaxFrameCount;
  QComboBox* cbMaxFrameRate;
  QCheckBox* chkDetectClipping;
  // Says why the page is invalid while the frame-rate text gives no interval; hidden otherwise.
  QLabel* lblFrameRateRefused;

 protected:
  void UpdateState() override;
  void DoLoad(TMemIniFile& ini) override;
  // Raises the evaluator's error for a data size that does not evaluate.
  void DoSave(TMemIniFile& ini) override;

 private:
  void ShowSettings(const TControlDefaultSettings& settings);
  void ReadSettings(TControlDefaultSettings& settings) const;
  // The shown frame rate, when it is a number that gives an interval.
  bool TryShownFrameRate(double& rate) const;

  std::unique_ptr<TControlDefaultSettings> FBackupSettings;
  int64_t FBackupSpecialTimeBaseDataSizeMax = 100000;
};
