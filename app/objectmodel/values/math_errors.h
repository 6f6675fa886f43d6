#pragma once
// The run-time's floating-point error kinds. Traps are masked on this platform, so the code
// that relies on them checks its operands and results and raises these itself.

#include "core/objects/exception.h"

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
