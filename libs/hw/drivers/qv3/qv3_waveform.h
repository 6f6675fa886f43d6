// SPDX-License-Identifier: GPL-3.0-or-later
// The QV3 generator's waveform memory: 2^n samples of 16-bit codes (0x8000
// zero, 0x0001 negative and 0xFFFF positive full scale) read out by a 24-bit
// phase accumulator.
#pragma once

#include <cstdint>
#include <vector>

#include "hardware/settings_records.h"

namespace korvex::hw {

// The memory for a signal; a DC level is all positive or all negative full
// scale. Throws std::runtime_error for a signal type it cannot build.
std::vector<uint16_t> buildQV3Waveform(const GeneratorSettings& settings, bool positive);

// The accumulator's address mask and unit step for a memory of sampleCount
// (a power of two up to 262144) samples, 24 bits each.
struct QV3WaveformStep {
  uint32_t mask = 0;
  uint32_t step = 0;
};
QV3WaveformStep qv3WaveformStep(size_t sampleCount);

}  // namespace korvex::hw
