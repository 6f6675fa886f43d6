#include "buselements/datagrid/source_key.h"

#include "core/iff/kx_crc.h"

uint32_t SourceKey(uint64_t sourceId) {
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(sourceId >> (8 * i));
  return UpdateCRC32(0xFFFFFFFF, bytes, 8, kCRC32PolynomialMPEG2);
}
