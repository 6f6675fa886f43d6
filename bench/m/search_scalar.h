// SPDX-License-Identifier: GPL-3.0-or-later
// Plain first-hit scans (built without auto-vectorisation), the scalar peers
// of the index searches.
#pragma once

#include <cstdint>

// The first sample at or above level, looked for from pos onward. The result counts from the start
// of data, not from pos, so passing the hit plus one as the next pos finds the following hit.
uint64_t scalar_index_gte_u8(const uint8_t* data, uint64_t count, uint8_t level, uint64_t pos);
uint64_t scalar_index_gte_u16(const uint16_t* data, uint64_t count, uint16_t level, uint64_t pos);
uint64_t scalar_index_lt_u8(const uint8_t* data, uint64_t count, uint8_t level, uint64_t pos);
uint64_t scalar_index_lt_u16(const uint16_t* data, uint64_t count, uint16_t level, uint64_t pos);
// The bounds are inclusive and passed high first.
uint64_t scalar_index_in_u8(const uint8_t* data, uint64_t count, uint8_t high, uint8_t low, uint64_t pos);
uint64_t scalar_index_in_u16(const uint16_t* data, uint64_t count, uint16_t high, uint16_t low, uint64_t pos);
// Looks for a sample strictly below low or strictly above high, again with high passed first.
uint64_t scalar_index_out_u8(const uint8_t* data, uint64_t count, uint8_t high, uint8_t low, uint64_t pos);
uint64_t scalar_index_out_u16(const uint16_t* data, uint64_t count, uint16_t high, uint16_t low, uint64_t pos);
