#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The CRC-15 of classic CAN frames (generator 0x4599, initial value 0) over destuffed bits, a
// non-zero bit being recessive (1).

#include <cstdint>

uint16_t CanCrc15(const int16_t* ABits, int64_t ACount);
