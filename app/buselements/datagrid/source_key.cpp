#include "buselements/datagrid/source_key.h"

#include "core/iff/kx_crc.h"

#include <cstddef>

uint32_t SourceKey(uint64_t sourceId) {
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(sourceId >> (8 * i));
  return UpdateCRC32(0xFFFFFFFF, bytes, 8, kCRC32PolynomialMPEG2);
}

uint32_t TSourceKeyNumbers::KeyOf(uint64_t sourceId) {
  for (size_t i = 0; i < FIds.size(); ++i)
    if (FIds[i] == sourceId) return uint32_t(i + 1);
  FIds.push_back(sourceId);
  return uint32_t(FIds.size());
}
