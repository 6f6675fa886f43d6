#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The doubles the workers give for a missing value and clamp their results to.

#include <limits>

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kMaxDouble = std::numeric_limits<double>::max();
