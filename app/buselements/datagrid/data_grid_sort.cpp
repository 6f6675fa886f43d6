#include "buselements/datagrid/data_grid_sort.h"

#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/datagrid/escape_poll.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int64_t kStopTestComparisons = 1024;
constexpr size_t kStopTestRows = 1024;
constexpr int kRadixBits = 11;  // 2048 counters of a digit stay in the first-level cache
constexpr uint64_t kSignBit = uint64_t(1) << 63;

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

// A row's key beside its index, so that a pass reads neighbouring memory.
struct TKeyedRow {
  uint64_t Key;
  uint32_t Index;
};

// Ascending double order as unsigned order: positives above negatives, negatives reversed;
// both zeros are one key and every NaN is the largest, so rows without a number come last.
uint64_t OrderedBitsOf(double value) {
  if (std::isnan(value)) return UINT64_MAX;
  const uint64_t bits = std::bit_cast<uint64_t>(value == 0 ? 0.0 : value);
  return bits & kSignBit ? ~bits : bits | kSignBit;
}

// A stable least-significant-digit radix sort: equal keys keep their order, so its result is
// the merge sort's over the same keys; digits that every key shares cost no pass. stop() is
// asked at every kStopTestRows rows a pass moves.
template <class Stop>
void RadixSortKeyed(std::vector<TKeyedRow>& items, const Stop& stop) {
  constexpr int kDigits = (64 + kRadixBits - 1) / kRadixBits;
  constexpr size_t kBuckets = size_t(1) << kRadixBits;
  const size_t n = items.size();
  std::vector<std::array<size_t, kBuckets>> counts(kDigits);
  for (auto& digitCounts : counts) digitCounts.fill(0);
  for (size_t i = 0; i < n; ++i) {
    if (i % kStopTestRows == kStopTestRows - 1) stop();
    for (int d = 0; d < kDigits; ++d) ++counts[size_t(d)][(items[i].Key >> (d * kRadixBits)) & (kBuckets - 1)];
  }
  std::vector<TKeyedRow> buffer(n);
  for (int d = 0; d < kDigits; ++d) {
    std::array<size_t, kBuckets>& next = counts[size_t(d)];
    if (std::find(next.begin(), next.end(), n) != next.end()) continue;
    size_t total = 0;
    for (size_t& count : next) total += std::exchange(count, total);
    for (size_t i = 0; i < n; ++i) {
      if (i % kStopTestRows == kStopTestRows - 1) stop();
      buffer[next[(items[i].Key >> (d * kRadixBits)) & (kBuckets - 1)]++] = items[i];
    }
    items.swap(buffer);
  }
}

}  // namespace

bool SortDataGridRows(TDataGridRows& rows, int32_t column, bool descending, const std::function<bool()>& stopCheck) {
  TEscapePoll escapePoll;
  auto stop = [&] {
    if (stopCheck ? stopCheck() : escapePoll()) throw TStoppedSort();
  };
  int64_t comparisons = 0;
  auto counted = [&](int32_t order) {
    if (++comparisons % kStopTestComparisons == 0) stop();
    return descending ? order > 0 : order < 0;
  };
  std::vector<uint32_t> order = rows.Order();
  // Descending takes the complement: still stable, so equal keys keep their order either way.
  auto sortByKeys = [&](const auto& keys, const auto& orderedKey) {
    const uint64_t flip = descending ? UINT64_MAX : 0;
    std::vector<TKeyedRow> keyed(order.size());
    for (size_t i = 0; i < order.size(); ++i) keyed[i] = {orderedKey(keys[order[i]]) ^ flip, order[i]};
    RadixSortKeyed(keyed, stop);
    for (size_t i = 0; i < order.size(); ++i) order[i] = keyed[i].Index;
  };
  try {
    std::vector<uint64_t> unsignedKeys;
    std::vector<double> keys;
    if (rows.UnsignedSortKeys(column, unsignedKeys)) {
      sortByKeys(unsignedKeys, [](uint64_t key) { return key; });
    } else if (rows.NumericSortKeys(column, keys)) {
      sortByKeys(keys, OrderedBitsOf);
    } else {
      BoundedMergeSort(order, [&](uint32_t b, uint32_t a) { return counted(rows.CompareRows(b, a, column)); });
    }
  } catch (const TStoppedSort&) {
    return false;
  }
  rows.SetOrder(std::move(order));
  return true;
}
