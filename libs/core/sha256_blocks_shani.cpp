// SPDX-License-Identifier: GPL-3.0-or-later
// SHA-256 compression with the processor's SHA extensions (four rounds per
// instruction pair); chosen at run time where the processor has them.
#include <immintrin.h>

#include "sha256_blocks.h"

namespace korvex::core {

// Gives the same result as the generic form but keeps the state in two registers, reordered on
// entry and restored on exit. Neither state nor data needs alignment.
__attribute__((target("sha,sse4.1,ssse3"))) void sha256_blocks_shani(uint32_t* state, const uint8_t* data,
                                                                     size_t blocks) {
  const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);

  // The instructions keep the words as ABEF and CDGH.
  const __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
  const __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

  for (; blocks > 0; --blocks, data += 64) {
    const __m128i abef_start = abef;
    const __m128i cdgh_start = cdgh;
    __m128i w[4];  // the last sixteen schedule words, four per register
#pragma GCC unroll 16
    for (int group = 0; group < 16; ++group) {
      // The array is a ring: this slot holds the words from sixteen rounds ago, which the new four
      // replace.
      __m128i& words = w[group % 4];
      if (group < 4) {
        words = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * group)), byte_swap);
      } else {
        const __m128i& previous = w[(group + 3) % 4];
        // For group 4 this adds w[0..3], the small sigma of w[1..4] and, from the alignr,
        // w[9..12].
        const __m128i sum = _mm_add_epi32(_mm_sha256msg1_epu32(words, w[(group + 1) % 4]),
                                          _mm_alignr_epi8(previous, w[(group + 2) % 4], 4));
        // Adds the big-lag term from w[t - 2]; the last two words need the first two made by this
        // same instruction.
        words = _mm_sha256msg2_epu32(sum, previous);
      }
      __m128i input =
          _mm_add_epi32(words, _mm_load_si128(reinterpret_cast<const __m128i*>(kSha256RoundConstants + 4 * group)));
      // Two rounds use the low two inputs. The result is the new ABEF, and the old ABEF serves as
      // CDGH, so the variables swap roles and the second call swaps them back.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, input);
      // Brings the upper two inputs down for the next two rounds.
      input = _mm_shuffle_epi32(input, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, input);
    }
    abef = _mm_add_epi32(abef, abef_start);
    cdgh = _mm_add_epi32(cdgh, cdgh_start);
  }

  // Undoes the entry order, so that state again holds a to d, then e to h.
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

}  // namespace korvex::core
