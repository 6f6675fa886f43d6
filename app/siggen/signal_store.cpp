/*
 * Tests before converting, so infinities and NaN pass and only finite values overflow.
 */
#include "siggen/signal_store.h"

#include "objectmodel/values/math_errors.h"

#include <cmath>

float NarrowToSingle(double value) {
  if (IsBeyondSingle(value)) throw EOverflow();
  return float(value);
}
