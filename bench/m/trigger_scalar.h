// SPDX-License-Identifier: GPL-3.0-or-later
// Plain sample-by-sample trigger machines (built without auto-vectorisation),
// the scalar peers of the software triggers.
#pragma once

#include <cstdint>

// Rising edge: phase 0 waits for x < arm, 1 for x >= arm, 2 for x >= trigger.
// Returns the hit position or count.
uint64_t scalar_edge_rising_u8(const uint8_t* data, uint64_t count, uint8_t arm, uint8_t trigger, uint32_t& phase);
uint64_t scalar_edge_rising_u16(const uint16_t* data, uint64_t count, uint16_t arm, uint16_t trigger, uint32_t& phase);

// Runt pulses of either polarity, any duration: phase 0 unlocated, 1 inside
// the band, 2 above, 3 below; side is where the signal entered from.
struct ScalarRunt {
  uint32_t phase = 0;
  uint32_t side = 0;
};
uint64_t scalar_runt_any_u8(const uint8_t* data, uint64_t count, uint8_t high, uint8_t low, ScalarRunt& runt);
uint64_t scalar_runt_any_u16(const uint16_t* data, uint64_t count, uint16_t high, uint16_t low, ScalarRunt& runt);
