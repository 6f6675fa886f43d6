// SPDX-License-Identifier: GPL-3.0-or-later
// Float samples into codes, two doubles to a vector.

#include <smmintrin.h>

#include "core/floatcodes/float_codes_vector.h"

namespace {

class TSse42Grid {
 public:
  explicit TSse42Grid(const TFloatCodeGrid& g)
      : FLo(_mm_set1_pd(g.Lo)),
        FHi(_mm_set1_pd(g.Hi)),
        FMin(_mm_set1_pd(g.Min)),
        FScale(_mm_set1_pd(g.Scale)),
        FLevels(_mm_set1_pd(g.Levels)),
        FRange(_mm_set1_pd(g.Range)),
        FShiftMiddle(_mm_set1_pd(0x1p52 + g.Levels / 2)),
        FHighest(_mm_set1_pd(g.Levels / 2 - 1)),
        FNearHalf(_mm_set1_pd(NearHalfStep(g))) {}

  // The rounded positions of eight samples.
  template <class F, class U, bool Exact>
  void Positions8(const uint8_t* src, __m128i& c0, __m128i& c1) const {
    __m128d p[4], q[4];
    for (int j = 0; j < 4; ++j) {
      p[j] = Position<F>(src + 2 * j * sizeof(F));
      q[j] = _mm_mul_pd(p[j], FScale);
    }
    if constexpr (!Exact) {
      const __m128d off =
          _mm_max_pd(_mm_max_pd(OffInteger(q[0]), OffInteger(q[1])), _mm_max_pd(OffInteger(q[2]), OffInteger(q[3])));
      if (_mm_movemask_pd(_mm_cmpgt_pd(off, FNearHalf)))
        for (int j = 0; j < 4; ++j) q[j] = _mm_div_pd(_mm_mul_pd(p[j], FLevels), FRange);
    }
    c0 = _mm_unpacklo_epi64(Rounded<U>(q[0]), Rounded<U>(q[1]));
    c1 = _mm_unpacklo_epi64(Rounded<U>(q[2]), Rounded<U>(q[3]));
  }

 private:
  // Two samples limited as the generic form limits them, counted from Min.
  template <class F>
  __m128d Position(const uint8_t* src) const {
    __m128d v;
    if constexpr (sizeof(F) == 4)
      v = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src))));
    else
      v = _mm_loadu_pd(reinterpret_cast<const double*>(src));
    // max(a, b) is a > b ? a : b: NaN becomes Lo.
    return _mm_sub_pd(_mm_min_pd(_mm_max_pd(v, FLo), FHi), FMin);
  }
  __m128d OffInteger(__m128d q) const {
    return _mm_and_pd(_mm_sub_pd(q, _mm_round_pd(q, _MM_FROUND_TO_NEAREST_INT)), FNoSign);
  }
  template <class U>
  __m128i Rounded(__m128d q) const {
    if constexpr (sizeof(U) == 4) {
      // Adding 2^52 rounds to an integer, halves to even; less the middle it fits 32 bits.
      const __m128d x = _mm_sub_pd(_mm_add_pd(q, FShift), FShiftMiddle);
      return _mm_cvttpd_epi32(_mm_min_pd(x, FHighest));
    }
    return _mm_cvtpd_epi32(q);
  }

  __m128d FLo, FHi, FMin, FScale, FLevels, FRange;
  const __m128d FShift = _mm_set1_pd(0x1p52);
  __m128d FShiftMiddle, FHighest, FNearHalf;
  const __m128d FNoSign = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
};

}  // namespace

template <class F, class U>
void FloatsToCodesSse42(const uint8_t* src, uint8_t* dst, int64_t count, const TFloatCodeGrid& grid) {
  FloatsToCodesVector<F, U, TSse42Grid>(src, dst, count, grid);
}

LUMETRA_INSTANTIATE_FLOAT_CODES(FloatsToCodesSse42)
