#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A non-reflected CRC of any width from 1 to 64 bits, without final XOR, over a bit string that
// may end inside a byte; and the three CRCs of the FlexRay protocol, shared by the decoders.

#include <array>
#include <cstdint>

class TCRC {
 public:
  // Widths of 0 or above 64 raise "TCRC.Create CrcSize not supported".
  TCRC(uint64_t ACrcPolynomial, int32_t ACrcSize, uint64_t ACrcInit);

  // ABufferBitCount bits when not 0, else ABufferLength whole bytes; most significant bit first.
  uint64_t Calculate(const uint8_t* ABuffer, int64_t ABufferLength, int64_t ABufferBitCount = 0) const;
  // The low ABitCount bits (at most 32) of ABits, the highest of them first.
  uint64_t Calculate(uint32_t ABits, int32_t ABitCount) const;

  int32_t CrcSize() const { return FCrcSize; }

 private:
  uint64_t BitStep(uint64_t reg, bool bit, uint64_t mask) const;
  uint64_t CalculateBitwise(const uint8_t* ABuffer, int64_t ABitCount) const;

  uint64_t FCrcPolynomial;
  int32_t FCrcSize;
  uint64_t FCrcInit;
  uint64_t FCrcRegMask = 0;
  std::array<uint64_t, 256> FCrcLookUp{};
};

// Header CRC over the 20 header bits right-aligned in ABits.
const TCRC& FlexRayHeaderCRC();
const TCRC& FlexRayFrameCRCChannelA();
const TCRC& FlexRayFrameCRCChannelB();
