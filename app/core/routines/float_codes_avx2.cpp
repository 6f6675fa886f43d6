// Float samples into codes, four doubles to a vector.

#include <immintrin.h>

#include "core/routines/float_codes_vector.h"

namespace {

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
};

}  // namespace

template <class F, class U>
void FloatsToCodesAvx2(const uint8_t* src, uint8_t* dst, int64_t count, const TFloatCodeGrid& grid) {
  FloatsToCodesVector<F, U, TAvx2Grid>(src, dst, count, grid);
}

LUMETRA_INSTANTIATE_FLOAT_CODES(FloatsToCodesAvx2)
