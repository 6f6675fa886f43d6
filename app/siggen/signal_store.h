#pragma once
// Turning computed doubles into output elements, with the floating-point errors that the
// conversions raise (traps are masked here, so the checks are explicit).

#include <cstdint>

// Rounds to the nearest integer, ties to even; EInvalidOp for a value without a 64-bit integer.
int64_t RoundHalfEvenToInt64(double value);
// The exact integer of an integral value; EInvalidOp when it has none.
int64_t CheckedInt64(double integral);
// Narrows to single precision, ties to even; EOverflow for a finite value beyond its range.
float NarrowToSingle(double value);
