#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed-point forms of generator settings: a setting holds value * 2^bits as a signed 64-bit
// integer, rounded to the nearest integer with ties to even.

#include <cstdint>

namespace fg {
constexpr int kFrequencyBits = 24;  // hertz
constexpr int kVoltageBits = 32;    // volts, and the phase -1..1
constexpr int kFractionBits = 52;   // symmetry 0..1, and times in seconds
}  // namespace fg

// Values outside the 64-bit range saturate; NaN gives 0.
int64_t ToFixedPoint(double value, int bits);
double FromFixedPoint(int64_t n, int bits);
