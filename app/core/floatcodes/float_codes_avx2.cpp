// SPDX-License-Identifier: GPL-3.0-or-later
// Float samples into codes, four doubles to a vector. An exact scale and codes of 32 bits take the
// shared loop; other codes of 8 and 16 bits, sixteen samples a step, check their products and
// take their rounded positions from the bits of one sum, instead of a rounding and a conversion
// instruction per vector, which were most of the work.

#include <immintrin.h>

#include "core/floatcodes/float_codes_vector.h"

namespace {

// Adding 2^32 + 1/2 to a position p in [0, 2^16] leaves floor(p + 1/2) in the sum's mantissa
// above its 20 lowest bits, and p + 1/2 rounded to 2^-20 in them: a sum without a fraction is a
// product within 2^-21 of a half step, which the generic form may round otherwise, and its
// sixteen samples are divided as the generic form does. Else floor(p + 1/2) is the rounded
// position, halves being no concern.
constexpr int kFractionBits = 20;
constexpr double kPositionBias = 0x1p32 + 0.5;
constexpr int64_t kStep = 16;
constexpr int kVectors = kStep / 4;
constexpr int64_t kCacheLine = 64;

class TAvx2Grid {
 public:
  explicit TAvx2Grid(const TFloatCodeGrid& g)
      : FLo(_mm256_set1_pd(g.Lo)),
        FHi(_mm256_set1_pd(g.Hi)),
        FMin(_mm256_set1_pd(g.Min)),
        FScale(_mm256_set1_pd(g.Scale)),
        FLevels(_mm256_set1_pd(g.Levels)),
        FRange(_mm256_set1_pd(g.Range)),
        FShiftMiddle(_mm256_set1_pd(0x1p52 + g.Levels / 2)),
        FHighest(_mm256_set1_pd(g.Levels / 2 - 1)),
        FNearHalf(_mm256_set1_pd(NearHalfStep(g))) {}

  // The rounded positions of eight samples.
  template <class F, class U, bool Exact>
  void Positions8(const uint8_t* src, __m128i& c0, __m128i& c1) const {
    const __m256d p0 = Position<F>(src), p1 = Position<F>(src + 4 * sizeof(F));
    __m256d q0 = _mm256_mul_pd(p0, FScale), q1 = _mm256_mul_pd(p1, FScale);
    if constexpr (!Exact) {
      const __m256d off = _mm256_max_pd(OffInteger(q0), OffInteger(q1));
      if (_mm256_movemask_pd(_mm256_cmp_pd(off, FNearHalf, _CMP_GT_OQ))) {
        q0 = _mm256_div_pd(_mm256_mul_pd(p0, FLevels), FRange);
        q1 = _mm256_div_pd(_mm256_mul_pd(p1, FLevels), FRange);
      }
    }
    c0 = Rounded<U>(q0);
    c1 = Rounded<U>(q1);
  }

  // The biased sums of sixteen samples' positions, four to a vector.
  template <class F>
  void Sums16(const uint8_t* src, __m256i (&sums)[kVectors]) const {
    __m256d p[kVectors];
    for (int j = 0; j < kVectors; ++j) {
      p[j] = Position<F>(src + 4 * j * sizeof(F));
      sums[j] = _mm256_castpd_si256(_mm256_add_pd(_mm256_mul_pd(p[j], FScale), FBias));
    }
    __m256i fractions = _mm256_and_si256(sums[0], FFractionBits);
    for (int j = 1; j < kVectors; ++j)
      fractions = _mm256_min_epu32(fractions, _mm256_and_si256(sums[j], FFractionBits));
    if (!_mm256_testz_si256(_mm256_cmpeq_epi32(fractions, _mm256_setzero_si256()), FAllBits))
      for (int j = 0; j < kVectors; ++j) {
        const __m256d exact = _mm256_div_pd(_mm256_mul_pd(p[j], FLevels), FRange);
        sums[j] = _mm256_castpd_si256(_mm256_add_pd(_mm256_round_pd(exact, _MM_FROUND_TO_NEAREST_INT), FBias));
      }
  }

 private:
  // Four samples limited as the generic form limits them, counted from Min.
  template <class F>
  __m256d Position(const uint8_t* src) const {
    __m256d v;
    if constexpr (sizeof(F) == 4)
      v = _mm256_cvtps_pd(_mm_loadu_ps(reinterpret_cast<const float*>(src)));
    else
      v = _mm256_loadu_pd(reinterpret_cast<const double*>(src));
    // max(a, b) is a > b ? a : b: NaN becomes Lo.
    return _mm256_sub_pd(_mm256_min_pd(_mm256_max_pd(v, FLo), FHi), FMin);
  }
  __m256d OffInteger(__m256d q) const {
    return _mm256_and_pd(_mm256_sub_pd(q, _mm256_round_pd(q, _MM_FROUND_TO_NEAREST_INT)), FNoSign);
  }
  template <class U>
  __m128i Rounded(__m256d q) const {
    if constexpr (sizeof(U) == 4) {
      // Adding 2^52 rounds to an integer, halves to even; less the middle it fits 32 bits.
      const __m256d x = _mm256_sub_pd(_mm256_add_pd(q, FShift), FShiftMiddle);
      return _mm256_cvttpd_epi32(_mm256_min_pd(x, FHighest));
    }
    return _mm256_cvtpd_epi32(q);
  }

  __m256d FLo, FHi, FMin, FScale, FLevels, FRange;
  const __m256d FShift = _mm256_set1_pd(0x1p52);
  __m256d FShiftMiddle, FHighest, FNearHalf;
  const __m256d FNoSign = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  const __m256d FBias = _mm256_set1_pd(kPositionBias);
  // A sum's fraction bits, and in the other half the top of its exponent, which is never 0.
  const __m256i FFractionBits = _mm256_set1_epi64x(int64_t(0xFFFFFFFF00000000u | ((1u << kFractionBits) - 1)));
  const __m256i FAllBits = _mm256_set1_epi32(-1);
};

// The rounded positions of sixteen sums as words in sample order, saturated to 0 .. 65535.
__m256i PositionWords(const __m256i (&sums)[kVectors]) {
  // A sum's rounded position moves into the low word of its even vector's lanes and into the high
  // word of its odd vector's, so that one blend holds eight; packing interleaves them as
  // 0 4 1 5 8 12 9 13 | 2 6 3 7 10 14 11 15, which two shuffles put in order.
  const __m256i a = _mm256_blend_epi32(_mm256_srli_epi64(sums[0], kFractionBits),
                                       _mm256_slli_epi64(sums[1], 32 - kFractionBits), 0xAA);
  const __m256i b = _mm256_blend_epi32(_mm256_srli_epi64(sums[2], kFractionBits),
                                       _mm256_slli_epi64(sums[3], 32 - kFractionBits), 0xAA);
  const __m256i inOrder = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15,  //
                                           0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
  return _mm256_shuffle_epi8(_mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8), inOrder);
}

template <class F, class U>
void FloatsToNarrowCodes(const uint8_t* src, uint8_t* dst, int64_t count, const TFloatCodeGrid& grid) {
  const TAvx2Grid g(grid);
  const uint32_t flip = grid.Flip ^ uint32_t(grid.Levels / 2);
  const __m256i flipWords = _mm256_set1_epi16(int16_t(flip));
  const __m128i flipBytes = _mm_set1_epi8(int8_t(flip));
  constexpr int64_t in = sizeof(F), out = sizeof(U);
  int64_t i = 0;
  // Sixteen samples are read before their codes are written, so a buffer converted in place is safe.
  for (; i + kStep <= count; i += kStep) {
    for (int64_t line = 0; line < kStep * in; line += kCacheLine)
      _mm_prefetch(reinterpret_cast<const char*>(src + i * in) + kPrefetchBytes + line, _MM_HINT_T0);
    __m256i sums[kVectors];
    g.template Sums16<F>(src + i * in, sums);
    const __m256i words = PositionWords(sums);
    if constexpr (sizeof(U) == 2) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i * out), _mm256_xor_si256(words, flipWords));
    } else {
      const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * out), _mm_xor_si128(bytes, flipBytes));
    }
  }
  FloatsToCodesGeneric<F, U>(src + i * in, dst + i * out, count - i, grid);
}

}  // namespace

template <class F, class U>
void FloatsToCodesAvx2(const uint8_t* src, uint8_t* dst, int64_t count, const TFloatCodeGrid& grid) {
  if constexpr (sizeof(U) < 4) {
    if (!grid.ExactScale) return FloatsToNarrowCodes<F, U>(src, dst, count, grid);
  }
  FloatsToCodesVector<F, U, TAvx2Grid>(src, dst, count, grid);
}

LUMETRA_INSTANTIATE_FLOAT_CODES(FloatsToCodesAvx2)
