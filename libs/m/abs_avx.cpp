#include <immintrin.h>

#include <cstring>

#include "abs.h"
#include "elementwise.h"

namespace korvex::m {
namespace {

// Scalar tail with the same bit operation as the vector body.
template <class Bits, class T>
void clear_sign_bits(const T* src, T* dst, uint64_t begin, uint64_t end) {
  constexpr Bits kMagnitude = ~Bits{0} >> 1;
  for (uint64_t i = begin; i < end; ++i) {
    Bits bits;
    std::memcpy(&bits, src + i, sizeof bits);
    bits &= kMagnitude;
    std::memcpy(dst + i, &bits, sizeof bits);
  }
}

}  // namespace

void abs_avx(const float* src, float* dst, uint64_t count) {
  uint64_t i = 0;
  if (!output_trails_input(src, dst, 64)) {
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    for (; i + 16 <= count; i += 16) {
      const __m256 a = _mm256_loadu_ps(src + i);
      const __m256 b = _mm256_loadu_ps(src + i + 8);
      _mm256_storeu_ps(dst + i, _mm256_and_ps(a, magnitude));
      _mm256_storeu_ps(dst + i + 8, _mm256_and_ps(b, magnitude));
    }
  }
  clear_sign_bits<uint32_t>(src, dst, i, count);
}

void abs_avx(const double* src, double* dst, uint64_t count) {
  uint64_t i = 0;
  if (!output_trails_input(src, dst, 64)) {
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    for (; i + 8 <= count; i += 8) {
      const __m256d a = _mm256_loadu_pd(src + i);
      const __m256d b = _mm256_loadu_pd(src + i + 4);
      _mm256_storeu_pd(dst + i, _mm256_and_pd(a, magnitude));
      _mm256_storeu_pd(dst + i + 4, _mm256_and_pd(b, magnitude));
    }
  }
  clear_sign_bits<uint64_t>(src, dst, i, count);
}

}  // namespace korvex::m
