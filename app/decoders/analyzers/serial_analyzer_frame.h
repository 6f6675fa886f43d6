#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The bits of one captured serial frame, bit 0 (the start bit) first; at most 16 are held.

#include <cstdint>

class TSerialAnalyzerFrame {
 public:
  void AddBit(bool b) {
    if (FBitCount >= 16) return;
    if (b) FData |= static_cast<uint16_t>(1u << (15 - FBitCount));
    ++FBitCount;
  }
  void Clear() {
    FData = 0;
    FBitCount = 0;
  }
  uint8_t GetBit(int pos) const { return pos >= 0 && pos <= 15 ? (FData >> (15 - pos)) & 1 : 0; }
  // The data bits after the start bit as a byte, least significant first.
  uint8_t GetData(int len) const {
    if (len > 8) return 0;
    uint8_t b = 0;
    for (int a = 0; a < len; ++a) b |= static_cast<uint8_t>(GetBit(1 + a) << a);
    return b;
  }
  int BitCount() const { return FBitCount; }

  double Time = 0;  // seconds

 private:
  uint16_t FData = 0;
  uint8_t FBitCount = 0;
};
