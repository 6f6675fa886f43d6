#include "siggen/signal_store.h"

#include "objectmodel/values/math_errors.h"

#include <cmath>

int64_t CheckedInt64(double integral) {
  if (!(integral >= -0x1p63 && integral < 0x1p63)) throw EInvalidOp();
  return int64_t(integral);
}

int64_t RoundHalfEvenToInt64(double value) { return CheckedInt64(std::nearbyint(value)); }

float NarrowToSingle(double value) {
  // From halfway between the largest float and 2^128 on, the value rounds to infinity.
  if (std::isfinite(value) && std::fabs(value) >= 0x1.ffffffp127) throw EOverflow();
  return float(value);
}
