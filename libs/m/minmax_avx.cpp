// SPDX-License-Identifier: GPL-3.0-or-later
// AVX minimum/maximum of f64 samples, four lanes.
#include <immintrin.h>

#include "minmax_simd.h"

namespace korvex::m {
namespace {

// Finds the minimum and maximum of doubles by giving the shared minmax_lanes loop its AVX
// operations.
struct OpsF64 {
  using Vector = __m256d;
  static constexpr uint64_t kLanes = 4;
  static Vector load(const double* p) { return _mm256_loadu_pd(p); }
  static void store(double* p, Vector v) { _mm256_storeu_pd(p, v); }
  // The running value must stay the first operand: on a NaN the instruction returns the second, as
  // fold_minmax does.
  static Vector min(Vector a, Vector b) { return _mm256_min_pd(a, b); }
  static Vector max(Vector a, Vector b) { return _mm256_max_pd(a, b); }
};

}  // namespace

void minmax_f64_avx(const double* data, uint64_t n, double& lo, double& hi) { minmax_lanes<OpsF64>(data, n, lo, hi); }

}  // namespace korvex::m
