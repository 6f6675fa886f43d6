#include "generator/fg_fixed_point.h"

#include <cmath>
#include <limits>

int64_t ToFixedPoint(double value, int bits) {
  const double scaled = std::nearbyint(std::ldexp(value, bits));
  // Explicit range checks: floating-point traps are masked, so an overflowing cast would pass
  // silently with an undefined result.
  if (std::isnan(scaled)) return 0;
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (scaled >= kLimit) return std::numeric_limits<int64_t>::max();
  if (scaled < -kLimit) return std::numeric_limits<int64_t>::min();
  return int64_t(scaled);
}

double FromFixedPoint(int64_t n, int bits) { return std::ldexp(double(n), -bits); }
