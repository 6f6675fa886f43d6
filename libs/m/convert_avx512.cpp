// SPDX-License-Identifier: GPL-3.0-or-later
// AVX-512 conversions. Whole blocks of 16 u8 or 8 u16 samples use a separate
// multiply and add; the samples after the last whole block are fused, and
// callers compare results across levels, so that split must stay as it is.
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's AVX-512 widening intrinsics start from an undefined register and
// trip its own maybe-uninitialized check.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// This file is compiled with FMA available; GCC would otherwise fuse the
// separate multiply and add of the whole blocks (clang keeps the build's
// -ffp-contract=off).
#pragma GCC optimize("fp-contract=off")
#endif
#include <immintrin.h>

#include <type_traits>

#include "convert_levels.h"

namespace korvex::m {
namespace {

template <class S, class D>
inline void convert_zmm(const S* src, D* dst, D gain, D offset) {
  if constexpr (std::is_same_v<D, float>) {
    __m512i wide;
    if constexpr (sizeof(S) == 1) {
      wide = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
    } else {
      wide = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src)));
    }
    const __m512 v = _mm512_cvtepi32_ps(wide);
    _mm512_storeu_ps(dst, _mm512_add_ps(_mm512_mul_ps(v, _mm512_set1_ps(gain)), _mm512_set1_ps(offset)));
  } else {
    __m256i wide;
    if constexpr (sizeof(S) == 1) {
      wide = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src)));
    } else {
      wide = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
    }
    const __m512d v = _mm512_cvtepi32_pd(wide);
    _mm512_storeu_pd(dst, _mm512_add_pd(_mm512_mul_pd(v, _mm512_set1_pd(gain)), _mm512_set1_pd(offset)));
  }
}

// Eight u16 samples to f32: the one block a 16-lane register cannot cover.
inline void convert_ymm(const uint16_t* src, float* dst, float gain, float offset) {
  const __m256 v = _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src))));
  _mm256_storeu_ps(dst, _mm256_add_ps(_mm256_mul_ps(v, _mm256_set1_ps(gain)), _mm256_set1_ps(offset)));
}

}  // namespace

template <class S, class D>
void convert_avx512(const S* src, D* dst, uint64_t n, D gain, D offset) {
  constexpr uint64_t block = sizeof(S) == 1 ? 16 : 8;
  constexpr uint64_t lanes = 64 / sizeof(D);
  const uint64_t unfused = n - n % block;
  uint64_t i = 0;
  for (; i + lanes <= unfused; i += lanes) convert_zmm(src + i, dst + i, gain, offset);
  if constexpr (std::is_same_v<S, uint16_t> && std::is_same_v<D, float>) {
    if (i < unfused) {
      convert_ymm(src + i, dst + i, gain, offset);
      i += 8;
    }
  }
  convert_one_by_one<true>(src + i, dst + i, n - i, gain, offset);
}

KORVEX_M_INSTANTIATE_CONVERT_LEVEL(convert_avx512)

}  // namespace korvex::m
