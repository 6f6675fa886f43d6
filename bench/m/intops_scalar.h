// SPDX-License-Identifier: GPL-3.0-or-later
// Plain loops (built without auto-vectorisation), the scalar peers of the
// shift-and-clip kernels.
#pragma once

#include <cstdint>

void scalar_shr_clip_u8(const uint8_t* src, uint8_t* dst, uint64_t count, unsigned shift, uint8_t low, uint8_t high);
void scalar_shr_clip_u16(const uint16_t* src, uint16_t* dst, uint64_t count, unsigned shift, uint16_t low,
                         uint16_t high);
