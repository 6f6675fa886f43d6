#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The scales of the instruments' fixed-point settings.

inline constexpr double kFrequencyScale = 16777216.0;         // Hz x 2^24
inline constexpr double kRangeScale = 4294967296.0;           // V, A, Ohm x 2^32
inline constexpr double kTimeScale = 1099511627776.0;         // s x 2^40
inline constexpr double kTimeOutScale = 4294967296.0;         // s x 2^32
inline constexpr double kFractionScale = 4503599627370496.0;  // x 2^52
