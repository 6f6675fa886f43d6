#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The run-time's floating-point error kinds. Traps are masked on this platform, so the code
// that relies on them checks its operands and results and raises these itself.

#include "core/objects/exception.h"

#include <cstdint>

class EMathError : public Exception {
 public:
  using Exception::Exception;
};

class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError(QStringLiteral("Floating point division by zero")) {}
};

class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError(QStringLiteral("Invalid floating point operation")) {}
};

class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError(QStringLiteral("Floating point overflow")) {}
};

// Integer division or remainder by zero.
class EDivByZero : public EMathError {
 public:
  EDivByZero() : EMathError(QStringLiteral("Division by zero")) {}
};

// Raises EInvalidOp for a NaN and EOverflow for an infinity; returns the value otherwise.
double CheckedFloat(double value);
// The exact integer of an integral value; EInvalidOp when it has none in the signed 64-bit range.
int64_t CheckedInt64(double integral);
// Rounds to the nearest integer, ties to even (the default rounding mode); EInvalidOp for a NaN
// or a value outside the signed 64-bit range, as the trapping conversion would.
int64_t RoundToInt64(double value);
// Rounds up, down, and halves away from zero; EInvalidOp as RoundToInt64.
int64_t RoundUp(double value);
int64_t RoundDown(double value);
int64_t RoundHalfAway(double value);
