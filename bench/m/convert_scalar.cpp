/*
 * The scalar peers of the conversion kernels: four named functions forward to one template loop.
 */
#include "convert_scalar.h"

namespace scalar {
namespace {

template <class S, class D>
void convert(const S* src, D* dst, uint64_t n, D gain, D offset) {
  // Each sample is widened to D before the arithmetic, so 200 with gain 0.5 and offset -3 gives
  // 97.
  for (uint64_t i = 0; i < n; ++i) dst[i] = static_cast<D>(src[i]) * gain + offset;
}

}  // namespace

void convert_u8f32(const uint8_t* s, float* d, uint64_t n, float g, float o) { convert(s, d, n, g, o); }
void convert_u16f32(const uint16_t* s, float* d, uint64_t n, float g, float o) { convert(s, d, n, g, o); }
void convert_u8f64(const uint8_t* s, double* d, uint64_t n, double g, double o) { convert(s, d, n, g, o); }
void convert_u16f64(const uint16_t* s, double* d, uint64_t n, double g, double o) { convert(s, d, n, g, o); }

}  // namespace scalar
