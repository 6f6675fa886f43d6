#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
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
class QWidget;
class TMemIniFile;
class TMessageWindow;
class TTBOwnMenuItem;
class TTBStrings;
struct TMessage;

// The strings with their background-check states; a string the list holds already is not added
// again, and a sorted list takes its order from the owner.
class TInternalStringList {
 public:
  enum TCheckState { kIdle, kRunning, kRepeatWanted };
  using TCompareStringsEvent = std::function<int(const QString& a, const QString& b)>;

  int32_t Count() const { return int32_t(FStrings.size()); }
  // The index of an equal string, -1 when none.
  int32_t Find(const QString& string) const;
  // Where a new string goes: at the end, or at its sorted place.
  int32_t PlaceFor(const QString& string) const;
  void Insert(int32_t index, const QString& string);
  void Delete(int32_t index);
  void Move(int32_t curIndex, int32_t newIndex);
  // The entries' old indices in sorted order.
  QList<int32_t> SortedOrder() const;
  void Reorder(const QList<int32_t>& order);

  QStringList FStrings;
  QList<TCheckState> FStates;  // parallel to FStrings
  bool FSorted = false;
  TCompareStringsEvent FOnCompareStrings;
  TCompareStringsEvent FOnSameStrings;  // zero when two strings are one entry
};

// The strings of a TTBStrings; every change here changes the container's items along.
class TTBStringsStrings {
 public:
  explicit TTBStringsStrings(TTBStrings* owner);

  int32_t Count() const { return FInternalList.Count(); }
  const QString& Get(int32_t index) const { return FInternalList.FStrings.at(index); }
  const QString& operator[](int32_t index) const { return Get(index); }
  const QStringList& Strings() const { return FInternalList.FStrings; }
  // Ignored when the list holds the string already; returns the entry's index.
  int32_t Add(const QString& string);
  // At the index as given, even in a sorted list or when an equal string is there.
  void Insert(int32_t index, const QString& string);
  void Delete(int32_t index);
  void Clear();
  void Move(int32_t curIndex, int32_t newIndex);
  void Put(int32_t index, const QString& string);
  void Assign(const QStringList& strings);
  // The entry equal to the string as the file system compares paths, -1 when none.
  int32_t IndexOf(const QString& string) const;

 private:
  friend class TTBStrings;
  TTBStrings* FMRUList;
  TInternalStringList FInternalList;
};

class TTBStrings : public QObject {
  Q_OBJECT

 public:
  using TStringEnabledTest = std::function<bool(const QString& string)>;

  explicit TTBStrings(QObject* parent = nullptr);
  ~TTBStrings() override;

  TTBStringsStrings& Items() { return *FList; }
  const TTBStringsStrings& Items() const { return *FList; }
  void SetItems(const QStringList& strings) { FList->Assign(strings); }
  QString ItemsCaption(int32_t index) const;
  // The item of the entry, in the list's order.
  QAction* ItemAction(int32_t index) const;
  // Groups the items; an embedded group, so the items stand where it is put and it shows nothing
  // itself.
  TTBOwnMenuItem* Container() const { return FContainer.get(); }
  int32_t Add(const QString& string) { return FList->Add(string); }
  void Remove(const QString& string);

  const QString& Current() const { return FCurrent; }
  void SetCurrent(const QString& value);
  bool Sorted() const { return FList->FInternalList.FSorted; }
  void SetSorted(bool value);
  bool Accelerators() const { return FAccelerators; }
  void SetAccelerators(bool value);

  // Puts the container into a menu or toolbar; its items follow every change there.
  void PlaceIn(QWidget* host);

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
  bool ItemChecking(int32_t index) const;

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
  friend class TTBStringsStrings;
  TTBOwnMenuItem* NewItem();
  QList<QAction*> ItemActions() const;
  void Changed();
  void CheckEntry(int32_t index);
  void StartCheck(int32_t index);
  void UpdateChecks();
  void PlaceItems();
  intptr_t HandleMessage(const TMessage& message);

  std::unique_ptr<TTBStringsStrings> FList;
  std::unique_ptr<TTBOwnMenuItem> FContainer;
  QString FCurrent;
  bool FAccelerators = false;
  QPointer<QWidget> FHost;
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
