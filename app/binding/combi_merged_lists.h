#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The lists a combined instrument offers in place of its members': sample frequencies derived
// from the lowest maximum of the members, resolutions every member offers, and the position
// code of a value within such a list.

#include <cstdint>
#include <vector>

// From the highest frequency (hertz x 2^24) down in the 1-2-5 steps of the maximum's first two
// digits, to the decade of 10 Hz; never empty, it holds at least the maximum itself.
std::vector<int64_t> CombinedSampleFrequencies(int64_t maximum);

// The first member's resolutions that every other member offers too, in the first's order.
std::vector<int64_t> CombinedResolutions(const std::vector<std::vector<int64_t>>& memberResolutions);

// For a list ordered from high to low: 2k where value equals entry k, 2k - 1 where it lies
// between entries k - 1 and k; 2n - 1 below every entry.
int64_t ListPositionCode(const std::vector<int64_t>& list, int64_t value);
