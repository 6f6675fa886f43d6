#include "core/resources/own_wide_strings.h"

int32_t TOwnWideStrings::Add(const QString& s) {
  FWideStringList.append(s);
  return Count() - 1;
}

void TOwnWideStrings::Delete(int32_t index) {
  if (index >= 0 && index < Count()) FWideStringList.removeAt(index);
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
