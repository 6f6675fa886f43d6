// SPDX-License-Identifier: GPL-3.0-or-later
// Minimum and maximum of a sample buffer, per element type.
#include <type_traits>

#include "frame.h"
#include "libkorvex-m.h"
#include "minmax_levels.h"

namespace korvex::m {
namespace {

// Runs on locals: results written through references could alias the data
// (for byte samples) and would keep the loop from being vectorised.
template <class T>
void minmax_generic(const T* data, uint64_t n, T& lo, T& hi) {
  if constexpr (std::is_same_v<T, uint16_t>) {
    // SSE2 compares only signed words: flipping the top bit maps unsigned
    // order onto signed order, which keeps this loop vectorised.
    int16_t biased_lo = static_cast<int16_t>(data[0] ^ 0x8000u);
    int16_t biased_hi = biased_lo;
    for (uint64_t i = 1; i < n; ++i) fold_minmax(static_cast<int16_t>(data[i] ^ 0x8000u), biased_lo, biased_hi);
    lo = static_cast<uint16_t>(biased_lo ^ 0x8000);
    hi = static_cast<uint16_t>(biased_hi ^ 0x8000);
  } else {
    T running_lo = data[0];
    T running_hi = data[0];
    for (uint64_t i = 1; i < n; ++i) fold_minmax(data[i], running_lo, running_hi);
    lo = running_lo;
    hi = running_hi;
  }
}

template <class T>
void minmax_best(const T* data, uint64_t n, T& lo, T& hi) {
  if constexpr (std::is_same_v<T, double>) {
    if (level_avx()) return minmax_f64_avx(data, n, lo, hi);
  }
  constexpr bool has_sse42 = std::is_same_v<T, uint8_t> || std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t> ||
                             std::is_same_v<T, float> || std::is_same_v<T, double>;
  if constexpr (has_sse42) {
    if (level_sse42()) return minmax_sse42(data, n, lo, hi);
  }
  minmax_generic(data, n, lo, hi);
}

template <class T>
int32_t minmax(const T* data, uint64_t n, T* min, T* max) {
  if (min == nullptr && max == nullptr) return kSuccess;
  if (n == 0 || data == nullptr) return kFailed;
  T lo, hi;
  minmax_best(data, n, lo, hi);
  if (min != nullptr) *min = lo;
  if (max != nullptr) *max = hi;
  return kSuccess;
}

}  // namespace
}  // namespace korvex::m

#define KORVEX_M_MINMAX_EXPORT(suffix, T)                                                                    \
  extern "C" KORVEX_EXPORT int32_t korvex_m_minmax_##suffix(const T* data, uint64_t count, T* min, T* max) { \
    return korvex::m::minmax(data, count, min, max);                                                         \
  }

KORVEX_M_MINMAX_EXPORT(i8, int8_t)
KORVEX_M_MINMAX_EXPORT(i16, int16_t)
KORVEX_M_MINMAX_EXPORT(i32, int32_t)
KORVEX_M_MINMAX_EXPORT(i64, int64_t)
KORVEX_M_MINMAX_EXPORT(u8, uint8_t)
KORVEX_M_MINMAX_EXPORT(u16, uint16_t)
KORVEX_M_MINMAX_EXPORT(u32, uint32_t)
KORVEX_M_MINMAX_EXPORT(u64, uint64_t)
KORVEX_M_MINMAX_EXPORT(f32, float)
KORVEX_M_MINMAX_EXPORT(f64, double)
