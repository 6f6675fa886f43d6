#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A table-driven CRC-32, most significant bit first, nothing reflected and no final XOR.
// With the start value $FFFFFFFF and polynomial index 1 it is CRC-32/MPEG-2.

#include <cstdint>

class TStream;

// Polynomial indices: 0 is the polynomial 0, 1 is $04C11DB7.
constexpr uint8_t kCRC32PolynomialZero = 0;
constexpr uint8_t kCRC32PolynomialMPEG2 = 1;

// An index other than 0 and 1 is taken as 1.
uint32_t UpdateCRC32(uint32_t CRC, const void* Data, int64_t Length, uint8_t PolynomialIndex);
// The same over the next Count bytes read from the stream; short reads are not detected.
uint32_t StreamCRC32(uint32_t CRC, TStream& Stream, int64_t Count, uint8_t PolynomialIndex);
