#pragma once
// Turning computed doubles into output elements, with the floating-point errors that the
// conversions raise (traps are masked here, so the checks are explicit).

#include "objectmodel/values/math_errors.h"

#include <cstdint>

// Narrows to single precision, ties to even; EOverflow for a finite value beyond its range.
float NarrowToSingle(double value);
