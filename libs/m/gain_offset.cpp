// SPDX-License-Identifier: GPL-3.0-or-later
// Gain and offset: the level is chosen at every call, and one call computes
// all its elements the same way (fused at the AVX2 level, rounded twice below).
#include "elementwise.h"
#include "gain_offset.h"
#include "libkorvex-m.h"

namespace korvex::m {
namespace {

template <class T>
void mulc_addc_generic(const T* src, T* dst, uint64_t count, T gain, T offset) {
  for (uint64_t i = 0; i < count; ++i) {
    const T product = src[i] * gain;
    dst[i] = product + offset;
  }
}

template <class T>
int32_t mulc_addc(const T* src, T* dst, uint64_t count, T gain, T offset) {
  return guarded([&] {
    require_buffers(count, {src, dst});
    if (level_avx2()) {
      mulc_addc_avx2(src, dst, count, gain, offset);
    } else if (level_sse42()) {
      mulc_addc_sse42(src, dst, count, gain, offset);
    } else {
      mulc_addc_generic(src, dst, count, gain, offset);
    }
  });
}

}  // namespace
}  // namespace korvex::m

extern "C" int32_t korvex_m_mulc_addc_f32(const float* src, float* dst, uint64_t count, float gain, float offset) {
  return korvex::m::mulc_addc(src, dst, count, gain, offset);
}
extern "C" int32_t korvex_m_mulc_addc_f64(const double* src, double* dst, uint64_t count, double gain, double offset) {
  return korvex::m::mulc_addc(src, dst, count, gain, offset);
}
