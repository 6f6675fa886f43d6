/*
 * Feeds a bit string through a shift register of the CRC's width, most significant bit first, and
 * returns what the register holds at the end. The constructor fills a 256-entry table from BitStep
 * so that Calculate can take a whole byte per step; widths below 8 leave the table unused and go
 * bit by bit. The overload for a number packs its bits into bytes and calls the buffer one.
 */
#include "decoders/crc/kx_crcs.h"

#include "core/objects/exception.h"

namespace {

// A shift by 64 is undefined in C++, so the full width is a case of its own.
constexpr uint64_t WidthMask(int32_t width) { return width >= 64 ? ~uint64_t(0) : (uint64_t(1) << width) - 1; }

}  // namespace

TCRC::TCRC(uint64_t ACrcPolynomial, int32_t ACrcSize, uint64_t ACrcInit)
    : FCrcPolynomial(ACrcPolynomial), FCrcSize(ACrcSize), FCrcInit(ACrcInit) {
  if (ACrcSize < 1 || ACrcSize > 64) throw Exception(QStringLiteral("TCRC.Create CrcSize not supported"));
  if (ACrcSize < 8) return;
  FCrcRegMask = WidthMask(ACrcSize);
  for (uint32_t i = 0; i < 256; ++i) {
    uint64_t reg = 0;
    for (int b = 7; b >= 0; --b) reg = BitStep(reg, (i >> b) & 1, FCrcRegMask);
    FCrcLookUp[i] = reg;
  }
}

uint64_t TCRC::BitStep(uint64_t reg, bool bit, uint64_t mask) const {
  const bool top = (reg >> (FCrcSize - 1)) & 1;
  reg = (reg << 1) & mask;
  return bit != top ? reg ^ FCrcPolynomial : reg;
}

uint64_t TCRC::CalculateBitwise(const uint8_t* ABuffer, int64_t ABitCount) const {
  uint64_t reg = FCrcInit;
  const uint64_t mask = WidthMask(FCrcSize);
  for (int64_t i = 0; i < ABitCount; ++i) reg = BitStep(reg, (ABuffer[i >> 3] >> (7 - (i & 7))) & 1, mask);
  return reg;
}

uint64_t TCRC::Calculate(const uint8_t* ABuffer, int64_t ABufferLength, int64_t ABufferBitCount) const {
  if (FCrcSize < 8) return CalculateBitwise(ABuffer, ABufferBitCount != 0 ? ABufferBitCount : 8 * ABufferLength);
  const int64_t n = ABufferBitCount != 0 ? ABufferBitCount >> 3 : ABufferLength;
  const int32_t shift = FCrcSize - 8;
  uint64_t reg = FCrcInit;
  for (int64_t i = 0; i < n; ++i) reg = ((reg << 8) & FCrcRegMask) ^ FCrcLookUp[(ABuffer[i] ^ (reg >> shift)) & 0xFF];
  // Zero bits leave a zero register at zero, so the table entry of an r-bit value equals r single
  // steps: 20 bits take two whole bytes, then the top 4 bits of the third.
  if (const int32_t r = int32_t(ABufferBitCount & 7); r != 0)
    reg = ((reg << r) & FCrcRegMask) ^ FCrcLookUp[((ABuffer[n] >> (8 - r)) ^ (reg >> (FCrcSize - r))) & 0xFF];
  return reg;
}

uint64_t TCRC::Calculate(uint32_t ABits, int32_t ABitCount) const {
  if (ABitCount <= 0) return Calculate(nullptr, 0, 0);
  if (ABitCount > 32) ABitCount = 32;
  const uint64_t aligned = uint64_t(ABits & uint32_t(WidthMask(ABitCount))) << (64 - ABitCount);
  uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(aligned >> (56 - 8 * i));
  return Calculate(bytes, (ABitCount + 7) / 8, ABitCount);
}

const TCRC& FlexRayHeaderCRC() {
  static const TCRC crc(0x385, 11, 0x1A);
  return crc;
}

const TCRC& FlexRayFrameCRCChannelA() {
  static const TCRC crc(0x5D6DCB, 24, 0xFEDCBA);
  return crc;
}

const TCRC& FlexRayFrameCRCChannelB() {
  static const TCRC crc(0x5D6DCB, 24, 0xABCDEF);
  return crc;
}
