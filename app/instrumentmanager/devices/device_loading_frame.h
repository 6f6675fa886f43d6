#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings pages of what a device kind does when it is opened: load an init file or a
// chunk of one first, start at once, and keep, take or set its running state after settings
// were loaded into it. The generator's page edits section "Generator".

#include "coregui/uibase/settings_frame.h"
#include "core/iff/chunk_item.h"
#include "signals/devices/device_list.h"
#include "signals/devices/device_load_start.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TIFFOpenDialog;

class TDeviceLoadingFrame : public TSettingsFrame {
  Q_OBJECT

 public:
  explicit TDeviceLoadingFrame(QWidget* parent = nullptr);

  QGroupBox* rgStartAfterLoading;
  QButtonGroup* StartAfterLoadingButtons;  // ids in TDeviceLoadStart order
  QCheckBox* chkStartOpen;
  QCheckBox* chkInitWithFile;
  QLineEdit* edtInitFile;
  QToolButton* btSelectFolder;

  // Asks for the init file through a chunk-file dialog; a test may answer the dialog.
  void btSelectFolderClick();
  // Runs the prepared dialog; true when confirmed. The settings window's presenter by default.
  std::function<bool(TIFFOpenDialog& dialog)> OnExecuteOpenDialog;

 protected:
  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;
  // The page's content, where a descendant adds its own controls.
  QWidget* Page() const { return FPage; }

  TDeviceKind FDeviceKind = dkScope;
  TFourChars FChunkTypeID{"INST"};
  QString FIniSection = QStringLiteral("Instrument");
  bool FDeviceStartOpenDefault = false;
  TDeviceLoadStart FDeviceLoadStartDefault = dlsNever;

 private:
  void Changed();

  QWidget* FPage;
};

class TGeneratorLoadingFrame : public TDeviceLoadingFrame {
  Q_OBJECT

 public:
  explicit TGeneratorLoadingFrame(QWidget* parent = nullptr);
  QLabel* lblWarning;
};
