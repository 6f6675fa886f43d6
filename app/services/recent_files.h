#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The recent-files list of the File menu: at most Maximum entries, newest first, kept in an INI
// section. An entry is disabled until a check finds its file, so a missing network folder never
// delays the menu.

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class TMemIniFile;
struct TMessage;
class TMessageWindow;

class TTBMRUListFileExists : public QObject {
  Q_OBJECT

 public:
  // The existence test the checks run, on their own threads; it may take as long as the file
  // system does. An exception counts as a missing file.
  using TFileExistsTest = std::function<bool(const QString& fileName)>;

  explicit TTBMRUListFileExists(QObject* parent = nullptr);
  ~TTBMRUListFileExists() override;

  int32_t MaxItems() const { return FMaxItems; }
  // Clamped to 0..20; a smaller maximum drops the oldest entries.
  void SetMaxItems(int32_t value);

  const QStringList& Items() const { return FItems; }
  bool ItemEnabled(int32_t index) const;
  // True while a check of the entry runs.
  bool ItemChecking(int32_t index) const;
  // Puts the file at the top under its full, cleaned path; an entry of the same path (any case,
  // a relative one taken in the working folder) moves there.
  void Add(const QString& fileName);
  void Remove(const QString& fileName);

  // Entries "MRU1".."MRUn" of the section, the newest first, each path once (names are kept as
  // written, relative ones too); the check starts after the load.
  void LoadFromIni(const TMemIniFile& ini, const QString& section);
  // Replaces the entries of the section; other keys of it stay.
  void SaveToIni(TMemIniFile& ini, const QString& section) const;

  // Starts a check for every entry that has none running; the results arrive through the event
  // loop and enable or disable their entry, found by name. The check started by LoadFromIni
  // begins once the event loop runs.
  void CheckFilesExist();
  void SetFileExistsTest(TFileExistsTest test) { FFileExistsTest = std::move(test); }

  std::function<void(const QString& fileName)> OnClick;
  std::function<void()> OnChange;

 private:
  void Changed();
  intptr_t HandleMessage(const TMessage& message);

  int32_t FMaxItems = 5;
  QStringList FItems;
  QList<bool> FEnabled;
  QList<bool> FChecking;
  TFileExistsTest FFileExistsTest;
  std::unique_ptr<TMessageWindow> FWindowHandle;  // receives the checks' results on this thread
};
