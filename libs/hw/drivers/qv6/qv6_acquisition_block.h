// SPDX-License-Identifier: GPL-3.0-or-later
// The 112-byte acquisition block a QV6-family FPGA takes at register 0x14:
// sample-clock division, lane set-up and the channel trigger records.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace korvex::hw {

constexpr size_t kQV6AcquisitionBlockSize = 112;
using QV6AcquisitionBlock = std::array<uint8_t, kQV6AcquisitionBlockSize>;

void putU16(QV6AcquisitionBlock& block, size_t at, uint16_t value);
void putU32(QV6AcquisitionBlock& block, size_t at, uint32_t value);

// Samples per memory word and count bits by active channel count.
uint32_t qv6SamplesPerWord(size_t activeCount);
uint8_t qv6CountBits(size_t activeCount);

struct QV6SampleClock {
  uint32_t decimationStep = 1;
  uint8_t subDivider = 1;
  uint8_t spacingFlags = 0;
  std::array<uint8_t, 8> laneOffsets{};
  std::array<uint8_t, 8> laneMasks{};
  std::array<uint8_t, 8> laneMap{};
};

// The division of the ADC mode's base clock down to the sample rate and the
// lanes that carry the active channels (ascending indexes). Throws
// "Should not happen!" for an ADC mode outside 0 to 5.
QV6SampleClock qv6SampleClock(int32_t adcMode, double sampleRate, const std::vector<uint16_t>& active, bool stream);
// Writes offsets 0x10, 0x14, 0x15, 0x16, 0x1A and 0x22.
void writeSampleClock(QV6AcquisitionBlock& block, const QV6SampleClock& clock);

// One channel's trigger in raw level fractions (0 bottom, 1 top of the ADC span
// after the channel's calibration) and its condition.
struct QV6ChannelTrigger {
  uint16_t channel = 0;
  int32_t kind = 0;
  int32_t condition = 0;
  std::array<double, 2> levels{};
  std::array<double, 2> hystereses{};
  std::array<double, 2> times{};  // seconds
};

// The channel's 11-byte record, and the condition effects on the block's
// trigger control (0x33) and time fields. levelCode turns a level fraction
// into its 16-bit code. Throws the unsupported-kind and unlisted-condition errors.
std::array<uint8_t, 11> applyChannelTrigger(QV6AcquisitionBlock& block, const QV6ChannelTrigger& trigger,
                                            size_t activeCount, double sampleRate,
                                            const std::function<uint16_t(double)>& levelCode);

}  // namespace korvex::hw
