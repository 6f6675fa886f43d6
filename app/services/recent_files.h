#pragma once
// The recent-files list of the File menu: at most Maximum entries, newest first, kept in an INI
// section. An entry is disabled until a check finds its file, so a missing network folder never
// delays the menu.

#include <QObject>
#include <QStringList>

#include <functional>

class TMemIniFile;

class TTBMRUListFileExists : public QObject {
  Q_OBJECT

 public:
  explicit TTBMRUListFileExists(QObject* parent = nullptr);

  int32_t MaxItems() const { return FMaxItems; }
  // Clamped to 0..20; a smaller maximum drops the oldest entries.
  void SetMaxItems(int32_t value);

  const QStringList& Items() const { return FItems; }
  bool ItemEnabled(int32_t index) const;
  // Puts the file at the top; an entry of the same name (any case) moves there.
  void Add(const QString& fileName);
  void Remove(const QString& fileName);

  // Entries "MRU1".."MRUn" of the section, the newest first; the check starts after the load.
  void LoadFromIni(const TMemIniFile& ini, const QString& section);
  // Replaces the entries of the section; other keys of it stay.
  void SaveToIni(TMemIniFile& ini, const QString& section) const;

  // Runs the existence check now; the check started by LoadFromIni comes through the event loop.
  void CheckFilesExist();

  std::function<void(const QString& fileName)> OnClick;
  std::function<void()> OnChange;

 private:
  void Changed();

  int32_t FMaxItems = 5;
  QStringList FItems;
  QList<bool> FEnabled;
};
