/*
 * Shifts the bits in order through a 15-bit register; no bits give 0.
 */
#include "decoders/can/can_crc.h"

uint16_t CanCrc15(const int16_t* ABits, int64_t ACount) {
  uint16_t crc = 0;
  for (int64_t i = 0; i < ACount; ++i) {
    const bool x = (ABits[i] != 0) != bool(crc & 0x4000);
    crc = uint16_t((crc << 1) & 0x7FFE);
    if (x) crc ^= 0x4599;
  }
  return crc;
}
