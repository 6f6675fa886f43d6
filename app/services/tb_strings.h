#pragma once
// A list of strings shown as checkable menu items in place of its container, one of them the
// current one (checked), the items of strings that are not enabled greyed out. A kind whose
// enabled test is slow runs each test on its own short-lived thread; at most one runs per entry,
// and requests meanwhile fold into one repeat.

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class TMemIniFile;
class TMessageWindow;
struct TMessage;

class TTBStrings : public QObject {
  Q_OBJECT

 public:
  using TStringEnabledTest = std::function<bool(const QString& string)>;

  explicit TTBStrings(QObject* parent = nullptr);
  ~TTBStrings() override;

  const QStringList& Items() const { return FItems; }
  QString ItemsCaption(int32_t index) const { return GetStringCaption(FItems.value(index)); }
  // The item of the entry, in the list's order.
  QAction* ItemAction(int32_t index) const;
  // Ignored when an equal string is there; returns the entry's index.
  int32_t Add(const QString& string);
  void Remove(const QString& string);
  void Put(int32_t index, const QString& string);
  // At the index as given, even in a sorted list or when an equal string is there.
  void Insert(int32_t index, const QString& string);
  void Move(int32_t curIndex, int32_t newIndex);
  void Clear();
  // The entry equal to the string as the file system compares paths, -1 when none.
  int32_t IndexOf(const QString& string) const;

  const QString& Current() const { return FCurrent; }
  void SetCurrent(const QString& value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  bool Accelerators() const { return FAccelerators; }
  void SetAccelerators(bool value);

  // The items stand in the host menu where the container is put, and follow every change.
  void PlaceIn(QMenu* host);

  void UpdateEnabled();
  // The keys "String0".. in file order, then "Current".
  void LoadFromIni(const TMemIniFile& ini, const QString& section);
  void SaveToIni(TMemIniFile& ini, const QString& section) const;
  // The same keys in the INI object that stands for the registry here.
  void LoadFromRegIni(const TMemIniFile& ini, const QString& section) { LoadFromIni(ini, section); }
  void SaveToRegIni(TMemIniFile& ini, const QString& section) const { SaveToIni(ini, section); }

  // The test the background checks run in place of the kind's own.
  void SetStringEnabledTest(TStringEnabledTest test) { FEnabledTest = std::move(test); }
  // True while a background check of the entry runs.
  bool ItemChecking(int32_t index) const { return FStates.value(index) != kIdle; }

  std::function<void(TTBStrings* sender, const QString& current)> OnClick;
  std::function<void(TTBStrings* sender)> OnChange;
  std::function<void(TTBStrings* sender)> OnCurrentChange;

 protected:
  virtual bool CheckEnabledInThread() const { return false; }
  virtual QString GetStringCaption(const QString& string) const { return string; }
  virtual int CompareStrings(const QString& a, const QString& b) const { return a.localeAwareCompare(b); }
  // Whether a string added is one the list holds already.
  virtual bool SameStrings(const QString& a, const QString& b) const { return CompareStrings(a, b) == 0; }
  // For kinds that sort by another key: puts the entries back in order.
  void Resort();
  void UpdateItems();

  TStringEnabledTest FEnabledTest = [](const QString&) { return true; };

 private:
  enum TCheckState { kIdle, kRunning, kRepeatWanted };
  void Changed();
  QAction* NewItem();
  void CheckEntry(int32_t index);
  void StartCheck(int32_t index);
  void UpdateChecks();
  void PlaceItems();
  intptr_t HandleMessage(const TMessage& message);

  QStringList FItems;
  QList<QAction*> FActions;  // owned, parallel to FItems
  QList<TCheckState> FStates;
  QString FCurrent;
  bool FSorted = false;
  bool FAccelerators = false;
  QPointer<QMenu> FHost;
  std::unique_ptr<QAction> FContainer;  // stands where the items go in the host
  std::unique_ptr<TMessageWindow> FWindowHandle;
};

// Folders; a folder is enabled when it exists. Folders below the default one show relative to it
// and sort after it, before all others.
class TTBDirectories : public TTBStrings {
  Q_OBJECT

 public:
  explicit TTBDirectories(QObject* parent = nullptr);
  const QString& Default_() const { return FDefault; }
  void SetDefault_(const QString& value);
  // The folder's path relative to the default folder when below it by whole components.
  static bool IsBelowFolder(const QString& path, const QString& folder, QString* relative = nullptr);

 protected:
  bool CheckEnabledInThread() const override { return true; }
  QString GetStringCaption(const QString& string) const override;
  int CompareStrings(const QString& a, const QString& b) const override;
  // Paths compare as the file system does; the sort keys only order them for display.
  bool SameStrings(const QString& a, const QString& b) const override;

 private:
  QString SortKey(const QString& path) const;
  QString FDefault;
};
