#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings page of the hardware library's USB option: instruments with the FX3 controller
// run in USB 2 operation. Apply hands the option to the library at once.

#include "coregui/uibase/settings_frame.h"

#include <functional>

class QCheckBox;

class TSetUSBInstrumentsFrame : public TSettingsFrame {
  Q_OBJECT

 public:
  explicit TSetUSBInstrumentsFrame(QWidget* parent = nullptr);

  QCheckBox* FX3ForceUSB2() const { return chkFX3ForceUSB2; }
  // Gives the option to the hardware library; a test may watch it.
  std::function<void(bool value)> OnSetFX3ForceUSB2;

  void Apply() override;
  void Cancel() override;

 protected:
  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;
  void UpdateState() override;

 private:
  QCheckBox* chkFX3ForceUSB2;
  bool FOriginalFX3ForceUSB2 = true;
  bool FCurrentFX3ForceUSB2 = true;
};
