// SPDX-License-Identifier: GPL-3.0-or-later
// AVX f64 sums: four partial sums over the indices modulo 4.
#include <immintrin.h>

#include "sum_levels.h"

namespace korvex::m {

template <bool kSquares>
void sum_f64_avx(const double* data, uint64_t n, double* sum) {
  __m256d partial = _mm256_setzero_pd();
  const uint64_t quads_end = n - n % 4;
  for (uint64_t i = 0; i < quads_end; i += 4) {
    __m256d x = _mm256_loadu_pd(data + i);
    if constexpr (kSquares) x = _mm256_mul_pd(x, x);
    partial = _mm256_add_pd(partial, x);
  }
  // The tail joins the old accumulator before the partial sums do: with n = 7, data[4] to data[6]
  // go onto *sum first. Regrouping would change the rounding.
  double s = *sum;
  for (uint64_t i = quads_end; i < n; ++i) s += sum_term<kSquares>(data[i]);
  alignas(32) double p[4];
  _mm256_store_pd(p, partial);
  *sum = (((p[0] + s) + p[1]) + p[2]) + p[3];
}

// The header only declares the template, so both forms are instantiated here for other files to
// link.
template void sum_f64_avx<false>(const double*, uint64_t, double*);
template void sum_f64_avx<true>(const double*, uint64_t, double*);

}  // namespace korvex::m
