/*
 * Computes its results from the arguments alone, with no shared state. Frequencies start with a
 * few entries derived from the maximum, and each later entry is a tenth of the one three places
 * before it. Resolutions are an intersection, and the position code comes from a scan down a
 * descending list.
 */
#include "binding/combi_merged_lists.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFrequencyScale = 16777216.0;  // hertz x 2^24

// numerator / denominator rounded to the nearest whole number, without overflow.
int64_t RoundedQuotient(int64_t x, int64_t numerator, int64_t denominator) {
  // Half the denominator is added before dividing, scaled by 2 to stay whole: 7 times 2/5 gives 33
  // / 10 = 3. This rounds correctly for x of 0 or more.
  return int64_t((__int128(x) * numerator * 2 + denominator) / (2 * denominator));
}

}  // namespace

std::vector<int64_t> CombinedSampleFrequencies(int64_t maximum) {
  const double hertz = double(maximum) / kFrequencyScale;
  // Zero and negative values have no logarithm, so the list is just the argument.
  if (!(hertz > 0)) return {maximum};
  // For 25 MHz e is 7 and t is 25, which gives 18 entries starting 25, 10, 5, 2 and 1 MHz.
  const int64_t e = int64_t(std::log10(hertz));  // integer part
  const int64_t t = std::llround(hertz / std::pow(10.0, double(e - 1)));
  std::vector<int64_t> first;
  int64_t count;
  if (t == 10) {
    first = {maximum, maximum / 2, maximum / 4, maximum / 10, maximum / 20, maximum / 50};
    count = 3 * e - 4;
  } else if (t == 25) {
    first = {maximum, RoundedQuotient(maximum, 2, 5), maximum / 5, RoundedQuotient(maximum, 2, 25)};
    count = 3 * e - 3;
  } else if (t == 50) {
    first = {maximum, maximum / 2, maximum / 5, maximum / 10, maximum / 25};
    count = 3 * e - 2;
  } else {
    first = {maximum, maximum / 2, maximum / 4};
    count = 3 * e - 3;
  }
  // Below 100 Hz the count formula gives no entries or a negative count; the maximum stays
  // selectable all the same.
  count = std::max<int64_t>(count, 1);
  std::vector<int64_t> list;
  list.reserve(size_t(count));
  for (int64_t i = 0; i < count; ++i)
    list.push_back(i < int64_t(first.size()) ? first[size_t(i)] : list[size_t(i - 3)] / 10);
  return list;
}

std::vector<int64_t> CombinedResolutions(const std::vector<std::vector<int64_t>>& memberResolutions) {
  if (memberResolutions.empty()) return {};
  std::vector<int64_t> result;
  for (int64_t resolution : memberResolutions.front()) {
    const bool everywhere = std::all_of(memberResolutions.begin() + 1, memberResolutions.end(), [&](const auto& other) {
      return std::find(other.begin(), other.end(), resolution) != other.end();
    });
    if (everywhere) result.push_back(resolution);
  }
  return result;
}

int64_t ListPositionCode(const std::vector<int64_t>& list, int64_t value) {
  size_t k = 0;
  while (k < list.size() && value < list[k]) ++k;
  if (k < list.size() && list[k] == value) return 2 * int64_t(k);
  return 2 * int64_t(k) - 1;
}
