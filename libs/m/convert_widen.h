// SPDX-License-Identifier: GPL-3.0-or-later
// Loads a few u8 or u16 samples and zero-extends them to 32-bit lanes; used
// by the SSE4.2 and wider conversion kernels, each with its own flags.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace korvex::m {
namespace {

// The low `count` lanes hold samples; count * sizeof(S) is 2, 4 or 8 bytes.
template <class S, int count>
inline __m128i load_widened_epi32(const S* p) {
  constexpr int bytes = count * static_cast<int>(sizeof(S));
  __m128i raw;
  if constexpr (bytes == 8) {
    raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  } else {
    uint32_t word = 0;
    std::memcpy(&word, p, bytes);
    raw = _mm_cvtsi32_si128(static_cast<int>(word));
  }
  if constexpr (sizeof(S) == 1) {
    return _mm_cvtepu8_epi32(raw);
  } else {
    return _mm_cvtepu16_epi32(raw);
  }
}

}  // namespace
}  // namespace korvex::m
