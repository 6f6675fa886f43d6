// SPDX-License-Identifier: GPL-3.0-or-later
// The QV5 generator's waveform tables: one period of n 16-bit codes (0x8000
// zero, 0x0001 negative and 0xFFFF positive full scale).
#pragma once

#include <cstdint>
#include <vector>

#include "hardware/settings_records.h"

namespace korvex::hw {

// What a table was built with, for deciding whether the next one differs.
struct QV5WaveShape {
  double overshootHigh = 0;
  double overshootLow = 0;
  uint64_t pulseHighSamples = 0;
};

// n samples of the settings' signal, rotated by its phase, low bits not yet
// cleared. overshoot applies to squares; edgeTimeMin shortens pulse edges
// below 40 ns. Throws std::runtime_error for a signal type above 6 and
// std::invalid_argument for arbitrary data shorter than its length.
std::vector<uint16_t> buildQV5Waveform(const GeneratorSettings& settings, uint64_t n, bool overshoot,
                                       double edgeTimeMin, QV5WaveShape& shape);

// Sample k = llround(n x phase) mod n first.
void rotateQV5Waveform(std::vector<uint16_t>& samples, double phase);

// The settings' arbitrary samples; throws std::invalid_argument when the data
// holds fewer than dataLength.
std::vector<uint16_t> qv5ArbitrarySamples(const GeneratorSettings& settings);

}  // namespace korvex::hw
