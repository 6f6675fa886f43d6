/*
 * Computes src * gain + offset for float and double, fusing multiply and add in the vector and
 * scalar parts alike. A loop of two 256-bit vectors runs while 64 bytes of input remain, and a
 * scalar loop finishes from the index it reached. When output_trails_input returns true the vector
 * loop is skipped and the scalar loop does the whole call, element by element in ascending order.
 */
#include <immintrin.h>

#include "elementwise.h"
#include "gain_offset.h"

namespace korvex::m {

// The tail uses the scalar fused form too, so every element of a call is
// rounded once.
void mulc_addc_avx2(const float* src, float* dst, uint64_t count, float gain, float offset) {
  const __m256 g = _mm256_set1_ps(gain);
  const __m256 o = _mm256_set1_ps(offset);
  uint64_t i = 0;
  if (!output_trails_input(src, dst, 64)) {
    for (; i + 16 <= count; i += 16) {
      // Both halves are loaded before either is stored, so the first store cannot change the
      // second half's input.
      const __m256 a = _mm256_loadu_ps(src + i);
      const __m256 b = _mm256_loadu_ps(src + i + 8);
      _mm256_storeu_ps(dst + i, _mm256_fmadd_ps(a, g, o));
      _mm256_storeu_ps(dst + i + 8, _mm256_fmadd_ps(b, g, o));
    }
  }
  const __m128 g1 = _mm256_castps256_ps128(g);
  const __m128 o1 = _mm256_castps256_ps128(o);
  for (; i < count; ++i) dst[i] = _mm_cvtss_f32(_mm_fmadd_ss(_mm_set_ss(src[i]), g1, o1));
}

void mulc_addc_avx2(const double* src, double* dst, uint64_t count, double gain, double offset) {
  const __m256d g = _mm256_set1_pd(gain);
  const __m256d o = _mm256_set1_pd(offset);
  uint64_t i = 0;
  if (!output_trails_input(src, dst, 64)) {
    for (; i + 8 <= count; i += 8) {
      const __m256d a = _mm256_loadu_pd(src + i);
      const __m256d b = _mm256_loadu_pd(src + i + 4);
      _mm256_storeu_pd(dst + i, _mm256_fmadd_pd(a, g, o));
      _mm256_storeu_pd(dst + i + 4, _mm256_fmadd_pd(b, g, o));
    }
  }
  const __m128d g1 = _mm256_castpd256_pd128(g);
  const __m128d o1 = _mm256_castpd256_pd128(o);
  for (; i < count; ++i) dst[i] = _mm_cvtsd_f64(_mm_fmadd_sd(_mm_set_sd(src[i]), g1, o1));
}

}  // namespace korvex::m
