#include "buselements/datagrid/data_grid_sort.h"

#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/datagrid/escape_poll.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace {

constexpr int64_t kStopTestComparisons = 1024;

struct TStoppedSort {};

// A bottom-up merge sort that only ever reads and writes inside its two arrays, so any answer
// of before() gives a permutation. before(b, a): b goes first; only then does a merge take
// from the right run, which keeps equal items in their order.
template <class T, class Before>
void BoundedMergeSort(std::vector<T>& items, const Before& before) {
  std::vector<T> buffer(items.size());
  const size_t n = items.size();
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t left = 0; left < n; left += 2 * width) {
      const size_t middle = std::min(left + width, n), right = std::min(left + 2 * width, n);
      size_t i = left, j = middle, out = left;
      while (i < middle && j < right) buffer[out++] = before(items[j], items[i]) ? items[j++] : items[i++];
      while (i < middle) buffer[out++] = items[i++];
      while (j < right) buffer[out++] = items[j++];
    }
    items.swap(buffer);
  }
}

// A row's key beside its index, so that comparisons read neighbouring memory.
template <class TKey>
struct TKeyedRow {
  TKey Key;  // a NaN number: the row has no element in the column
  uint32_t Index;
};

int32_t CompareKeys(uint64_t a, uint64_t b) { return (a > b) - (a < b); }

int32_t CompareKeys(double a, double b) {
  const bool hasA = !std::isnan(a), hasB = !std::isnan(b);
  if (hasA && hasB) return (a > b) - (a < b);
  if (hasA) return -1;
  return hasB ? 1 : 0;
}

}  // namespace

bool SortDataGridRows(TDataGridRows& rows, int32_t column, bool descending, const std::function<bool()>& stopCheck) {
  int64_t comparisons = 0;
  TEscapePoll escapePoll;
  auto counted = [&](int32_t order) {
    if (++comparisons % kStopTestComparisons == 0 && (stopCheck ? stopCheck() : escapePoll())) throw TStoppedSort();
    return descending ? order > 0 : order < 0;
  };
  std::vector<uint32_t> order = rows.Order();
  auto sortByKeys = [&](const auto& keys) {
    using TKey = typename std::decay_t<decltype(keys)>::value_type;
    std::vector<TKeyedRow<TKey>> keyed(order.size());
    for (size_t i = 0; i < order.size(); ++i) keyed[i] = {keys[order[i]], order[i]};
    BoundedMergeSort(
        keyed, [&](const TKeyedRow<TKey>& b, const TKeyedRow<TKey>& a) { return counted(CompareKeys(b.Key, a.Key)); });
    for (size_t i = 0; i < order.size(); ++i) order[i] = keyed[i].Index;
  };
  try {
    std::vector<uint64_t> unsignedKeys;
    std::vector<double> keys;
    if (rows.UnsignedSortKeys(column, unsignedKeys)) {
      sortByKeys(unsignedKeys);
    } else if (rows.NumericSortKeys(column, keys)) {
      sortByKeys(keys);
    } else {
      BoundedMergeSort(order, [&](uint32_t b, uint32_t a) { return counted(rows.CompareRows(b, a, column)); });
    }
  } catch (const TStoppedSort&) {
    return false;
  }
  rows.SetOrder(std::move(order));
  return true;
}
