// SPDX-License-Identifier: GPL-3.0-or-later
// Vector forms of the u8 and u16 level searches. Each returns the index from
// which the sample-by-sample scan continues: the start of the first chunk
// that holds a hit, or the start of the trailing samples that fill no chunk.
// The chunk tests are exact, so the scan ends inside the chunk it starts in.
#pragma once

#include <cstdint>

namespace korvex::m {

// Chunks of 64 samples tested through their maximum or minimum.
uint64_t skip_gt_sse42(const uint8_t* data, uint64_t pos, uint64_t count, uint8_t level);
uint64_t skip_gt_sse42(const uint16_t* data, uint64_t pos, uint64_t count, uint16_t level);
uint64_t skip_lt_sse42(const uint8_t* data, uint64_t pos, uint64_t count, uint8_t level);
uint64_t skip_lt_sse42(const uint16_t* data, uint64_t pos, uint64_t count, uint16_t level);
uint64_t skip_out_sse42(const uint8_t* data, uint64_t pos, uint64_t count, uint8_t high, uint8_t low);
uint64_t skip_out_sse42(const uint16_t* data, uint64_t pos, uint64_t count, uint16_t high, uint16_t low);
// Chunks of one vector (16 u8 or 8 u16 samples) tested lane by lane.
uint64_t skip_in_sse42(const uint8_t* data, uint64_t pos, uint64_t count, uint8_t high, uint8_t low);
uint64_t skip_in_sse42(const uint16_t* data, uint64_t pos, uint64_t count, uint16_t high, uint16_t low);

uint64_t skip_gt_avx2(const uint16_t* data, uint64_t pos, uint64_t count, uint16_t level);

}  // namespace korvex::m
