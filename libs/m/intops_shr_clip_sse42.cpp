#include <immintrin.h>

#include "elementwise.h"
#include "intops_shr_clip.h"

namespace korvex::m {
namespace {

// SSE has no byte shift: shift 16-bit lanes and drop the bits that crossed
// into the lower byte. A shift of 8 leaves a zero mask.
struct U8Lanes {
  using T = uint8_t;
  __m128i byte_mask;
  explicit U8Lanes(unsigned shift) : byte_mask(_mm_set1_epi8(static_cast<char>(0xFFu >> shift))) {}
  __m128i shr(__m128i v, __m128i count) const { return _mm_and_si128(_mm_srl_epi16(v, count), byte_mask); }
  static __m128i splat(T x) { return _mm_set1_epi8(static_cast<char>(x)); }
  static __m128i min(__m128i a, __m128i b) { return _mm_min_epu8(a, b); }
  static __m128i max(__m128i a, __m128i b) { return _mm_max_epu8(a, b); }
  static __m128i eq(__m128i a, __m128i b) { return _mm_cmpeq_epi8(a, b); }
};

// A 16-bit shift by 16 already gives 0.
struct U16Lanes {
  using T = uint16_t;
  explicit U16Lanes(unsigned) {}
  static __m128i shr(__m128i v, __m128i count) { return _mm_srl_epi16(v, count); }
  static __m128i splat(T x) { return _mm_set1_epi16(static_cast<short>(x)); }
  static __m128i min(__m128i a, __m128i b) { return _mm_min_epu16(a, b); }
  static __m128i max(__m128i a, __m128i b) { return _mm_max_epu16(a, b); }
  static __m128i eq(__m128i a, __m128i b) { return _mm_cmpeq_epi16(a, b); }
};

template <class Lanes, class T = typename Lanes::T>
void shr_clip(const T* src, T* dst, uint64_t count, unsigned shift, T low, T high) {
  constexpr uint64_t kStep = 16 / sizeof(T);
  uint64_t i = 0;
  if (!output_trails_input(src, dst, 16)) {
    const Lanes lanes(shift);
    const __m128i shift_count = _mm_cvtsi32_si128(static_cast<int>(shift));
    const __m128i lo = Lanes::splat(low);
    const __m128i hi = Lanes::splat(high);
    for (; i + kStep <= count; i += kStep) {
      const __m128i x = lanes.shr(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), shift_count);
      // High is tested first: lanes not above high take max(x, low), the others high.
      const __m128i not_above = Lanes::eq(Lanes::min(x, hi), x);
      const __m128i r = _mm_blendv_epi8(hi, Lanes::max(x, lo), not_above);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), r);
    }
  }
  shr_clip_generic(src + i, dst + i, count - i, shift, low, high);
}

}  // namespace

void shr_clip_sse42(const uint8_t* src, uint8_t* dst, uint64_t count, unsigned shift, uint8_t low, uint8_t high) {
  shr_clip<U8Lanes>(src, dst, count, shift, low, high);
}
void shr_clip_sse42(const uint16_t* src, uint16_t* dst, uint64_t count, unsigned shift, uint16_t low, uint16_t high) {
  shr_clip<U16Lanes>(src, dst, count, shift, low, high);
}

}  // namespace korvex::m
