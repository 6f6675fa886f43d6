// SPDX-License-Identifier: GPL-3.0-or-later
// How a value computed in double precision becomes a sample of a generated
// signal: limited to the caller's range first, then stored in the sample type.
#pragma once

#include <cmath>
#include <type_traits>

namespace korvex::m {

// The comparisons are written so that a NaN value passes the limits unchanged,
// as the floating-point types keep it.
inline double limit_to(double value, double min, double max) {
  if (min > value) return min;
  if (max < value) return max;
  return value;
}

// Integer codes round to nearest with halves away from zero (std::round);
// because the limits are codes of T the rounded code always fits. A NaN has
// no code, so it becomes the lower limit rather than an undefined conversion.
template <class T>
T to_sample(double limited, double min) {
  if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(limited);
  } else {
    if (std::isnan(limited)) return static_cast<T>(min);
    return static_cast<T>(std::round(limited));
  }
}

template <class T>
T limited_sample(double value, T min, T max) {
  const double lo = static_cast<double>(min);
  return to_sample<T>(limit_to(value, lo, static_cast<double>(max)), lo);
}

}  // namespace korvex::m
