// SPDX-License-Identifier: GPL-3.0-or-later
// Plain loops that stand for what a caller would write without the library;
// their file is compiled without auto-vectorisation.
#pragma once

#include <cstdint>

namespace scalar {

void deinterleave2_u8(const uint8_t* src, int32_t total, uint8_t* ch0, uint8_t* ch1);
void deinterleave4_u8(const uint8_t* src, int32_t total, uint8_t* const* channels);
void deinterleave2_u16(const uint16_t* src, int32_t total, uint16_t* ch0, uint16_t* ch1);

}  // namespace scalar
