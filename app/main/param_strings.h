#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's parameters as one process-wide list. Item 0 is the program's own path, the
// rest are the parameters; switches begin with "-" or "/" (a "/" item that names none of the
// program's switches is a path, a "-" followed by a digit a number) and mostly take the item
// after them as their value. A "--" ends the switches, as in other programs: it is a switch that
// takes no value, and every item after it is an operand, whatever it begins with. A second start of the program
// replaces the list through the hand-over; sets that arrive while the list is in update wait in a buffer and are
// applied one at a time, each after the previous one has been handled.

#include <QList>
#include <QStringList>

#include <functional>

class TParamStrings {
 public:
  virtual ~TParamStrings() = default;

  int32_t Count() const { return int32_t(FItems.size()); }
  const QString& operator[](int32_t index) const { return FItems.at(index); }
  const QStringList& Items() const { return FItems; }
  void Append(const QString& item) {
    FItems.append(item);
    Changed();
  }
  void Insert(int32_t index, const QString& item) {
    FItems.insert(index, item);
    Changed();
  }
  void Delete(int32_t index) {
    FItems.removeAt(index);
    Changed();
  }
  void Clear() {
    FItems.clear();
    Changed();
  }
  // One item per line; a missing trailing line break gives the same items.
  void SetText(const QString& text);

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool InUpdate() const { return FUpdateCount > 0; }

  // The index of the "--" that ends the switches, or Count() when there is none.
  int32_t SwitchesEnd() const;
  // Whether the item at index is the "--" that ends the switches.
  bool IsSwitchesEnd(int32_t index) const { return index > 0 && index == SwitchesEnd(); }

  // Exact match first, then without regard to case; -1 when absent.
  // Interface of this area; no caller in the program yet.
  int32_t IndexOfNoCase(const QString& s) const;
  // The first index from fromIndex whose item is "-" + s or "/" + s; -1 when none.
  int32_t IndexOfSwitch(const QString& s, bool caseSensitive = false, int32_t fromIndex = 0) const;
  // Succeeds only when an item follows the switch; with removeParams the value and the switch go.
  bool ReadSwitchedParam(const QString& sSwitch, QString& sParam, bool removeParams, bool caseSensitive = false);
  // Interface of this area; no caller in the program yet.
  bool ReadSwitchedParams(const QString& sSwitch, int32_t paramCount, QStringList& params, bool removeParams,
                          bool caseSensitive = false);
  // The first item from fromIndex that is a switch, as the list tells them (above); -1 when none.
  int32_t FindSwitch(int32_t fromIndex) const;
  // The first item from fromIndex that is neither a switch nor a switch's value; -1 when none.
  // Interface of this area; no caller in the program yet.
  int32_t FindSwitchLess(int32_t fromIndex) const;
  // Deletes the items at ascending indexes, the last first.
  void DeleteItems(const QList<int32_t>& indices);

  std::function<void()> OnNewParams;

 protected:
  virtual void UpdateEnded();
  void DoNewParams() {
    if (OnNewParams) OnNewParams();
  }
  bool FRefreshPending = false;

 private:
  void Changed();
  QStringList FItems;
  int32_t FUpdateCount = 0;
};

class TAppParamStrings : public TParamStrings {
 public:
  // The program path and then every parameter.
  explicit TAppParamStrings(const QStringList& arguments);

  // A set handed over by another start: stored now, or buffered while the list is busy.
  void ReceiveParams(const QString& text);
  int32_t BufferedSetCount() const { return int32_t(FParamBuffer.size()); }

 protected:
  void UpdateEnded() override;

 private:
  void ApplySet(const QStringList& lines);
  QString FProgramPath;
  QList<QStringList> FParamBuffer;
};

// The process-wide list; InitAppParamStrings makes it from the program's arguments (a test may
// call it again to start afresh).
TAppParamStrings& GetAppParamStrings();
void InitAppParamStrings(const QStringList& arguments);

// "-console" given among the program's own arguments (only with "-", any case, before any "--").
bool HasConsoleSwitch(const QStringList& arguments);
