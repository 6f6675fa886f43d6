// SPDX-License-Identifier: GPL-3.0-or-later
// The QV3 sample clock: a 50 MHz base divided by a fixed table, optionally
// divided further by a 16-bit counter. The verifier and the driver share it.
#pragma once

#include <array>
#include <cstdint>

namespace korvex::hw {

// Dividers of the QV3 clock; the generator derives its clocks from them too.
constexpr std::array<uint32_t, 16> kQV3ClockDividers = {1,   2,   4,    5,     10,    20,     40,      80,
                                                        160, 640, 2560, 10240, 40960, 163840, 2621440, 41943040};

// Replaces sampleRate by the rate the clock can make at this resolution and
// answers the clock code the driver programs: 0 for the top rate,
// 0x20 | (k << 1) for a fixed rate, 0x40 | (k << 1) | (counter << 16) for a
// divided one.
uint32_t computeQV3SampleClock(double& sampleRate, uint8_t resolution);

}  // namespace korvex::hw
