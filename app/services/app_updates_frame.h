#pragma once
// The settings page of update checks and usage statistics: two switches, "CheckForUpdates" and
// "UsageStatistics", each in its section's key "Enabled".

#include "coregui/uibase/settings_frame.h"

class QCheckBox;

class TAppUpdatesFrame : public TSettingsFrame {
  Q_OBJECT

 public:
  explicit TAppUpdatesFrame(QWidget* parent = nullptr);
  QCheckBox* CheckForUpdates() const { return FCheckForUpdates; }
  QCheckBox* UsageStatistics() const { return FUsageStatistics; }

 protected:
  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;

 private:
  QCheckBox* FCheckForUpdates;
  QCheckBox* FUsageStatistics;
};
