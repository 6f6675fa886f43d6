// SPDX-License-Identifier: GPL-3.0-or-later
// SSE4.2 f64 sums: one partial sum over even and one over odd indices.
#include <immintrin.h>

#include "sum_levels.h"

namespace korvex::m {

template <bool kSquares>
void sum_f64_sse42(const double* data, uint64_t n, double* sum) {
  __m128d partial = _mm_setzero_pd();
  const uint64_t pairs_end = n - n % 2;
  for (uint64_t i = 0; i < pairs_end; i += 2) {
    __m128d x = _mm_loadu_pd(data + i);
    if constexpr (kSquares) x = _mm_mul_pd(x, x);
    partial = _mm_add_pd(partial, x);
  }
  const double t = _mm_cvtsd_f64(partial) + _mm_cvtsd_f64(_mm_unpackhi_pd(partial, partial));
  double y = *sum;
  if (n % 2 != 0) y += sum_term<kSquares>(data[n - 1]);
  *sum = t + y;
}

template void sum_f64_sse42<false>(const double*, uint64_t, double*);
template void sum_f64_sse42<true>(const double*, uint64_t, double*);

}  // namespace korvex::m
