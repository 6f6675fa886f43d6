/*
 * Folds a buffer into a 32-bit checksum byte by byte, with a table computed at compile time
 * replacing eight shift steps per byte.
 */
#include "devicemodel/crc32_mpeg2.h"

#include <array>

namespace korvex::hw {
namespace {

// Built at compile time, so concurrent first calls find it ready.
constexpr std::array<uint32_t, 256> makeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t crc = i << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    table[i] = crc;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = makeTable();

}  // namespace

uint32_t crc32Mpeg2(const void* data, uint64_t length) {
  uint32_t crc = 0xFFFFFFFFu;
  // Null gives the same result as zero length: the start value.
  if (data == nullptr) return crc;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Both index operands are at most 255, so the lookup stays inside the table.
  for (uint64_t i = 0; i < length; ++i) crc = (crc << 8) ^ kTable[(crc >> 24) ^ bytes[i]];
  return crc;
}

}  // namespace korvex::hw
