/*
 * Typed entry points over two templates, one copying a table into a vector and one searching it
 * from the front. Both turn the highest index into an element count in the same way.
 */
#include "signals/routines/constant_arrays.h"

#include <algorithm>

namespace {

template <class T>
int32_t CopyToArray(const T* values, int32_t highest, QVector<T>& result) {
  // A highest index of 2 means three elements; -1 or lower gives zero, so nothing is read from the
  // table.
  const int32_t count = std::max(highest + 1, 0);
  // Replaces whatever result held, and the returned count equals its new size.
  result = QVector<T>(values, values + count);
  return count;
}

template <class T>
int32_t IndexOf(const T& value, const T* values, int32_t highest) {
  const int32_t count = std::max(highest + 1, 0);
  const T* found = std::find(values, values + count, value);
  // An empty table ends here too, since find then returns its end at once.
  return found == values + count ? -1 : int32_t(found - values);
}

}  // namespace

int32_t CardinalsToArray(const uint32_t* values, int32_t highest, QVector<uint32_t>& result) {
  return CopyToArray(values, highest, result);
}
int32_t IntegersToArray(const int32_t* values, int32_t highest, QVector<int32_t>& result) {
  return CopyToArray(values, highest, result);
}
int32_t ColorsToArray(const uint32_t* colors, int32_t highest, QVector<uint32_t>& result) {
  return CopyToArray(colors, highest, result);
}

int32_t IndexOfInteger(int32_t value, const int32_t* values, int32_t highest) {
  return IndexOf(value, values, highest);
}
int32_t IndexOfCardinal(uint32_t value, const uint32_t* values, int32_t highest) {
  return IndexOf(value, values, highest);
}
int32_t IndexOfText(const QString& text, const QString* texts, int32_t highest) {
  return IndexOf(text, texts, highest);
}
