// SPDX-License-Identifier: GPL-3.0-or-later
// Processor-level forms of the u8/u16 to f32/f64 conversions. Each level's
// file is compiled for that level and instantiates the four pairs.
#pragma once

#include <cmath>
#include <cstdint>

namespace korvex::m {

template <class S, class D>
void convert_sse42(const S* src, D* dst, uint64_t n, D gain, D offset);
template <class S, class D>
void convert_avx(const S* src, D* dst, uint64_t n, D gain, D offset);
template <class S, class D>
void convert_avx2(const S* src, D* dst, uint64_t n, D gain, D offset);
template <class S, class D>
void convert_avx512(const S* src, D* dst, uint64_t n, D gain, D offset);

// Internal linkage: every level file gets its own copy, compiled with its own
// flags, so no level's instructions can leak into another level's code.
namespace {

// Product and sum rounded separately, or once when fused.
template <bool kFused, class S, class D>
inline void convert_one_by_one(const S* src, D* dst, uint64_t n, D gain, D offset) {
  for (uint64_t i = 0; i < n; ++i) {
    const D v = static_cast<D>(src[i]);
    if constexpr (kFused) {
      dst[i] = std::fma(v, gain, offset);
    } else {
      const D product = v * gain;
      dst[i] = product + offset;
    }
  }
}

}  // namespace

#define KORVEX_M_INSTANTIATE_CONVERT_LEVEL(level)                                          \
  template void level<uint8_t, float>(const uint8_t*, float*, uint64_t, float, float);     \
  template void level<uint16_t, float>(const uint16_t*, float*, uint64_t, float, float);   \
  template void level<uint8_t, double>(const uint8_t*, double*, uint64_t, double, double); \
  template void level<uint16_t, double>(const uint16_t*, double*, uint64_t, double, double);

}  // namespace korvex::m
