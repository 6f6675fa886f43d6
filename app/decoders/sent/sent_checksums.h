#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The checksums of a SENT line: CRC4 over the data nibbles of a fast-channel frame or a short
// serial message (seed 5, the recommended form ends with one more step of a zero nibble), and
// CRC6 over the 24 bits of an enhanced serial message (seed 0x15).

#include <cstdint>

uint8_t SENTCRC4(const uint8_t* ANibbles, int32_t ACount, bool ALegacy);
// AGroups: four 6-bit groups, the most significant first.
uint8_t SENTCRC6(const uint8_t* AGroups, int32_t ACount);
