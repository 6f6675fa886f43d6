/*
 * One template finds both extremes in a single pass and is exposed through a plain function for
 * each sample type, while the two f64 sums add strictly from left to right.
 */
#include "reductions_scalar.h"

namespace scalar {
namespace {

// Both extremes start from data[0], so n must be at least 1. With floating types a NaN after the
// first sample fails both comparisons and is passed over, but a NaN in data[0] stays as both
// results.
template <class T>
void minmax(const T* data, uint64_t n, T* lo, T* hi) {
  T a = data[0], b = data[0];
  for (uint64_t i = 1; i < n; ++i) {
    if (data[i] < a) a = data[i];
    if (data[i] > b) b = data[i];
  }
  *lo = a;
  *hi = b;
}

}  // namespace

void minmax_u8(const uint8_t* d, uint64_t n, uint8_t* lo, uint8_t* hi) { minmax(d, n, lo, hi); }
void minmax_i16(const int16_t* d, uint64_t n, int16_t* lo, int16_t* hi) { minmax(d, n, lo, hi); }
void minmax_f32(const float* d, uint64_t n, float* lo, float* hi) { minmax(d, n, lo, hi); }
void minmax_f64(const double* d, uint64_t n, double* lo, double* hi) { minmax(d, n, lo, hi); }

// An empty range gives 0.
double sum_f64(const double* data, uint64_t n) {
  double s = 0;
  for (uint64_t i = 0; i < n; ++i) s += data[i];
  return s;
}

double square_sum_f64(const double* data, uint64_t n) {
  double s = 0;
  for (uint64_t i = 0; i < n; ++i) s += data[i] * data[i];
  return s;
}

}  // namespace scalar
