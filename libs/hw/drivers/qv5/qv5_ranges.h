// SPDX-License-Identifier: GPL-3.0-or-later
// How a QV5 resistance range measures: through which voltage range of the
// front end and, for the two-stage dividers, on which stage.
#pragma once

#include <array>
#include <cstdint>

namespace korvex::hw::qv5ranges {

constexpr int32_t kQV5CouplingResistance = 4;

constexpr std::array<uint8_t, 10> kOhm1Voltage = {0, 1, 2, 2, 2, 3, 3, 4, 4, 4};
constexpr std::array<uint8_t, 14> kOhm2Second = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr std::array<uint8_t, 14> kOhm2Voltage = {1, 2, 3, 3, 3, 0, 1, 2, 3, 3, 3, 4, 4, 4};
constexpr std::array<uint8_t, 14> kOhm3Second = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
constexpr std::array<uint8_t, 14> kOhm3Voltage = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 2, 2};

}  // namespace korvex::hw::qv5ranges
