// SPDX-License-Identifier: GPL-3.0-or-later
// Float samples into codes, eight doubles to a vector and sixteen samples a step. The products
// are checked against the half steps as in the narrower forms, but the distances from the
// nearest integers take three instructions and one mask for sixteen samples, and the codes
// narrow to their width with saturation in one instruction: at half the instructions per sample
// of the AVX2 form the check costs about what reading the samples from memory costs.

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's AVX-512 narrowing and widening intrinsics start from an undefined register and trip
// its own maybe-uninitialized check.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

#include "core/floatcodes/float_codes_vector.h"

namespace {

constexpr int64_t kStep = 16;
constexpr int64_t kCacheLine = 64;
// vrangepd's choice: the operand of the larger magnitude (bits 1:0), its sign cleared (bits 3:2).
constexpr int kLargerMagnitude = 0b1011;

class TAvx512Grid {
 public:
  explicit TAvx512Grid(const TFloatCodeGrid& g)
      : FLo(_mm512_set1_pd(g.Lo)),
        FHi(_mm512_set1_pd(g.Hi)),
        FMin(_mm512_set1_pd(g.Min)),
        FScale(_mm512_set1_pd(g.Scale)),
        FLevels(_mm512_set1_pd(g.Levels)),
        FRange(_mm512_set1_pd(g.Range)),
        FShiftMiddle(_mm512_set1_pd(0x1p52 + g.Levels / 2)),
        FHighest(_mm512_set1_pd(g.Levels / 2 - 1)),
        FNearHalf(_mm512_set1_pd(NearHalfStep(g))) {}

  // The rounded positions of sixteen samples as 32-bit integers: positions 0 to Levels for
  // codes up to 16 bits, positions less the middle for 32-bit codes.
  template <class F, class U, bool Exact>
  __m512i Positions16(const uint8_t* src) const {
    const __m512d p0 = Position<F>(src), p1 = Position<F>(src + 8 * sizeof(F));
    __m512d q0 = _mm512_mul_pd(p0, FScale), q1 = _mm512_mul_pd(p1, FScale);
    if constexpr (!Exact) {
      // The distances from the nearest integers (vreducepd), the larger of each pair without its
      // sign (vrangepd).
      const __m512d off = _mm512_range_pd(_mm512_reduce_pd(q0, _MM_FROUND_TO_NEAREST_INT),
                                          _mm512_reduce_pd(q1, _MM_FROUND_TO_NEAREST_INT), kLargerMagnitude);
      if (_mm512_cmp_pd_mask(off, FNearHalf, _CMP_GT_OQ)) {
        q0 = _mm512_div_pd(_mm512_mul_pd(p0, FLevels), FRange);
        q1 = _mm512_div_pd(_mm512_mul_pd(p1, FLevels), FRange);
      }
    }
    return _mm512_inserti64x4(_mm512_castsi256_si512(Rounded<U>(q0)), Rounded<U>(q1), 1);
  }

 private:
  // Eight samples limited as the generic form limits them, counted from Min.
  template <class F>
  __m512d Position(const uint8_t* src) const {
    __m512d v;
    if constexpr (sizeof(F) == 4)
      v = _mm512_cvtps_pd(_mm256_loadu_ps(reinterpret_cast<const float*>(src)));
    else
      v = _mm512_loadu_pd(reinterpret_cast<const double*>(src));
    // max(a, b) is a > b ? a : b: NaN becomes Lo.
    return _mm512_sub_pd(_mm512_min_pd(_mm512_max_pd(v, FLo), FHi), FMin);
  }
  template <class U>
  __m256i Rounded(__m512d q) const {
    if constexpr (sizeof(U) == 4) {
      // Adding 2^52 rounds to an integer, halves to even; less the middle it fits 32 bits.
      const __m512d x = _mm512_sub_pd(_mm512_add_pd(q, FShift), FShiftMiddle);
      return _mm512_cvttpd_epi32(_mm512_min_pd(x, FHighest));
    }
    return _mm512_cvtpd_epi32(q);
  }

  __m512d FLo, FHi, FMin, FScale, FLevels, FRange;
  const __m512d FShift = _mm512_set1_pd(0x1p52);
  __m512d FShiftMiddle, FHighest, FNearHalf;
};

// Codes up to 16 bits narrow with unsigned saturation, which takes Levels to the highest code;
// the top bit is flipped for a signed code as in StoredFlip. The flip is made once: the stores
// may alias the grid, which the compiler would read again for every step.
template <class U>
class TCodeStore {
 public:
  explicit TCodeStore(const TFloatCodeGrid& g) : FFlip(Flip(g)) {}

  void Store(uint8_t* dst, __m512i positions) const {
    if constexpr (sizeof(U) == 4)
      _mm512_storeu_si512(dst, _mm512_xor_si512(positions, FFlip));
    else if constexpr (sizeof(U) == 2)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                          _mm256_xor_si256(_mm512_cvtusepi32_epi16(positions), _mm512_castsi512_si256(FFlip)));
    else
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                       _mm_xor_si128(_mm512_cvtusepi32_epi8(positions), _mm512_castsi512_si128(FFlip)));
  }

 private:
  static __m512i Flip(const TFloatCodeGrid& g) {
    if constexpr (sizeof(U) == 4) return _mm512_set1_epi32(int32_t(g.Flip));
    const uint32_t flip = g.Flip ^ uint32_t(g.Levels / 2);
    if constexpr (sizeof(U) == 2) return _mm512_set1_epi16(int16_t(flip));
    return _mm512_set1_epi8(int8_t(flip));
  }

  __m512i FFlip;  // the flip in every lane of the code's width
};

template <class F, class U, bool Exact>
void FloatsToCodes16(const uint8_t* src, uint8_t* dst, int64_t count, const TFloatCodeGrid& grid) {
  const TAvx512Grid g(grid);
  const TCodeStore<U> store(grid);
  constexpr int64_t in = sizeof(F), out = sizeof(U);
  int64_t i = 0;
  // Sixteen samples are read before their codes are written, so a buffer converted in place is safe.
  for (; i + kStep <= count; i += kStep) {
    for (int64_t line = 0; line < kStep * in; line += kCacheLine)
      _mm_prefetch(reinterpret_cast<const char*>(src + i * in) + kPrefetchBytes + line, _MM_HINT_T0);
    store.Store(dst + i * out, g.template Positions16<F, U, Exact>(src + i * in));
  }
  FloatsToCodesGeneric<F, U>(src + i * in, dst + i * out, count - i, grid);
}

}  // namespace

template <class F, class U>
void FloatsToCodesAvx512(const uint8_t* src, uint8_t* dst, int64_t count, const TFloatCodeGrid& grid) {
  if (grid.ExactScale)
    FloatsToCodes16<F, U, true>(src, dst, count, grid);
  else
    FloatsToCodes16<F, U, false>(src, dst, count, grid);
}

LUMETRA_INSTANTIATE_FLOAT_CODES(FloatsToCodesAvx512)
