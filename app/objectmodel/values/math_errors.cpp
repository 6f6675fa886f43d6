#include "objectmodel/values/math_errors.h"

#include <cmath>

double CheckedFloat(double value) {
  if (std::isnan(value)) throw EInvalidOp();
  if (std::isinf(value)) throw EOverflow();
  return value;
}
