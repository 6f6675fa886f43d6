// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed tables of particular instrument models: the QV5 clock synthesizer
// programming, the pattern of the demo runt signal and the controller
// firmware versions the QV6 expects. Complete before anything runs and read
// from any thread without a lock.
#pragma once

#include <array>
#include <cstdint>

#include "api/version.h"

namespace korvex::hw {

// One register write of the QV5 clock synthesizer: mask 0xFF writes the
// value, mask 0 skips the entry, any other mask changes only the masked bits.
struct ClockRegisterWrite {
  uint16_t reg;  // bit 8 selects the register page
  uint8_t value;
  uint8_t mask;
};
using QV5ClockRegisters = std::array<ClockRegisterWrite, 11>;

// The writes of a clock mode in order; null for a mode without entries.
const QV5ClockRegisters* findQV5ClockRegisters(uint32_t clockMode);

// The demo runt signal: levels 0 low, 1 half way, 2 high, each holding from
// its start until the next entry's start, the last until the period ends.
struct RuntStep {
  uint32_t start;  // in units of 100 ns
  uint8_t level;
};
extern const std::array<RuntStep, 12> kRuntPattern;
constexpr uint32_t kRuntPeriodUnits = 119;
constexpr double kRuntPeriodSeconds = 0.0000119;

// Firmware versions the QV6 needs on its main and its channel controllers.
const Version& requiredQV6MainControllerVersion();
const Version& requiredQV6ChannelControllerVersion();

}  // namespace korvex::hw
