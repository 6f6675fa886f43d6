#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The size pages of the instrument and generator toolbars: the icon size (one of 16 ... 96
// pixels or any number typed) and the text size (25 ... 500 % of the toolbar font), and on the
// instrument page whether the quick-setup toolbar shows. A size box holding no number leaves
// nothing to apply and saves no icon size.

#include "coregui/uibase/settings_frame.h"
#include "coregui/uibase/settings_frame_values.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QSpinBox;

class TToolbarSizeFrame : public TSettingsFrame, public TToolbarSizeFrameValues {
  Q_OBJECT

 public:
  // typePrefix: "Instrument" or "Generator", the start of the INI keys.
  explicit TToolbarSizeFrame(const QString& typePrefix, QWidget* parent = nullptr);

  QComboBox* IconSizeBox() const { return FIconSize; }
  QSpinBox* TextSizeBox() const { return FTextSize; }
  int32_t GetCurrentIconSize() const override { return FCurrentIconSize; }
  int32_t GetCurrentTextSize() const override { return FCurrentTextSize; }
  bool GetShowQuickSetup() const override { return false; }

  void Apply() override;
  void Cancel() override;

 protected:
  // Against the values at load, and against those last applied.
  virtual bool IsModified() const;
  virtual bool HasUnappliedChanges() const;
  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;
  void UpdateState() override { CheckModifiedAndCanApply(); }
  void CheckModifiedAndCanApply();
  // The page's column of controls, for descendants that add their own.
  QWidget* Page() const { return FPage; }

 private:
  // False when the box holds no number.
  bool ParsedIconSize(int32_t& size) const;
  void ShowSizes(int32_t icon, int32_t text);

  QString FTypePrefix;
  QWidget* FPage;
  QComboBox* FIconSize;
  QSpinBox* FTextSize;
  int32_t FOriginalIconSize = 16, FCurrentIconSize = 16;
  int32_t FOriginalTextSize = 100, FCurrentTextSize = 100;
};

class TToolbarSizeInstrumentFrame : public TToolbarSizeFrame {
  Q_OBJECT

 public:
  explicit TToolbarSizeInstrumentFrame(QWidget* parent = nullptr);
  QCheckBox* ShowQuickSetupBox() const { return FShowQuickSetup; }
  bool GetShowQuickSetup() const override { return FCurrentShowQuickSetup; }

  void Apply() override;
  void Cancel() override;

 protected:
  bool IsModified() const override;
  bool HasUnappliedChanges() const override;
  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;

 private:
  QCheckBox* FShowQuickSetup;
  bool FOriginalShowQuickSetup = true, FCurrentShowQuickSetup = true;
};
