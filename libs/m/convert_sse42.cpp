// SPDX-License-Identifier: GPL-3.0-or-later
// SSE4.2 conversions: 128-bit zero extension and 128-bit arithmetic.
#include <immintrin.h>

#include <type_traits>

#include "convert_levels.h"
#include "convert_widen.h"

namespace korvex::m {
namespace {

template <class S, class D>
inline void convert_vector(const S* src, D* dst, D gain, D offset) {
  if constexpr (std::is_same_v<D, float>) {
    // Zero-extended samples are at most 65535, so the signed conversion sees no negative value and
    // a float holds each one exactly.
    const __m128 v = _mm_cvtepi32_ps(load_widened_epi32<S, 4>(src));
    _mm_storeu_ps(dst, _mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(gain)), _mm_set1_ps(offset)));
  } else {
    // Two doubles fill the register, so two samples are loaded: 2 bytes of u8 or 4 of u16.
    const __m128d v = _mm_cvtepi32_pd(load_widened_epi32<S, 2>(src));
    _mm_storeu_pd(dst, _mm_add_pd(_mm_mul_pd(v, _mm_set1_pd(gain)), _mm_set1_pd(offset)));
  }
}

}  // namespace

template <class S, class D>
void convert_sse42(const S* src, D* dst, uint64_t n, D gain, D offset) {
  constexpr uint64_t lanes = 16 / sizeof(D);
  uint64_t i = 0;
  // For f64, n = 5 gives blocks at 0 and 2 and leaves one sample for the tail.
  for (; i + lanes <= n; i += lanes) convert_vector(src + i, dst + i, gain, offset);
  convert_one_by_one<false>(src + i, dst + i, n - i, gain, offset);
}

KORVEX_M_INSTANTIATE_CONVERT_LEVEL(convert_sse42)

}  // namespace korvex::m
