// SPDX-License-Identifier: GPL-3.0-or-later
// The QV3 generator's output stage: three relay-selected amplitude ranges,
// each scaled by a coarse ladder of 254 calibrated steps plus a 256-position
// fine step, and an offset ladder of the same kind. Everything here is plain
// arithmetic on the EEPROM's calibration; the driver sends the result.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace korvex::hw {

// The calibration words of the EEPROM image from byte 219 on.
struct QV3OutputCalibration {
  using StepTable = std::array<uint16_t, 15>;
  std::array<StepTable, 7> offsetSteps{};     // units of 10 µV
  std::array<StepTable, 7> amplitudeSteps{};  // units of 2.5 µV
  std::array<int16_t, 3> gain{};              // 12 V, 1.2 V, 0.12 V ranges
  std::array<int16_t, 3> zero{};              // 12 V, 1.2 V, 0.12 V ranges
  uint16_t firstAmplitudeStep = 0;
  uint16_t firstFineWidth = 0;
  uint16_t firstFineBase = 0;
};

// Throws std::out_of_range for an image too short to hold them.
QV3OutputCalibration readQV3OutputCalibration(const std::vector<uint8_t>& image);
// The unit's highest signal frequency: the stored one between 2 and 10 MHz, else 2 MHz.
double readQV3GeneratorMaximumFrequency(const std::vector<uint8_t>& image);

// Relay patterns of the 0.12, 1.2 and 12 V ranges.
constexpr uint8_t kQV3RelayPatterns[3] = {0, 6, 5};
// The pattern sent while the relays change from one range to another.
uint8_t qv3RelayTransition(uint8_t newPattern, uint8_t oldPattern);

struct QV3OutputLevel {
  uint8_t relayPattern = 0;
  uint16_t amplitudeCoarse = 1;  // 1..254
  uint8_t amplitudeFine = 0;
  uint16_t offsetCoarse = 1;  // 1..254
  uint8_t offsetFine = 0;     // before the register's inversion
};

// Both ladders' positions for a signal; a DC level (signal type 3) is made
// by the amplitude alone and picks its range itself.
QV3OutputLevel computeQV3OutputLevel(const QV3OutputCalibration& calibration, int32_t signalType, uint64_t rangeIndex,
                                     double amplitude, double offset);

}  // namespace korvex::hw
