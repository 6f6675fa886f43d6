#include "core/resources/quick_sort_routines.h"

#include <QCollator>

#include <utility>

void QuickSort(int32_t lo, int32_t hi, const TQuickSortCompare& compare, const TQuickSortExchange& exchange) {
  while (lo < hi) {
    int32_t i = lo;
    int32_t j = hi;
    int32_t p = lo + (hi - lo) / 2;
    do {
      while (compare(i, p) < 0) ++i;
      while (compare(j, p) > 0) --j;
      if (i <= j) {
        if (i != j) exchange(i, j);
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    if (lo < j) QuickSort(lo, j, compare, exchange);
    lo = i;
  }
}

void QuickSortDoubles(QList<double>& values, int32_t lo, int32_t hi) {
  if (lo >= hi) return;
  const double pivot = values[lo + (hi - lo) / 2];
  int32_t i = lo;
  int32_t j = hi;
  while (i <= j) {
    while (values[i] < pivot) ++i;
    while (values[j] > pivot) --j;
    if (i <= j) std::swap(values[i++], values[j--]);
  }
  QuickSortDoubles(values, lo, j);
  QuickSortDoubles(values, i, hi);
}

void SortWideStrings(QStringList& items, const TWideStringCompare& compare) {
  QuickSort(
      0, int32_t(items.size()) - 1, [&](int32_t a, int32_t b) { return compare(items, a, b); },
      [&](int32_t a, int32_t b) { items.swapItemsAt(a, b); });
}

int CompareWideStringsAt(const QStringList& items, int32_t a, int32_t b) {
  static const QCollator collator;  // the system locale, case-sensitive
  return collator.compare(items[a], items[b]);
}
