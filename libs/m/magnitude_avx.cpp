#include <immintrin.h>

#include <cmath>

#include "magnitude.h"

namespace korvex::m {
namespace {

// The range in which the C library's hypot runs its kernel without scaling: the
// larger value at most 2^511, the smaller at least 2^-511 and above 2^-54 times
// the larger (below that the sum of the two is the correctly rounded result).
constexpr double kUnscaledLargest = 0x1p511, kUnscaledSmallest = 0x1p-511, kNegligibleRatio = 0x1p-54;

// Four magnitudes in the C library's order of operations: a first square root of
// the sum of squares, corrected by the error of its square (the branch taken by
// how h compares with twice the smaller value). False when one of the values
// lies outside the unscaled range; the caller then takes std::hypot.
bool unscaled_magnitudes(__m256d re, __m256d im, __m256d& out) {
  const __m256d sign = _mm256_set1_pd(-0.0);
  const __m256d x = _mm256_andnot_pd(sign, re), y = _mm256_andnot_pd(sign, im);
  const __m256d ax = _mm256_max_pd(x, y), ay = _mm256_min_pd(x, y);
  // max and min pass a NaN over, so the lanes with one are found before them.
  const __m256d numbers = _mm256_cmp_pd(x, y, _CMP_ORD_Q);
  const __m256d inRange =
      _mm256_and_pd(_mm256_and_pd(numbers, _mm256_cmp_pd(ax, _mm256_set1_pd(kUnscaledLargest), _CMP_LE_OQ)),
                    _mm256_and_pd(_mm256_cmp_pd(ay, _mm256_set1_pd(kUnscaledSmallest), _CMP_GE_OQ),
                                  _mm256_cmp_pd(ay, _mm256_mul_pd(ax, _mm256_set1_pd(kNegligibleRatio)), _CMP_GT_OQ)));
  if (_mm256_movemask_pd(inRange) != 0xF) return false;
  const __m256d two = _mm256_set1_pd(2.0), four = _mm256_set1_pd(4.0);
  __m256d h = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(ax, ax), _mm256_mul_pd(ay, ay)));
  const __m256d nearSmaller = _mm256_cmp_pd(h, _mm256_mul_pd(two, ay), _CMP_LE_OQ);
  // h close to the smaller value: delta = h - ay.
  const __m256d deltaA = _mm256_sub_pd(h, ay);
  const __m256d t1A = _mm256_mul_pd(ax, _mm256_sub_pd(_mm256_mul_pd(two, deltaA), ax));
  const __m256d t2A = _mm256_mul_pd(_mm256_sub_pd(deltaA, _mm256_mul_pd(two, _mm256_sub_pd(ax, ay))), deltaA);
  // Otherwise delta = h - ax.
  const __m256d deltaB = _mm256_sub_pd(h, ax);
  const __m256d t1B = _mm256_mul_pd(_mm256_mul_pd(two, deltaB), _mm256_sub_pd(ax, _mm256_mul_pd(two, ay)));
  const __m256d t2B =
      _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(four, deltaB), ay), ay), _mm256_mul_pd(deltaB, deltaB));
  // Selected by mask bits: GCC turns a blendv on a comparison into one branch per lane.
  const __m256d t1 = _mm256_or_pd(_mm256_and_pd(nearSmaller, t1A), _mm256_andnot_pd(nearSmaller, t1B));
  const __m256d t2 = _mm256_or_pd(_mm256_and_pd(nearSmaller, t2A), _mm256_andnot_pd(nearSmaller, t2B));
  h = _mm256_sub_pd(h, _mm256_div_pd(_mm256_add_pd(t1, t2), _mm256_mul_pd(two, h)));
  out = h;
  return true;
}

template <class Complex, class Real>
void hypot_each(const Complex* src, Real* dst, uint64_t begin, uint64_t end) {
  for (uint64_t i = begin; i < end; ++i) dst[i] = std::hypot(src[i].re, src[i].im);
}

// A vector step reads its inputs before it writes; it gives the plain loop's
// result unless the output starts inside the input's span after its start.
bool output_inside_input(const void* src, const void* dst, uint64_t srcBytes) {
  const auto s = reinterpret_cast<uintptr_t>(src), d = reinterpret_cast<uintptr_t>(dst);
  return d > s && d - s < srcBytes;
}

}  // namespace

void magnitude_avx(const korvex_m_complex_f64* src, double* dst, uint64_t count) {
  uint64_t i = 0;
  if (!output_inside_input(src, dst, count * sizeof *src)) {
    for (; i + 4 <= count; i += 4) {
      const double* p = &src[i].re;
      const __m256d a = _mm256_loadu_pd(p), b = _mm256_loadu_pd(p + 4);  // z0 z1, z2 z3
      const __m256d lower = _mm256_permute2f128_pd(a, b, 0x20), upper = _mm256_permute2f128_pd(a, b, 0x31);
      __m256d m;
      if (unscaled_magnitudes(_mm256_unpacklo_pd(lower, upper), _mm256_unpackhi_pd(lower, upper), m))
        _mm256_storeu_pd(dst + i, m);
      else
        hypot_each(src, dst, i, i + 4);
    }
  }
  hypot_each(src, dst, i, count);
}

// The single-precision hypot is the square root of the sum of the squares in
// double, rounded once; double holds every finite float's square exactly enough
// that no range check is needed, only the non-finite inputs go to std::hypot.
void magnitude_avx(const korvex_m_complex_f32* src, float* dst, uint64_t count) {
  uint64_t i = 0;
  if (!output_inside_input(src, dst, count * sizeof *src)) {
    const __m256 exponentMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7F800000));
    for (; i + 4 <= count; i += 4) {
      const __m256 z = _mm256_loadu_ps(&src[i].re);  // re0 im0 .. re3 im3
      const __m256 finite = _mm256_cmp_ps(_mm256_and_ps(z, exponentMask), exponentMask, _CMP_NEQ_OQ);
      if (_mm256_movemask_ps(finite) != 0xFF) {
        hypot_each(src, dst, i, i + 4);
        continue;
      }
      const __m256d lo = _mm256_cvtps_pd(_mm256_castps256_ps128(z)), hi = _mm256_cvtps_pd(_mm256_extractf128_ps(z, 1));
      const __m256d lowerSquares = _mm256_mul_pd(lo, lo), upperSquares = _mm256_mul_pd(hi, hi);
      // Pairs re² + im² of z0, z2 | z1, z3 across the lanes; re² is added first as in x·x + y·y.
      const __m256d sums = _mm256_hadd_pd(lowerSquares, upperSquares);  // z0 z2 z1 z3
      const __m128 m = _mm256_cvtpd_ps(_mm256_sqrt_pd(sums));
      _mm_storeu_ps(dst + i, _mm_shuffle_ps(m, m, _MM_SHUFFLE(3, 1, 2, 0)));
    }
  }
  hypot_each(src, dst, i, count);
}

}  // namespace korvex::m
