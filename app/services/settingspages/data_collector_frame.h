#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings page of the folder into which data collectors save their files: the default
// folder below the user's documents, or a folder of the user's choice. A chosen folder that does
// not exist keeps Apply off but is still saved by OK.

#include "coregui/uibase/settings_frame.h"

class QLineEdit;
class QRadioButton;
class QToolButton;

struct TDataCollectorFrameSettings {
  bool bUseUserAutoSavePath = false;
  QString sUserAutoSavePath;
};

class TDataCollectorFrame : public TSettingsFrame {
  Q_OBJECT

 public:
  explicit TDataCollectorFrame(QWidget* parent = nullptr);

  QRadioButton* AutoSavePathDefault() const { return rbAutoSavePathDefault; }
  QRadioButton* AutoSavePathUser() const { return rbAutoSavePathUser; }
  QLineEdit* UserAutoSavePath() const { return edtUserAutoSavePath; }

  // The system's folder dialog, through the dialog presenter.
  void SelectUserAutoSavePath();

  void Apply() override;
  void Cancel() override;

 protected:
  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;
  void UpdateState() override;

 private:
  void ShowDataCollectorSettings(const TDataCollectorFrameSettings& settings);
  TDataCollectorFrameSettings Shown() const;
  bool IsAutoSavePathChanged() const;
  bool IsAutoSavePathUsable() const;

  TDataCollectorFrameSettings FOriginalSettings;
  TDataCollectorFrameSettings FCurrentSettings;
  QRadioButton* rbAutoSavePathDefault;
  QRadioButton* rbAutoSavePathUser;
  QLineEdit* edtUserAutoSavePath;
  QToolButton* btSelectUserAutoSavePath;
};
