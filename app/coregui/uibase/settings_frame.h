#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of every page of the settings window: it loads its controls from an INI file, saves
// them back, applies them to the running application, cancels, resets to the defaults, and
// reports to its host whether it is modified, valid and has something to apply. The page
// scrolls when it does not fit.

#include <QScrollArea>

#include <cstdint>
#include <functional>

class TMemIniFile;

class TSettingsFrame : public QScrollArea {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TSettingsFrame* sender)>;

  explicit TSettingsFrame(QWidget* parent = nullptr);

  // The page's own INI, set by the host; Load and Save use it when given none.
  TMemIniFile* IniFile() const { return FIniFile; }
  void SetIniFile(TMemIniFile* iniFile) { FIniFile = iniFile; }

  // The help topic the settings window opens for the page; 0 for none.
  int32_t HelpContext() const { return FHelpContext; }
  void SetHelpContext(int32_t value) { FHelpContext = value; }

  // Interface of this area; no caller in the program yet.
  bool Modified() const { return FModified; }
  bool Valid() const { return FValid; }
  bool CanApply() const { return FCanApply; }
  // Each stores the value and fires its change event; nothing when the value is unchanged.
  virtual void SetModified(bool value);
  virtual void SetValid(bool value);
  virtual void SetCanApply(bool value);

  void Load(TMemIniFile* iniFile = nullptr);
  // Fires OnSave after saving.
  void Save(TMemIniFile* iniFile = nullptr);
  // Fires OnApply; afterwards there is nothing to apply.
  virtual void Apply();
  virtual void Cancel() {}
  // Loads from an empty INI, so every value falls back to its default, then updates the state.
  void Reset();

  TNotifyEvent OnApply, OnSave;
  TNotifyEvent OnModifiedChanged, OnValidChanged, OnCanApplyChanged;

 protected:
  virtual void UpdateState() {}
  virtual void DoLoad(TMemIniFile&) {}
  virtual void DoSave(TMemIniFile&) {}
  // True while Reset loads the defaults.
  bool IsResetting() const { return FIsResetting; }

  // With Shift the horizontal bar scrolls, else the vertical one, by the system's wheel lines;
  // a bar that is not shown leaves the wheel to others.
  void wheelEvent(QWheelEvent* event) override;

 private:
  static void Fire(const TNotifyEvent& event, TSettingsFrame* sender);
  TMemIniFile& IniOr(TMemIniFile* iniFile) const;

  TMemIniFile* FIniFile = nullptr;
  int32_t FHelpContext = 0;
  bool FModified = false;
  bool FValid = true;
  bool FCanApply = false;
  bool FIsResetting = false;
};
