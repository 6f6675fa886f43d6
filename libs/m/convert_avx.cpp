// SPDX-License-Identifier: GPL-3.0-or-later
// AVX conversions: 128-bit zero extension (AVX has no 256-bit integer
// widening), 256-bit floating-point arithmetic.
#include <immintrin.h>

#include <type_traits>

#include "convert_levels.h"
#include "convert_widen.h"

namespace korvex::m {
namespace {

// Handles eight samples for f32 and four for f64. Product and sum are rounded separately, as in
// the `false` form of the tail loop, so a sample's result does not depend on its position.
template <class S, class D>
inline void convert_vector(const S* src, D* dst, D gain, D offset) {
  if constexpr (std::is_same_v<D, float>) {
    // The high half is the first argument, so samples 4 to 7 are named before samples 0 to 3.
    const __m256i wide = _mm256_set_m128i(load_widened_epi32<S, 4>(src + 4), load_widened_epi32<S, 4>(src));
    const __m256 v = _mm256_cvtepi32_ps(wide);
    _mm256_storeu_ps(dst, _mm256_add_ps(_mm256_mul_ps(v, _mm256_set1_ps(gain)), _mm256_set1_ps(offset)));
  } else {
    const __m256d v = _mm256_cvtepi32_pd(load_widened_epi32<S, 4>(src));
    _mm256_storeu_pd(dst, _mm256_add_pd(_mm256_mul_pd(v, _mm256_set1_pd(gain)), _mm256_set1_pd(offset)));
  }
}

}  // namespace

template <class S, class D>
void convert_avx(const S* src, D* dst, uint64_t n, D gain, D offset) {
  constexpr uint64_t lanes = 32 / sizeof(D);
  uint64_t i = 0;
  // With n = 19 and f32 output, blocks start at 0 and 8; i ends at 16 and three samples remain.
  for (; i + lanes <= n; i += lanes) convert_vector(src + i, dst + i, gain, offset);
  convert_one_by_one<false>(src + i, dst + i, n - i, gain, offset);
}

KORVEX_M_INSTANTIATE_CONVERT_LEVEL(convert_avx)

}  // namespace korvex::m
