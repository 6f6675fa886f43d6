#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The loop the vector forms of the float-to-code conversion share; a level gives the rounded
// positions of eight samples as two vectors of 32-bit integers, this packs them to the code's
// width.
//
// A sample is limited to [Lo, Hi] in two steps (NaN to Lo, whose code is NaN's), and its
// position found as P * Scale instead of P * Levels / Range. With an exact scale the two are the
// same number. Otherwise both lie within Levels * 2^-52 of the exact quotient, so they round to
// the same integer unless the product comes within Levels * 2^-50 of a half step; eight samples
// with such a product are divided as the generic form does.
//
// Internal linkage: every level file gets its own copy, compiled with its own flags.

#include <smmintrin.h>

#include <cstdint>

#include "core/floatcodes/float_code_levels.h"

namespace {

constexpr int64_t kPrefetchBytes = 1024;

// The distance from its integer beyond which a product is divided instead.
inline double NearHalfStep(const TFloatCodeGrid& g) { return 0.5 - g.Levels * 0x1p-50; }

// Codes up to 16 bits come as positions 0 to Levels, stored with unsigned saturation, whose top
// bit is flipped for a signed code; 32-bit codes as positions less the middle, saturated.
template <class U>
__m128i StoredFlip(const TFloatCodeGrid& g) {
  if constexpr (sizeof(U) == 4) return _mm_set1_epi32(int32_t(g.Flip));
  const uint32_t flip = g.Flip ^ uint32_t(g.Levels / 2);
  if constexpr (sizeof(U) == 2) return _mm_set1_epi16(int16_t(flip));
  return _mm_set1_epi8(int8_t(flip));
}

template <class U>
void StoreCodes(uint8_t* dst, __m128i c0, __m128i c1, __m128i flip) {
  if constexpr (sizeof(U) == 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_xor_si128(c0, flip));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), _mm_xor_si128(c1, flip));
  } else if constexpr (sizeof(U) == 2) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_xor_si128(_mm_packus_epi32(c0, c1), flip));
  } else {
    const __m128i words = _mm_packus_epi32(c0, c1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_xor_si128(_mm_packus_epi16(words, words), flip));
  }
}

// Vectors is a level's grid in registers, with Positions8<F, U, Exact>(src, c0, c1).
template <class F, class U, bool Exact, class Vectors>
void FloatsToCodesVector(const uint8_t* src, uint8_t* dst, int64_t count, const TFloatCodeGrid& grid) {
  const Vectors g(grid);
  const __m128i flip = StoredFlip<U>(grid);
  constexpr int64_t in = sizeof(F), out = sizeof(U);
  int64_t i = 0;
  // Eight samples are read before their codes are written, so a buffer converted in place is safe.
  for (; i + 8 <= count; i += 8) {
    // Samples usually come from memory: asking for them ahead lets more lines arrive at once,
    // and across page ends, where the processor's own prefetching stops.
    _mm_prefetch(reinterpret_cast<const char*>(src + i * in) + kPrefetchBytes, _MM_HINT_T0);
    __m128i c0, c1;
    g.template Positions8<F, U, Exact>(src + i * in, c0, c1);
    StoreCodes<U>(dst + i * out, c0, c1, flip);
  }
  FloatsToCodesGeneric<F, U>(src + i * in, dst + i * out, count - i, grid);
}

template <class F, class U, class Vectors>
void FloatsToCodesVector(const uint8_t* src, uint8_t* dst, int64_t count, const TFloatCodeGrid& grid) {
  if (grid.ExactScale)
    FloatsToCodesVector<F, U, true, Vectors>(src, dst, count, grid);
  else
    FloatsToCodesVector<F, U, false, Vectors>(src, dst, count, grid);
}

}  // namespace
