/*
 * Settles NaN and infinite operands by early returns, then compares finite values by their
 * difference.
 */
#include "hardware/verifiers/same_value.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvex::hw {

bool isSameValue(double a, double b) {
  constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
  constexpr double kZero = 1e-12;
  if (std::isnan(a) || std::isnan(b)) return false;
  // Subtracting two equal infinities would give NaN, so they are matched by sign before the
  // difference is taken.
  if (std::isinf(a)) return std::isinf(b) && std::signbit(a) == std::signbit(b);
  if (std::isinf(b)) return false;
  const double difference = std::fabs(a - b);
  if (std::fabs(a) < kZero) return std::fabs(b) < kZero || difference <= std::fabs(b) * kEpsilon;
  return difference <= std::max(std::fabs(a), std::fabs(b)) * kEpsilon;
}

}  // namespace korvex::hw
