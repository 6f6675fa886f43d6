// SPDX-License-Identifier: GPL-3.0-or-later
// Phase unwrapping that continues across calls through one caller-held value.
#include <cmath>

#include "elementwise.h"
#include "libkorvex-m.h"
#include "math_constants.h"

namespace korvex::m {
namespace {

constexpr double kTwoPi = 6.283185307179586;

template <class T>
int32_t unwrap(const T* src, T* dst, uint64_t count, T* state) {
  return guarded([&] {
    require_buffers(count, {src, dst, state});
    if (count == 0) return;
    uint64_t i = 0;
    T previous = *state;
    if (std::isnan(previous)) {
      previous = src[0];
      dst[0] = previous;
      *state = previous;
      i = 1;
    }
    for (; i < count; ++i) {
      const T current = src[i];
      const T diff = current - previous;
      double step = std::fmod(static_cast<double>(diff) + kPi, kTwoPi);
      if (step < 0) step += kTwoPi;
      step -= kPi;
      // A jump of exactly pi keeps the direction of the raw difference.
      if (step == -kPi && diff > 0) step = kPi;
      previous = static_cast<T>((step - static_cast<double>(diff)) + static_cast<double>(current));
      dst[i] = previous;
      *state = previous;
    }
  });
}

}  // namespace
}  // namespace korvex::m

extern "C" int32_t korvex_m_unwrap_f32(const float* src, float* dst, uint64_t count, float* state) {
  return korvex::m::unwrap(src, dst, count, state);
}
extern "C" int32_t korvex_m_unwrap_f64(const double* src, double* dst, uint64_t count, double* state) {
  return korvex::m::unwrap(src, dst, count, state);
}
