// SPDX-License-Identifier: GPL-3.0-or-later
// Complex magnitude (the complex absolute value) through dispatch slots.
#include <atomic>
#include <cmath>

#include "elementwise.h"
#include "magnitude.h"

namespace korvex::m {
namespace {

// Writes the magnitude of each complex sample to a real buffer, in single or double precision. The
// C entry points hand their slot to magnitude_through, which checks the buffers and runs the
// kernel found there. The slots hold the plain loop until refresh_magnitude_slots puts in the AVX
// form, so the call needs no null check.
template <class Complex, class Real>
using MagnitudeKernel = void (*)(const Complex*, Real*, uint64_t);

template <class Complex, class Real>
void magnitude_generic(const Complex* src, Real* dst, uint64_t count) {
  // std::hypot does not overflow while squaring: 3e200 and 4e200 give 5e200, although their
  // squares exceed the range of double.
  for (uint64_t i = 0; i < count; ++i) dst[i] = std::hypot(src[i].re, src[i].im);
}

// The magnitude has always worked before the first init: the slots start with the plain loop.
std::atomic<MagnitudeKernel<korvex_m_complex_f32, float>> magnitude_c32_slot{magnitude_generic};
std::atomic<MagnitudeKernel<korvex_m_complex_f64, double>> magnitude_c64_slot{magnitude_generic};

void refresh_magnitude_slots() {
  // Each refresh begins again from the plain loop, so a level that is off leaves no AVX kernel in
  // the slot.
  MagnitudeKernel<korvex_m_complex_f32, float> c32 = magnitude_generic;
  MagnitudeKernel<korvex_m_complex_f64, double> c64 = magnitude_generic;
  if (level_avx()) {
    c32 = magnitude_avx;
    c64 = magnitude_avx;
  }
  magnitude_c32_slot.store(c32, std::memory_order_relaxed);
  magnitude_c64_slot.store(c64, std::memory_order_relaxed);
}

const SlotFamily magnitude_slots{refresh_magnitude_slots};

template <class Complex, class Real>
int32_t magnitude_through(const std::atomic<MagnitudeKernel<Complex, Real>>& slot, const Complex* src, Real* dst,
                          uint64_t count) {
  return guarded([&] {
    require_buffers(count, {src, dst});
    if (count == 0) return;
    slot.load(std::memory_order_relaxed)(src, dst, count);
  });
}

}  // namespace
}  // namespace korvex::m

extern "C" int32_t korvex_m_magnitude_c32f32(const korvex_m_complex_f32* src, float* dst, uint64_t count) {
  return korvex::m::magnitude_through(korvex::m::magnitude_c32_slot, src, dst, count);
}
extern "C" int32_t korvex_m_magnitude_c64f64(const korvex_m_complex_f64* src, double* dst, uint64_t count) {
  return korvex::m::magnitude_through(korvex::m::magnitude_c64_slot, src, dst, count);
}
