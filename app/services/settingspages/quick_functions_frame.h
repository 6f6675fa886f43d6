#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings page of which channels the main window's quick functions use, and the options
// the quick-function menus read. The page changes them when it is saved (OK), not on Apply.

#include "coregui/uibase/settings_frame.h"

class QCheckBox;
class QComboBox;

// Only the enabled channels of an instrument; at most this many of them (1 to 16).
extern bool QuickFunctionsOnlyEnabledChannels;
extern int32_t QuickFunctionsMaxChannels;

// Section "Quick functions" into the two options, the count limited to 1 to 16.
void ReadQuickFunctionsOptions(const TMemIniFile& ini);

class TQuickFunctionsFrame : public TSettingsFrame {
  Q_OBJECT

 public:
  explicit TQuickFunctionsFrame(QWidget* parent = nullptr);

  QCheckBox* OnlyEnabled() const { return chkOnlyEnabled; }
  QComboBox* ChannelCount() const { return cbChannelCount; }

 protected:
  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;

 private:
  QCheckBox* chkOnlyEnabled;
  QComboBox* cbChannelCount;
};
