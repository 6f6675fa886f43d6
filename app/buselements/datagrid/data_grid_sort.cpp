#include "buselements/datagrid/data_grid_sort.h"

#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/datagrid/escape_poll.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int64_t kStopTestComparisons = 1024;

struct TStoppedSort {};

}  // namespace

bool SortDataGridRows(TDataGridRows& rows, int32_t column, bool descending, const std::function<bool()>& stopCheck) {
  std::vector<uint32_t> order = rows.Order(), buffer(order.size());
  int64_t comparisons = 0;
  TEscapePoll escapePoll;
  // Whether b goes before a: only then does a merge take from the right run, which keeps
  // equal rows in their order.
  auto before = [&](uint32_t b, uint32_t a) {
    if (++comparisons % kStopTestComparisons == 0 && (stopCheck ? stopCheck() : escapePoll())) throw TStoppedSort();
    const int32_t order = rows.CompareRows(b, a, column);
    return descending ? order > 0 : order < 0;
  };
  const size_t n = order.size();
  try {
    for (size_t width = 1; width < n; width *= 2) {
      for (size_t left = 0; left < n; left += 2 * width) {
        const size_t middle = std::min(left + width, n), right = std::min(left + 2 * width, n);
        size_t i = left, j = middle, out = left;
        while (i < middle && j < right) buffer[out++] = before(order[j], order[i]) ? order[j++] : order[i++];
        while (i < middle) buffer[out++] = order[i++];
        while (j < right) buffer[out++] = order[j++];
      }
      order.swap(buffer);
    }
  } catch (const TStoppedSort&) {
    return false;
  }
  rows.SetOrder(std::move(order));
  return true;
}
