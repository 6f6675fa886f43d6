#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Differences of samples as used to interpolate crossings.

#include <cstdint>
#include <type_traits>

// a - b as an exact signed value before the rounding to double: integer samples do not wrap
// around (64-bit ones need more than 64 bits).
template <class T>
double SampleDifference(T a, T b) {
  if constexpr (std::is_floating_point_v<T>)
    return double(a) - double(b);
  else if constexpr (sizeof(T) == 8)
    return double(static_cast<__int128>(a) - static_cast<__int128>(b));
  else
    return double(int64_t(a) - int64_t(b));
}
