/*
 * Applies gain and offset to each sample in double precision, one element per loop step. The
 * templates are defined here and not in the header, so callers can link only the type pairs
 * instantiated at the end.
 */
#include "scale_plain.h"

#include <cmath>

template <class S, class D>
void ScalePlain(const S* src, D* dst, int64_t n, double gain, double offset) {
  for (int64_t i = 0; i < n; ++i) dst[i] = D(double(src[i]) * gain + offset);
}

template <class S, class D>
void ScaleRoundPlain(const S* src, D* dst, int64_t n, double gain, double offset) {
  // The cast to D comes after rounding: a result of 40000 stored as int16_t keeps its low 16 bits
  // and reads -25536.
  for (int64_t i = 0; i < n; ++i) dst[i] = D(std::llrint(double(src[i]) * gain + offset));
}

template void ScalePlain<uint8_t, float>(const uint8_t*, float*, int64_t, double, double);
template void ScalePlain<int16_t, float>(const int16_t*, float*, int64_t, double, double);
template void ScalePlain<int32_t, double>(const int32_t*, double*, int64_t, double, double);
template void ScaleRoundPlain<double, int16_t>(const double*, int16_t*, int64_t, double, double);
