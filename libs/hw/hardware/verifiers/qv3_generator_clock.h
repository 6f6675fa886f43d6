// SPDX-License-Identifier: GPL-3.0-or-later
// The QV3 generator clock: a DDS phase accumulator for signal frequencies and
// a divided clock stepping through the sample table for sample frequencies.
// The verifier and the driver share it.
#pragma once

#include <array>
#include <cstdint>

#include "hardware/verifiers/capabilities.h"

namespace korvex::hw {

struct QV3GeneratorClock {
  uint32_t value = 0;  // 24 bits: DDS phase increment or address step
  uint8_t code = 0;
  uint16_t counter = 0;

  // The 6 bytes the instrument takes: value (least significant first), code, counter.
  std::array<uint8_t, 6> bytes() const;
};

// Replaces frequency by the one the clock makes; frequency mode 0 uses the
// DDS, 1 the sample clock with a table of dataLength samples.
void computeQV3GeneratorClock(QV3GeneratorClock& clock, double& frequency, int32_t frequencyMode, uint64_t dataLength,
                              const GeneratorInfo& info);

// Length of the sample table for a signal: a power of two. Throws
// std::runtime_error "Unsupported signal type" for pulse and unknown types.
uint32_t computeQV3DataLength(int32_t signalType, double symmetry, uint64_t dataLength);

}  // namespace korvex::hw
