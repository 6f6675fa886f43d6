#include <immintrin.h>

#include "elementwise.h"
#include "intops_shr_clip.h"

namespace korvex::m {
namespace {

// AVX2 has no byte shift: shift 16-bit lanes and drop the bits that crossed
// into the lower byte. A shift of 8 leaves a zero mask.
struct U8Lanes {
  using T = uint8_t;
  __m256i byte_mask;
  explicit U8Lanes(unsigned shift) : byte_mask(_mm256_set1_epi8(static_cast<char>(0xFFu >> shift))) {}
  __m256i shr(__m256i v, __m128i count) const { return _mm256_and_si256(_mm256_srl_epi16(v, count), byte_mask); }
  static __m256i splat(T x) { return _mm256_set1_epi8(static_cast<char>(x)); }
  static __m256i min(__m256i a, __m256i b) { return _mm256_min_epu8(a, b); }
  static __m256i max(__m256i a, __m256i b) { return _mm256_max_epu8(a, b); }
  static __m256i eq(__m256i a, __m256i b) { return _mm256_cmpeq_epi8(a, b); }
};

// A 16-bit shift by 16 already gives 0.
struct U16Lanes {
  using T = uint16_t;
  explicit U16Lanes(unsigned) {}
  static __m256i shr(__m256i v, __m128i count) { return _mm256_srl_epi16(v, count); }
  static __m256i splat(T x) { return _mm256_set1_epi16(static_cast<short>(x)); }
  static __m256i min(__m256i a, __m256i b) { return _mm256_min_epu16(a, b); }
  static __m256i max(__m256i a, __m256i b) { return _mm256_max_epu16(a, b); }
  static __m256i eq(__m256i a, __m256i b) { return _mm256_cmpeq_epi16(a, b); }
};

template <class Lanes, class T = typename Lanes::T>
void shr_clip(const T* src, T* dst, uint64_t count, unsigned shift, T low, T high) {
  constexpr uint64_t kStep = 32 / sizeof(T);
  uint64_t i = 0;
  if (!output_trails_input(src, dst, 32)) {
    const Lanes lanes(shift);
    const __m128i shift_count = _mm_cvtsi32_si128(static_cast<int>(shift));
    const __m256i lo = Lanes::splat(low);
    const __m256i hi = Lanes::splat(high);
    for (; i + kStep <= count; i += kStep) {
      const __m256i x = lanes.shr(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), shift_count);
      // High is tested first: lanes not above high take max(x, low), the others high.
      const __m256i not_above = Lanes::eq(Lanes::min(x, hi), x);
      const __m256i r = _mm256_blendv_epi8(hi, Lanes::max(x, lo), not_above);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), r);
    }
  }
  shr_clip_generic(src + i, dst + i, count - i, shift, low, high);
}

}  // namespace

void shr_clip_avx2(const uint8_t* src, uint8_t* dst, uint64_t count, unsigned shift, uint8_t low, uint8_t high) {
  shr_clip<U8Lanes>(src, dst, count, shift, low, high);
}
void shr_clip_avx2(const uint16_t* src, uint16_t* dst, uint64_t count, unsigned shift, uint16_t low, uint16_t high) {
  shr_clip<U16Lanes>(src, dst, count, shift, low, high);
}

}  // namespace korvex::m
