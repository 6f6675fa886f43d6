// SPDX-License-Identifier: GPL-3.0-or-later
// Absolute value through dispatch slots. Clearing the sign bit (rather than
// comparing) keeps NaN payloads and turns -0 into +0 on every level.
#include <atomic>
#include <bit>

#include "abs.h"
#include "elementwise.h"
#include "libkorvex-m.h"

namespace korvex::m {
namespace {

template <class T>
using AbsKernel = void (*)(const T*, T*, uint64_t);

std::atomic<AbsKernel<float>> abs_f32_slot{nullptr};
std::atomic<AbsKernel<double>> abs_f64_slot{nullptr};

template <class T, class Bits>
void abs_generic(const T* src, T* dst, uint64_t count) {
  constexpr Bits kMagnitude = ~Bits{0} >> 1;
  for (uint64_t i = 0; i < count; ++i)
    dst[i] = std::bit_cast<T>(static_cast<Bits>(std::bit_cast<Bits>(src[i]) & kMagnitude));
}

void refresh_abs_slots() {
  AbsKernel<float> f32 = abs_generic<float, uint32_t>;
  AbsKernel<double> f64 = abs_generic<double, uint64_t>;
  if (level_avx()) {
    f32 = abs_avx;
    f64 = abs_avx;
  }
  abs_f32_slot.store(f32, std::memory_order_relaxed);
  abs_f64_slot.store(f64, std::memory_order_relaxed);
}

const SlotFamily abs_slots{refresh_abs_slots};

// Before the first init the slots are empty; such a call fails instead of
// jumping through a null pointer.
template <class T>
int32_t abs_through(const std::atomic<AbsKernel<T>>& slot, const T* src, T* dst, uint64_t count) {
  return guarded([&] {
    require_buffers(count, {src, dst});
    if (count == 0) return;
    const AbsKernel<T> kernel = slot.load(std::memory_order_relaxed);
    require(kernel != nullptr, kFailed);
    kernel(src, dst, count);
  });
}

}  // namespace
}  // namespace korvex::m

extern "C" int32_t korvex_m_abs_f32(const float* src, float* dst, uint64_t count) {
  return korvex::m::abs_through(korvex::m::abs_f32_slot, src, dst, count);
}
extern "C" int32_t korvex_m_abs_f64(const double* src, double* dst, uint64_t count) {
  return korvex::m::abs_through(korvex::m::abs_f64_slot, src, dst, count);
}
