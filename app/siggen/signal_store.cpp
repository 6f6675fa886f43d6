#include "siggen/signal_store.h"

#include "objectmodel/values/math_errors.h"

#include <cmath>


float NarrowToSingle(double value) {
  // From halfway between the largest float and 2^128 on, the value rounds to infinity.
  if (std::isfinite(value) && std::fabs(value) >= 0x1.ffffffp127) throw EOverflow();
  return float(value);
}
