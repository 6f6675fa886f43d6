#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A SENT line for the decoder tests, written pulse by pulse in ticks: calibration pulse, status
// nibble, data nibbles, CRC nibble and an optional pause pulse, with the CRCs computed bit by bit
// from their generator polynomials (independently of the decoder's tables).

#include "data/tests/data_test_helpers.h"

#include <cmath>
#include <vector>

// The remainder of seed·x^bits + message modulo the generator (width W), message MSB first;
// a checksum "augmented" by zero bits is the same with the zeros appended.
inline uint8_t BitSerialRemainder(uint32_t ASeed, const std::vector<int>& ABits, int AWidth, uint32_t AGenerator) {
  uint32_t reg = ASeed;
  for (int bit : ABits) {
    reg = (reg << 1) | uint32_t(bit);
    if (reg & (1u << AWidth)) reg ^= AGenerator;
  }
  return uint8_t(reg);
}

inline std::vector<int> NibbleBits(const std::vector<uint8_t>& nibbles) {
  std::vector<int> bits;
  for (uint8_t n : nibbles)
    for (int b = 3; b >= 0; --b) bits.push_back((n >> b) & 1);
  return bits;
}

inline uint8_t SerialCRC4(const std::vector<uint8_t>& nibbles, bool legacy) {
  std::vector<int> bits = NibbleBits(nibbles);
  if (!legacy) bits.insert(bits.end(), 4, 0);
  return BitSerialRemainder(5, bits, 4, 0x1D);  // x^4 + x^3 + x^2 + 1
}

inline uint8_t SerialCRC6(const std::vector<int>& bits24) {
  std::vector<int> bits = bits24;
  bits.insert(bits.end(), 6, 0);
  return BitSerialRemainder(0x15, bits, 6, 0x59);  // x^6 + x^4 + x^3 + 1
}

struct TSENTTestLine {
  double SamplesPerTick = 30;  // 3 µs ticks at 10 MS/s
  double Delta = 1e-7;
  int64_t Position = 100;  // the falling edge the next pulse starts at
  std::vector<uint64_t> Lengths;
  std::vector<int64_t> Ends;

  int64_t Pulse(double ticks) {
    const auto length = uint64_t(std::llround(ticks * SamplesPerTick));
    Position += int64_t(length);
    Lengths.push_back(length);
    Ends.push_back(Position);
    return Position;
  }
  // One frame; the begin of its calibration pulse and the last sample of its CRC nibble.
  TSection64 Frame(uint8_t status, const std::vector<uint8_t>& data, bool legacy = false, double pause = 0,
                   double scale = 1) {
    TSection64 section{Position, 0};
    Pulse(56 * scale);
    Pulse((12 + status) * scale);
    for (uint8_t d : data) Pulse((12 + d) * scale);
    section.nEnd = Pulse((12 + SerialCRC4(data, legacy)) * scale) - 1;
    if (pause > 0) Pulse(pause * scale);
    return section;
  }
  TKXDataPtr Data(uint32_t flags = kDataFinal | kDataContinuous) const {
    const TKXDataPtr ends = CustomOf(ArrayOf(vtIndex64, Ends), LinearBase(0, Delta), flags);
    return CustomOf(ArrayOf(vtUInt64, Lengths), ends, flags);
  }
};
