// SPDX-License-Identifier: GPL-3.0-or-later
// Sample-type conversions: dst[i] = src[i] * gain + offset, one dispatch slot
// per source/destination pair.
#include <atomic>
#include <type_traits>

#include "convert_levels.h"
#include "frame.h"
#include "libkorvex-m.h"

namespace korvex::m {
namespace {

// f64 samples are scaled in double precision even into f32; all other pairs
// compute in the destination's precision.
template <class S, class D>
using Arithmetic = std::conditional_t<std::is_same_v<S, double>, double, D>;

// The reference form. In-place calls (destination not wider than the source,
// same start) are safe: element i is read before any byte of it is written,
// and no later element shares those bytes.
template <class S, class D>
void convert_generic(const S* src, D* dst, uint64_t n, D gain, D offset) {
  using P = Arithmetic<S, D>;
  const P g = gain;
  const P o = offset;
  for (uint64_t i = 0; i < n; ++i) {
    const P v = static_cast<P>(src[i]);
    const P product = v * g;
    dst[i] = static_cast<D>(product + o);
  }
}

template <class S, class D>
using ConvertKernel = void (*)(const S*, D*, uint64_t, D, D);

// Hold the generic forms from load on, so a call made before init still
// converts instead of jumping through an empty slot.
template <class S, class D>
std::atomic<ConvertKernel<S, D>> g_slot{&convert_generic<S, D>};

template <class S, class D>
void choose_level() {
  ConvertKernel<S, D> kernel = &convert_generic<S, D>;
  if (level_sse42()) kernel = &convert_sse42<S, D>;
  if (level_avx()) kernel = &convert_avx<S, D>;
  if (level_avx2()) kernel = &convert_avx2<S, D>;
  if (level_avx512()) kernel = &convert_avx512<S, D>;
  g_slot<S, D>.store(kernel, std::memory_order_relaxed);
}

void refresh_slots() {
  choose_level<uint8_t, float>();
  choose_level<uint16_t, float>();
  choose_level<uint8_t, double>();
  choose_level<uint16_t, double>();
}

const SlotFamily g_family(refresh_slots);

template <class S, class D>
int32_t convert(const S* src, D* dst, uint64_t n, D gain, D offset) {
  if (n == 0) return kSuccess;
  if (src == nullptr || dst == nullptr) return kNullptr;
  g_slot<S, D>.load(std::memory_order_relaxed)(src, dst, n, gain, offset);
  return kSuccess;
}

}  // namespace
}  // namespace korvex::m

#define KORVEX_M_CONVERT_EXPORT(pair, S, D)                                                                          \
  extern "C" KORVEX_EXPORT int32_t korvex_m_convert_##pair(const S* src, D* dst, uint64_t count, D gain, D offset) { \
    return korvex::m::convert(src, dst, count, gain, offset);                                                        \
  }

KORVEX_M_CONVERT_EXPORT(i8f32, int8_t, float)
KORVEX_M_CONVERT_EXPORT(i16f32, int16_t, float)
KORVEX_M_CONVERT_EXPORT(i32f32, int32_t, float)
KORVEX_M_CONVERT_EXPORT(i64f32, int64_t, float)
KORVEX_M_CONVERT_EXPORT(u8f32, uint8_t, float)
KORVEX_M_CONVERT_EXPORT(u16f32, uint16_t, float)
KORVEX_M_CONVERT_EXPORT(u32f32, uint32_t, float)
KORVEX_M_CONVERT_EXPORT(u64f32, uint64_t, float)
KORVEX_M_CONVERT_EXPORT(i8f64, int8_t, double)
KORVEX_M_CONVERT_EXPORT(i16f64, int16_t, double)
KORVEX_M_CONVERT_EXPORT(i32f64, int32_t, double)
KORVEX_M_CONVERT_EXPORT(i64f64, int64_t, double)
KORVEX_M_CONVERT_EXPORT(u8f64, uint8_t, double)
KORVEX_M_CONVERT_EXPORT(u16f64, uint16_t, double)
KORVEX_M_CONVERT_EXPORT(u32f64, uint32_t, double)
KORVEX_M_CONVERT_EXPORT(u64f64, uint64_t, double)
KORVEX_M_CONVERT_EXPORT(f32f64, float, double)
KORVEX_M_CONVERT_EXPORT(f64f32, double, float)
