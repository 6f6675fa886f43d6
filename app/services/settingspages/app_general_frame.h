#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings page of the application-wide options: several instances, advanced mode, the icon
// size, the default command line, when the object tree shows, and the automatic desktop files.
// The icon size and the object tree choice act at once through Apply; Cancel undoes them.

#include "coregui/uibase/settings_frame.h"
#include "services/app_settings.h"
#include "coregui/uibase/settings_frame_values.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

struct TAppGeneralSettings {
  bool bAllowMultipleInstances = false;
  int32_t nIconSize = 16;
  bool bAdvancedMode = true;
  bool bAppendCommandLine = false;
  QString sCommandLine;
  TShowObjectTree ShowObjectTree = sotNeverSetFileOverrides;
  bool bAutoSaveDesktop = false;
  bool bAutoLoadLastAutoSavedDesktop = false;
};

// An icon size typed or stored: a whole number of 8 to 256 pixels, since the image lists are made
// at that size; none otherwise.
std::optional<int32_t> IconSizeFromText(const QString& text);

class TAppGeneralFrame : public TSettingsFrame, public TAppGeneralFrameValues {
  Q_OBJECT

 public:
  explicit TAppGeneralFrame(QWidget* parent = nullptr);

  int32_t CurrentIconSize() const { return FCurrentSettings.nIconSize; }
  TShowObjectTree CurrentShowObjectTree() const { return FCurrentSettings.ShowObjectTree; }
  int32_t GetIconSize() const override { return CurrentIconSize(); }
  int32_t GetShowObjectTreeIndex() const override { return CurrentShowObjectTree(); }

  void Apply() override;
  void Cancel() override;
  // The open-file dialog of the folder button: the command line then opens the chosen file.
  void SelectFile();

  QCheckBox* AllowMultipleInstances() const { return chkAllowMultipleInstances; }
  QCheckBox* AdvancedMode() const { return chkAdvancedMode; }
  QComboBox* IconSize() const { return cbIconSize; }
  QCheckBox* AppendCommandLine() const { return chkAppendCommandLine; }
  QLineEdit* CommandLine() const { return edtCommandLine; }
  QComboBox* ShowObjectTree() const { return cbShowObjectTree; }
  QCheckBox* AutoSaveDesktop() const { return chkAutoSaveDesktop; }
  QCheckBox* AutoLoadLastAutoSavedDesktop() const { return chkAutoLoadLastAutoSavedDesktop; }

 protected:
  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;
  void UpdateState() override;

 private:
  void Show(const TAppGeneralSettings& settings);
  bool IsModified() const;

  TAppGeneralSettings FOriginalSettings;
  TAppGeneralSettings FCurrentSettings;
  QCheckBox* chkAllowMultipleInstances;
  QCheckBox* chkAdvancedMode;
  QComboBox* cbIconSize;
  QCheckBox* chkAppendCommandLine;
  QLineEdit* edtCommandLine;
  QToolButton* btSelectFolder;
  QComboBox* cbShowObjectTree;
  QCheckBox* chkAutoSaveDesktop;
  QCheckBox* chkAutoLoadLastAutoSavedDesktop;
};
