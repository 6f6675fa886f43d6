/*
 * Runs a CRC over memory or a stream one byte at a time, using a table that is rebuilt when a call
 * asks for another polynomial than the last one. The running value goes in and comes out, so data
 * may be split into blocks at any point with the same result.
 */
#include "core/iff/kx_crc.h"

#include <algorithm>
#include <array>

#include "core/routines/stream_types.h"

namespace {

constexpr std::array<uint32_t, 2> kPolynomials{0u, 0x04C11DB7u};

// Process-wide and unlocked: every caller passes index 1, so the table is built once.
std::array<uint32_t, 256> gTable{};
// Index 0 fits the zeroed table above: with polynomial 0 each entry is shifted out to 0, so no
// build is needed for it.
uint8_t gTableIndex = 0;

void BuildCRC32Table(uint8_t index) {
  const uint32_t polynomial = kPolynomials[index];
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ polynomial : r << 1;
    gTable[i] = r;
  }
  gTableIndex = index;
}

}  // namespace

uint32_t UpdateCRC32(uint32_t CRC, const void* Data, int64_t Length, uint8_t PolynomialIndex) {
  const uint8_t index = PolynomialIndex == 0 ? 0 : 1;
  if (index != gTableIndex) BuildCRC32Table(index);
  const auto* bytes = static_cast<const uint8_t*>(Data);
  for (int64_t i = 0; i < Length; ++i) CRC = (CRC << 8) ^ gTable[(CRC >> 24) ^ bytes[i]];
  return CRC;
}

uint32_t StreamCRC32(uint32_t CRC, TStream& Stream, int64_t Count, uint8_t PolynomialIndex) {
  std::array<uint8_t, 32768> buffer;
  while (Count > 0) {
    const int64_t n = std::min<int64_t>(Count, buffer.size());
    // Bytes the stream did not deliver count as zeros, as before.
    buffer.fill(0);
    Stream.Read(buffer.data(), n);
    CRC = UpdateCRC32(CRC, buffer.data(), n, PolynomialIndex);
    Count -= n;
  }
  return CRC;
}
