#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers drawn from a process-wide pool per class identifier: handed out in rising order, a
// returned number is reused only after the series has wrapped (except the last one handed out).

#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>

// A list of class identifiers in insertion order.
class TGUIDList {
 public:
  int32_t Count() const { return int32_t(FGUIDList.size()); }
  void Clear() { FGUIDList.clear(); }
  int32_t Add(const QUuid& guid);
  // The text forms raise EConvertError for a text that is no identifier in braces.
  int32_t AddFromString(const QString& guidText);
  void Delete(int32_t index);
  bool Delete(const QUuid& guid);
  int32_t IndexOf(const QUuid& guid) const;
  int32_t IndexOf(const QString& guidText) const;
  bool IsInList(const QUuid& guid) const { return IndexOf(guid) >= 0; }
  bool IsInList(const QString& guidText) const { return IndexOf(guidText) >= 0; }
  const QUuid& Item(int32_t index) const { return FGUIDList[index]; }
  // The 38-character braced form, upper-case hexadecimal.
  // Interface of this area; no caller in the program yet.
  QString ItemString(int32_t index) const;
  void SetItemString(int32_t index, const QString& guidText);

 private:
  QList<QUuid> FGUIDList;
};

// One pool.
struct TGUIDNumbers {
  int32_t Minimum = 1;
  int32_t Maximum = 2147483647;
  QList<int32_t> Numbers;  // in use, in the order handed out
  bool NumbersWrapped = false;

  int32_t SearchNumber(int32_t number) const { return int32_t(Numbers.indexOf(number)); }
  // Raises Exception "TGUIDNumbers Numbers depleted" when a wrapped pool has no free number.
  int32_t GetNumber();
  void SetRange(int32_t minimum, int32_t maximum);
  void RemoveNumber(int32_t number);
};

class TObjectNumbers {
 public:
  int32_t FindOrAdd(const QUuid& guid);
  int32_t Get(const QUuid& guid);
  void Return(const QUuid& guid, int32_t number);
  void SetRange(const QUuid& guid, int32_t minimum, int32_t maximum);

 private:
  TGUIDList FGuids;
  QList<TGUIDNumbers> FGuidNumbers;  // parallel to FGuids
};

// The process-wide pools, created on first use.
TObjectNumbers& ObjectNumbers();
