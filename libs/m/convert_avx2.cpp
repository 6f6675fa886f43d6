// SPDX-License-Identifier: GPL-3.0-or-later
// AVX2 conversions: 256-bit zero extension, every element one fused
// multiply-add.
#include <immintrin.h>

#include <type_traits>

#include "convert_levels.h"
#include "convert_widen.h"

namespace korvex::m {
namespace {

// Reads exactly eight samples, 8 bytes of u8 or 16 bytes of u16, so a block never touches input
// past the samples it converts.
template <class S>
inline __m256i load_widened_8(const S* src) {
  if constexpr (sizeof(S) == 1) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src)));
  } else {
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
  }
}

template <class S, class D>
inline void convert_vector(const S* src, D* dst, D gain, D offset) {
  if constexpr (std::is_same_v<D, float>) {
    const __m256 v = _mm256_cvtepi32_ps(load_widened_8(src));
    _mm256_storeu_ps(dst, _mm256_fmadd_ps(v, _mm256_set1_ps(gain), _mm256_set1_ps(offset)));
  } else {
    // Four doubles fill the register, so the 128-bit loader already supplies enough 32-bit lanes.
    const __m256d v = _mm256_cvtepi32_pd(load_widened_epi32<S, 4>(src));
    _mm256_storeu_pd(dst, _mm256_fmadd_pd(v, _mm256_set1_pd(gain), _mm256_set1_pd(offset)));
  }
}

}  // namespace

template <class S, class D>
void convert_avx2(const S* src, D* dst, uint64_t n, D gain, D offset) {
  constexpr uint64_t lanes = 32 / sizeof(D);
  uint64_t i = 0;
  for (; i + lanes <= n; i += lanes) convert_vector(src + i, dst + i, gain, offset);
  // The tail has to be fused like the blocks. With two roundings, one of the last n % lanes
  // samples could differ in its final bit from an equal sample converted inside a block.
  convert_one_by_one<true>(src + i, dst + i, n - i, gain, offset);
}

KORVEX_M_INSTANTIATE_CONVERT_LEVEL(convert_avx2)

}  // namespace korvex::m
