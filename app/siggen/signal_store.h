#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Turning computed doubles into output elements, with the floating-point errors that the
// conversions raise (traps are masked here, so the checks are explicit).

#include "objectmodel/values/math_errors.h"

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Whether a value is finite and, from halfway between the largest float and 2^128 on, rounds to
// infinity in single precision.
inline bool IsBeyondSingle(double value) {
  const double magnitude = std::fabs(value);
  return (magnitude >= 0x1.ffffffp127) & (magnitude != HUGE_VAL);
}

// Whether any of count values is beyond single precision, two at a time where the processor can.
inline bool AnyBeyondSingle(const double* values, int32_t count) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128d magnitudeBits = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  const __m128d halfwayUp = _mm_set1_pd(0x1.ffffffp127), infinite = _mm_set1_pd(HUGE_VAL);
  __m128d any = _mm_setzero_pd();
  for (; i + 2 <= count; i += 2) {
    const __m128d magnitude = _mm_and_pd(_mm_loadu_pd(values + i), magnitudeBits);
    any = _mm_or_pd(any, _mm_and_pd(_mm_cmpge_pd(magnitude, halfwayUp), _mm_cmpneq_pd(magnitude, infinite)));
  }
  if (_mm_movemask_pd(any) != 0) return true;
#endif
  for (; i < count; ++i)
    if (IsBeyondSingle(values[i])) return true;
  return false;
}

// Narrows to single precision, ties to even; EOverflow for a finite value beyond its range.
float NarrowToSingle(double value);
