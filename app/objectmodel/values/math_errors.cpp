/*
 * Turns floating-point values without a usable result into exceptions; the rounding functions
 * round first, then share the range check in CheckedInt64.
 */
#include "objectmodel/values/math_errors.h"

#include <cmath>

double CheckedFloat(double value) {
  if (std::isnan(value)) throw EInvalidOp();
  if (std::isinf(value)) throw EOverflow();
  return value;
}

int64_t CheckedInt64(double integral) {
  // Negated so that a NaN, which fails both comparisons, raises too; 2^63 itself is already one
  // too large.
  if (!(integral >= -0x1p63 && integral < 0x1p63)) throw EInvalidOp();
  return int64_t(integral);
}

int64_t RoundToInt64(double value) { return CheckedInt64(std::nearbyint(value)); }
int64_t RoundUp(double value) { return CheckedInt64(std::ceil(value)); }
int64_t RoundDown(double value) { return CheckedInt64(std::floor(value)); }
int64_t RoundHalfAway(double value) { return CheckedInt64(std::round(value)); }
