// SPDX-License-Identifier: GPL-3.0-or-later
// CRC-32/MPEG-2, the checksum of the older instruments' info blocks:
// polynomial 0x04C11DB7, most significant bit first, start 0xFFFFFFFF, no
// reflection, no final inversion ("123456789" gives 0x0376E6E7).
#pragma once

#include <cstdint>

namespace korvex::hw {

uint32_t crc32Mpeg2(const void* data, uint64_t length);

}  // namespace korvex::hw
