// SPDX-License-Identifier: GPL-3.0-or-later
// Values and comparisons the kernel tests share.
#pragma once

#include <cmath>
#include <numbers>

namespace korvex_m_test {

inline constexpr double kPi = std::numbers::pi;

// Equal as stored: NaN matches NaN, and zeros keep their sign.
template <class T>
bool same_value(T a, T b) {
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

}  // namespace korvex_m_test
