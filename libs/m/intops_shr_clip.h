// SPDX-License-Identifier: GPL-3.0-or-later
// Processor-level forms of the right shift with clipping. Every form takes
// the shift already reduced to 0..width (width meaning "no bit left") and
// tests high before low, so all levels agree also when low is above high.
#pragma once

#include <cstdint>

namespace korvex::m {

// The reference form; the vector forms finish their tails with it. Defined in a
// file compiled for the base instruction set only.
void shr_clip_generic(const uint8_t* src, uint8_t* dst, uint64_t count, unsigned shift, uint8_t low, uint8_t high);
void shr_clip_generic(const uint16_t* src, uint16_t* dst, uint64_t count, unsigned shift, uint16_t low, uint16_t high);
void shr_clip_sse42(const uint8_t* src, uint8_t* dst, uint64_t count, unsigned shift, uint8_t low, uint8_t high);
void shr_clip_sse42(const uint16_t* src, uint16_t* dst, uint64_t count, unsigned shift, uint16_t low, uint16_t high);
void shr_clip_avx2(const uint8_t* src, uint8_t* dst, uint64_t count, unsigned shift, uint8_t low, uint8_t high);
void shr_clip_avx2(const uint16_t* src, uint16_t* dst, uint64_t count, unsigned shift, uint16_t low, uint16_t high);

}  // namespace korvex::m
