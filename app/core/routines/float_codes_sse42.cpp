// Float samples into codes, two doubles to a vector.

#include <smmintrin.h>

#include "core/routines/float_codes_vector.h"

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

  // Multiplying by FScale is quick but can round differently from the division by FRange. With
  // Exact false, positions close to a halfway point are therefore recomputed by the division, so
  // that a tiny difference does not pick the neighbouring code.
  template <class F, class U, bool Exact>
  __m128i Positions4(const uint8_t* src) const {
    __m128d v0, v1;
    if constexpr (sizeof(F) == 4) {
      const __m128 f = _mm_loadu_ps(reinterpret_cast<const float*>(src));
      v0 = _mm_cvtps_pd(f);
      // The conversion reads only the two low floats, so the upper pair is moved down first.
      v1 = _mm_cvtps_pd(_mm_movehl_ps(f, f));
    } else {
      v0 = _mm_loadu_pd(reinterpret_cast<const double*>(src));
      v1 = _mm_loadu_pd(reinterpret_cast<const double*>(src) + 2);
    }
    const __m128d p0 = Position(v0), p1 = Position(v1);
    __m128d q0 = _mm_mul_pd(p0, FScale), q1 = _mm_mul_pd(p1, FScale);
    if constexpr (!Exact) {
      // One sample near a half sends all four through the division.
      if (_mm_movemask_pd(_mm_or_pd(NearHalf(q0), NearHalf(q1)))) {
        q0 = _mm_div_pd(_mm_mul_pd(p0, FLevels), FRange);
        q1 = _mm_div_pd(_mm_mul_pd(p1, FLevels), FRange);
      }
    }
    // Each rounded pair sits in the low 64 bits of its vector; joining the halves keeps sample
    // order.
    return _mm_unpacklo_epi64(Rounded<U>(q0), Rounded<U>(q1));
  }

 private:
  // max(a, b) is a > b ? a : b: NaN becomes Lo.
  __m128d Position(__m128d v) const { return _mm_sub_pd(_mm_min_pd(_mm_max_pd(v, FLo), FHi), FMin); }
  __m128d NearHalf(__m128d q) const {
    const __m128d off = _mm_and_pd(_mm_sub_pd(q, _mm_round_pd(q, _MM_FROUND_TO_NEAREST_INT)), FNoSign);
    return _mm_cmpgt_pd(off, FNearHalf);
  }
  template <class U>
  __m128i Rounded(__m128d q) const {
    // Four-byte codes come out centred: position 0 becomes -Levels / 2, and position Levels is
    // held at Levels / 2 - 1 by FHighest. Narrower codes stay counted from 0, without that upper
    // limit.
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
  // All bits but the sign, so the AND in NearHalf yields a magnitude.
  const __m128d FNoSign = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
};

}  // namespace

template <class F, class U>
void FloatsToCodesSse42(const uint8_t* src, uint8_t* dst, int64_t count, const TFloatCodeGrid& grid) {
  FloatsToCodesVector<F, U, TSse42Grid>(src, dst, count, grid);
}

LUMETRA_INSTANTIATE_FLOAT_CODES(FloatsToCodesSse42)
