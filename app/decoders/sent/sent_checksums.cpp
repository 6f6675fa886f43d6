/*
 * Computes the two checksums with one table lookup per group: the lookup multiplies the running
 * value by x^W, then the next group is XORed in.
 */
#include "decoders/sent/sent_checksums.h"

#include <array>

namespace {

// x times x^W modulo the generator, for every x of W bits.
template <int W>
constexpr std::array<uint8_t, (1 << W)> SENTShiftTable(uint32_t AGenerator) {
  std::array<uint8_t, (1 << W)> table{};
  for (uint32_t x = 0; x < (1u << W); ++x) {
    uint32_t v = x;
    for (int i = 0; i < W; ++i) {
      v <<= 1;
      // The generator includes bit W, so the XOR also clears the overflow: for W = 4 and x = 1 the
      // last shift gives 16, and 16 ^ 0x1D = 13.
      if (v & (1u << W)) v ^= AGenerator;
    }
    table[x] = uint8_t(v);
  }
  return table;
}

constexpr auto kSENTCRC4Table = SENTShiftTable<4>(0x1D);  // x^4 + x^3 + x^2 + 1
constexpr auto kSENTCRC6Table = SENTShiftTable<6>(0x59);  // x^6 + x^4 + x^3 + 1
static_assert(kSENTCRC4Table[1] == 13 && kSENTCRC4Table[15] == 5);

}  // namespace

uint8_t SENTCRC4(const uint8_t* ANibbles, int32_t ACount, bool ALegacy) {
  uint8_t c = 5;
  for (int32_t i = 0; i < ACount; ++i) c = uint8_t((ANibbles[i] & 0xF) ^ kSENTCRC4Table[c]);
  return ALegacy ? c : kSENTCRC4Table[c];
}

uint8_t SENTCRC6(const uint8_t* AGroups, int32_t ACount) {
  uint8_t c = 0x15;
  for (int32_t i = 0; i < ACount; ++i) c = uint8_t((AGroups[i] & 0x3F) ^ kSENTCRC6Table[c]);
  return kSENTCRC6Table[c];
}
