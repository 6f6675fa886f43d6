// Mathematical constants the kernels share.
#pragma once

#include <numbers>

namespace korvex::m {

inline constexpr double kPi = std::numbers::pi;

}  // namespace korvex::m
