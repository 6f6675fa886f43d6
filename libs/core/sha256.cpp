/*
 * Computes the SHA-256 digest of one buffer in a single call. Whole blocks are compressed straight
 * from the input, then a padded tail of one or two blocks finishes the state, which is written out
 * big-endian.
 */
#include <cstring>

#include "cpu_features.h"
#include "libkorvex-core.h"
#include "sha256_blocks.h"

namespace korvex::core {
namespace {

constexpr uint32_t kInitialHash[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
constexpr size_t kBlockSize = 64;
constexpr size_t kLengthFieldSize = 8;

void store_be(uint64_t value, uint8_t* out, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, value >>= 8) out[i] = static_cast<uint8_t>(value);
}

Sha256Blocks choose_blocks() { return cpu_has_sha256_instructions() ? sha256_blocks_shani : sha256_blocks_generic; }

void sha256(const uint8_t* data, uint64_t length, uint8_t* digest) {
  // Chosen once, on the first call, since the SHA instructions may run only on a processor that
  // has them.
  static const Sha256Blocks compress = choose_blocks();
  uint32_t state[8];
  std::memcpy(state, kInitialHash, sizeof state);

  const uint64_t full_blocks = length / kBlockSize;
  compress(state, data, full_blocks);

  // The tail, the 1 bit, the zero fill and the bit length need one or two blocks.
  uint8_t tail[2 * kBlockSize] = {};
  const size_t rest = length % kBlockSize;
  if (rest > 0) std::memcpy(tail, data + full_blocks * kBlockSize, rest);
  tail[rest] = 0x80;
  // A rest of 55 fits one block (55 + 1 + 8 = 64); a rest of 56 needs 65 bytes and so a second
  // block.
  const size_t tail_blocks = rest + 1 + kLengthFieldSize <= kBlockSize ? 1 : 2;
  store_be(length * 8, tail + tail_blocks * kBlockSize - kLengthFieldSize, kLengthFieldSize);
  compress(state, tail, tail_blocks);

  for (int i = 0; i < 8; ++i) store_be(state[i], digest + 4 * i, 4);
}

}  // namespace
}  // namespace korvex::core

extern "C" void korvex_core_hash_sha256(const void* data, uint64_t length, uint8_t* digest) {
  // Bad arguments return silently with digest untouched.
  if (digest == nullptr || (data == nullptr && length > 0)) return;
  korvex::core::sha256(static_cast<const uint8_t*>(data), length, digest);
}
