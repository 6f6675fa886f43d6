#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The value that a meter receives while its source has none.

#include <limits>

namespace metertest {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace metertest
