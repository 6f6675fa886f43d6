// SPDX-License-Identifier: GPL-3.0-or-later
// The QV5 clock generator's register lists: the input section for each clock
// source, the fixed output sections, the divider computed from an external
// reference, and the fine offset block of clock state 3.
#pragma once

#include <cstdint>
#include <vector>

#include "hardware/model_tables.h"

namespace korvex::hw {

using QV5ClockList = std::vector<ClockRegisterWrite>;

// The continued-fraction approximation of ratio in the generator's input
// divider fields; every field saturates, and a ratio that is not positive and
// finite gives the smallest divider.
struct QV5Divider {
  uint32_t p1 = 0;  // 18 bits
  uint32_t p2 = 0;  // 30 bits
  uint32_t p3 = 1;  // 30 bits
};
QV5Divider computeQV5InputDivider(double ratio);

// Source 0 picks one of two fixed lists by the source frequency index; other
// sources use the divider for (2000 FOPP + 2e9) / reference when FOPP is
// present and not negligible, else a fixed list.
QV5ClockList qv5InputClockList(int32_t source, uint64_t sourceFrequencyIndex, bool foppPresent, double fopp,
                               double referenceClock);
// The two fixed lists and the output list of the output frequency index.
QV5ClockList qv5OutputClockList(uint64_t outputFrequencyIndex);
// The 23 bytes of the offset write from register 123 on; each count saturates to its field.
std::vector<uint8_t> qv5ClockOffsetBlock(double offset);

}  // namespace korvex::hw
