// SPDX-License-Identifier: GPL-3.0-or-later
// AVX2 split of a 2-channel u8 stream, 64 samples per block.
#include <immintrin.h>

#include "deinterleave_levels.h"

namespace korvex::m {
namespace {

inline void store(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

}  // namespace

int64_t deinterleave2_u8_avx2(const uint8_t* src, int64_t frames, uint8_t* const* channels) {
  // Within each 128-bit lane: the even bytes to the low half, the odd bytes to the high half.
  const __m256i split = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 0, 2, 4, 6, 8, 10, 12,
                                         14, 1, 3, 5, 7, 9, 11, 13, 15);
  int64_t k = 0;
  for (; k + 32 <= frames; k += 32) {
    const auto* block = reinterpret_cast<const __m256i*>(src + 2 * k);
    // Quadwords after the shuffle: even 0-7, odd 0-7, even 8-15, odd 8-15; reorder to evens then odds.
    const __m256i a = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(_mm256_loadu_si256(block), split), 0xD8);
    const __m256i b = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(_mm256_loadu_si256(block + 1), split), 0xD8);
    store(channels[0] + k, _mm256_permute2x128_si256(a, b, 0x20));
    store(channels[1] + k, _mm256_permute2x128_si256(a, b, 0x31));
  }
  return k;
}

}  // namespace korvex::m
