#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Twenty numbered quick-save slots for the whole setup on the UserPresets toolbar: click loads,
// Ctrl+click saves, Ctrl+Shift+click clears, Alt+click gives a title. The slots are files in the
// current workset folder; the worksets are a folder list kept in an INI section. Which slot files
// exist, and their titles, is found on a short-lived thread, so a slow folder never stalls the
// toolbar.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QToolBar;
class TKXAction;
class TMemIniFile;
class TMessageWindow;
class TTBDirectories;
struct TMessage;

constexpr int32_t kUserPresetSlotCount = 20;

// folder + "/" + "UserPreset<n>.kxs".
QString PresetFileName(const QString& folder, int32_t n);
// The slot's image index while its file exists, and while it is empty; "Invalid argument" for
// any n outside 1..20.
int32_t PresetExistsImage(int32_t n);
int32_t PresetEmptyImage(int32_t n);
// The hint: the title (the slot's numbered caption when empty), then the lettered mouse commands.
void SetSlotHint(QAction* action, const QString& title);

class TUserPresets : public QObject {
  Q_OBJECT

 public:
  using TFilerEvent = std::function<void(TUserPresets* sender, const QString& fileName)>;
  using TFileExistsTest = std::function<bool(const QString& fileName)>;
  using TKeyStateReader = std::function<Qt::KeyboardModifiers()>;

  explicit TUserPresets(QObject* owner = nullptr);
  ~TUserPresets() override;

  // The workset menu and the twenty slot buttons.
  void AddControlsToToolbar(QToolBar* toolbar);
  void LoadFromIni(const TMemIniFile& ini, const QString& section);
  void SaveToIni(TMemIniFile& ini, const QString& section) const;

  QString CurrentWorkset() const;
  void SetCurrentWorkset(const QString& folder);
  QString DefaultWorkset() const;
  // The folder also joins the list.
  void SetDefaultWorkset(const QString& folder);
  TTBDirectories& Worksets() const { return *FUserPresetWorksets; }

  // n from 1 to 20.
  TKXAction* SlotAction(int32_t n) const;
  QAction* WorksetAddAction() const { return FAcUserPresetsWorksetAdd; }
  QAction* WorksetRemoveAction() const { return FAcUserPresetsWorksetRemove; }
  QString CurrentSlotFileName(int32_t n) const;
  bool IsPresetShownEmpty(int32_t n) const;

  void RefreshPresets();
  void UpdatePresetVisibility();
  // By the modifier keys held at this moment. Raises the failures the user is to see.
  void PresetExecute(TKXAction* action);
  void AddWorkset();
  void RemoveWorksets();
  // Rewrites the path it accepts; returns the error text, empty when valid.
  QString ValidateWorksetFolder(QString& path) const;
  bool BrowseWorksetFolder(QString& path) const;

  TFilerEvent OnLoadPreset, OnSavePreset;

  // What the background checks and the commands use in place of the file system and keyboard.
  void SetFileExistsTest(TFileExistsTest test) { FFileExists = std::move(test); }
  void SetKeyStateReader(TKeyStateReader reader) { FKeyState = std::move(reader); }

 private:
  intptr_t HandleMessage(const TMessage& message);
  void ShowSlot(int32_t n, bool exists);

  QList<TKXAction*> FAcUserPresets;
  QAction* FAcUserPresetsWorksetAdd = nullptr;
  QAction* FAcUserPresetsWorksetRemove = nullptr;
  TTBDirectories* FUserPresetWorksets = nullptr;
  std::unique_ptr<TMessageWindow> FWindowHandle;
  TFileExistsTest FFileExists;
  TKeyStateReader FKeyState;
};
