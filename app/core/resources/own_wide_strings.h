#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// An owned list of UTF-16 texts with forgiving index rules: reads outside the list give empty
// text, writes outside it do nothing, and Insert overwrites rather than shifts.

#include <QList>
#include <QString>

#include <cstdint>

class TOwnWideStrings {
 public:
  int32_t Count() const { return int32_t(FWideStringList.size()); }
  void Clear() { FWideStringList.clear(); }
  int32_t Add(const QString& s);
  void Delete(int32_t index);
  int32_t IndexOf(const QString& s) const;
  // Folds only the ASCII letters A-Z, independent of any locale.
  // Interface of this area; no caller in the program yet.
  int32_t IndexOfIgnoreCase(const QString& s) const;
  // Overwrites at 0..Count-1, appends at Count, ignores any other index.
  void Insert(int32_t index, const QString& s);
  QString Get(int32_t index) const;
  void Put(int32_t index, const QString& s) { Insert(index, s); }

 private:
  QList<QString> FWideStringList;
};
