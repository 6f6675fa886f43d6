#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Which of 64 byte samples reach a level, as one bit each. Logic captures switch every few
// samples, where a search sample by sample pays a mispredicted branch per edge; over a mask each
// crossing is one bit scan.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

constexpr int64_t kByteMaskSamples = 64;

// Bit k set where x[k] >= level, for x[0..63].
inline uint64_t ByteMaskAtLeast(const uint8_t* x, uint8_t level) {
#if defined(__SSE2__)
  const __m128i l = _mm_set1_epi8(char(level));
  uint64_t mask = 0;
  for (int b = 0; b < 4; ++b) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + 16 * b));
    mask |= uint64_t(uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, l), v)))) << (16 * b);
  }
  return mask;
#else
  uint64_t mask = 0;
  for (int k = 0; k < 64; ++k) mask |= uint64_t(x[k] >= level) << k;
  return mask;
#endif
}

// Whether any of x[0..63] is at least level, and whether any is below it: one comparison of the
// block's maximum or minimum, where a mask takes one per 16 samples. Most blocks of a capture
// hold no edge, and these pass them.
inline bool AnyByteAtLeast(const uint8_t* x, uint8_t level) {
#if defined(__SSE2__)
  __m128i top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x));
  for (int b = 1; b < 4; ++b) top = _mm_max_epu8(top, _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + 16 * b)));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(top, _mm_set1_epi8(char(level))), top)) != 0;
#else
  for (int k = 0; k < 64; ++k)
    if (x[k] >= level) return true;
  return false;
#endif
}

inline bool AnyByteBelow(const uint8_t* x, uint8_t level) {
#if defined(__SSE2__)
  __m128i bottom = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x));
  for (int b = 1; b < 4; ++b)
    bottom = _mm_min_epu8(bottom, _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + 16 * b)));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bottom, _mm_set1_epi8(char(level))), bottom)) != 0xFFFF;
#else
  for (int k = 0; k < 64; ++k)
    if (x[k] < level) return true;
  return false;
#endif
}

// Bit k set where x[k] <= level.
inline uint64_t ByteMaskAtMost(const uint8_t* x, uint8_t level) {
  return level == UINT8_MAX ? ~uint64_t(0) : ~ByteMaskAtLeast(x, uint8_t(level + 1));
}
