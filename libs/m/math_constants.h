// SPDX-License-Identifier: GPL-3.0-or-later
// Mathematical constants the kernels share.
#pragma once

#include <numbers>

namespace korvex::m {

inline constexpr double kPi = std::numbers::pi;

}  // namespace korvex::m
