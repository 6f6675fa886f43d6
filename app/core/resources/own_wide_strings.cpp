#include "core/resources/own_wide_strings.h"

namespace {
bool EqualsAsciiFolded(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  auto fold = [](char16_t c) -> char16_t { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  for (qsizetype i = 0; i < a.size(); ++i)
    if (fold(a[i].unicode()) != fold(b[i].unicode())) return false;
  return true;
}
}  // namespace

int32_t TOwnWideStrings::Add(const QString& s) {
  FWideStringList.append(s);
  return Count() - 1;
}

void TOwnWideStrings::Delete(int32_t index) {
  if (index >= 0 && index < Count()) FWideStringList.removeAt(index);
}

int32_t TOwnWideStrings::IndexOf(const QString& s) const { return int32_t(FWideStringList.indexOf(s)); }

int32_t TOwnWideStrings::IndexOfIgnoreCase(const QString& s) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (EqualsAsciiFolded(FWideStringList[i], s)) return i;
  return -1;
}

void TOwnWideStrings::Insert(int32_t index, const QString& s) {
  if (index >= 0 && index < Count())
    FWideStringList[index] = s;
  else if (index == Count())
    FWideStringList.append(s);
}

QString TOwnWideStrings::Get(int32_t index) const {
  return index >= 0 && index < Count() ? FWideStringList[index] : QString();
}
