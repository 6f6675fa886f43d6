/*
 * Computes src * gain + offset for float and double with a separate multiply and add in 128-bit
 * steps. The scalar loop continues from the index the vector loop reached, and does the whole call
 * when output_trails_input returns true.
 */
#include <immintrin.h>

#include "elementwise.h"
#include "gain_offset.h"

namespace korvex::m {

void mulc_addc_sse42(const float* src, float* dst, uint64_t count, float gain, float offset) {
  uint64_t i = 0;
  if (!output_trails_input(src, dst, 16)) {
    const __m128 g = _mm_set1_ps(gain);
    const __m128 o = _mm_set1_ps(offset);
    for (; i + 4 <= count; i += 4) _mm_storeu_ps(dst + i, _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(src + i), g), o));
  }
  // With count = 7 the vector step covers elements 0 to 3 and this loop 4 to 6.
  for (; i < count; ++i) {
    const float product = src[i] * gain;
    dst[i] = product + offset;
  }
}

void mulc_addc_sse42(const double* src, double* dst, uint64_t count, double gain, double offset) {
  uint64_t i = 0;
  if (!output_trails_input(src, dst, 16)) {
    const __m128d g = _mm_set1_pd(gain);
    const __m128d o = _mm_set1_pd(offset);
    for (; i + 2 <= count; i += 2) _mm_storeu_pd(dst + i, _mm_add_pd(_mm_mul_pd(_mm_loadu_pd(src + i), g), o));
  }
  for (; i < count; ++i) {
    const double product = src[i] * gain;
    dst[i] = product + offset;
  }
}

}  // namespace korvex::m
