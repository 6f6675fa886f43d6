/*
 * The scalar peers for gain-and-offset and absolute value, one plain loop per operation and type.
 */
#include "elementwise_scalar.h"

#include <cmath>

void scalar_mulc_addc_f32(const float* src, float* dst, uint64_t count, float gain, float offset) {
  for (uint64_t i = 0; i < count; ++i) dst[i] = src[i] * gain + offset;
}
void scalar_mulc_addc_f64(const double* src, double* dst, uint64_t count, double gain, double offset) {
  for (uint64_t i = 0; i < count; ++i) dst[i] = src[i] * gain + offset;
}
void scalar_abs_f32(const float* src, float* dst, uint64_t count) {
  // The float overload of std::fabs is chosen here, so nothing is widened to double; -0.0 becomes
  // 0.0.
  for (uint64_t i = 0; i < count; ++i) dst[i] = std::fabs(src[i]);
}
void scalar_abs_f64(const double* src, double* dst, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) dst[i] = std::fabs(src[i]);
}
