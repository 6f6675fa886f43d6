#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings page of update checks and usage statistics: two switches, "CheckForUpdates" and
// "UsageStatistics", each in its section's key "Enabled", shown off while absent so that nothing
// is switched on unasked. Apply starts or stops the statistics at once; the update option counts
// from the next start.

#include "coregui/uibase/settings_frame.h"

class QCheckBox;
class QLabel;

struct TAppUpdatesFrameSettings {
  bool bCheckForUpdates = false;
  bool bUsageStatistics = false;
};

class TAppUpdatesFrame : public TSettingsFrame {
  Q_OBJECT

 public:
  explicit TAppUpdatesFrame(QWidget* parent = nullptr);
  QCheckBox* CheckForUpdates() const { return FCheckForUpdates; }
  QCheckBox* UsageStatistics() const { return FUsageStatistics; }
  QLabel* PrivacyPolicy() const { return llPrivacyPolicy; }

  void Apply() override;
  void Cancel() override;

 protected:
  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;
  void UpdateState() override;

 private:
  void ShowAppUpdatesSettings(const TAppUpdatesFrameSettings& settings);
  TAppUpdatesFrameSettings Shown() const;

  TAppUpdatesFrameSettings FOriginalSettings;
  TAppUpdatesFrameSettings FCurrentSettings;
  QCheckBox* FCheckForUpdates;
  QCheckBox* FUsageStatistics;
  QLabel* llPrivacyPolicy;
};
