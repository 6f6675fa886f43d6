#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Bit counts of a bit grid as integers, whatever the grid is given: a time base or a rate from a
// file or an option can make a run of samples any number of bits, infinite or NaN.

#include <cmath>
#include <cstdint>

// Beyond this count a grid reads no word; sums and differences of counts stay in range.
inline constexpr double kLargestBitCount = 4611686018427387904.0;  // 2^62

// AWholeCount already rounded as the grid rounds it; NaN counts no bit.
inline int64_t SaturatedBitCount(double AWholeCount) {
  // One test on the path every count takes; only a grid of no usable spacing fails it.
  if (std::fabs(AWholeCount) <= kLargestBitCount) [[likely]]
    return int64_t(AWholeCount);
  if (AWholeCount > 0) return int64_t(kLargestBitCount);
  return AWholeCount < 0 ? -int64_t(kLargestBitCount) : 0;
}
