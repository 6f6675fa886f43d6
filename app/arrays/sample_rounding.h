#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Rounding of samples to integers: to the nearest signed 64-bit integer, ties to even; a narrower
// item keeps the low-order bytes and nothing is clipped. Floating-point traps are masked on this
// platform, so a NaN or a value outside the signed 64-bit range is caught here and raised as the
// invalid-operation error the callers expect.

#include <cmath>
#include <cstdint>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

[[noreturn]] void RaiseInvalidRounding();

inline int64_t RoundSample(double x) {
  if (!(x >= -0x1p63 && x < 0x1p63)) RaiseInvalidRounding();
#if defined(__x86_64__)
  return _mm_cvtsd_si64(_mm_set_sd(x));  // the processor's rounding mode: nearest, ties to even
#else
  return std::llrint(x);
#endif
}

// Round(x) stored in the width of TOut (low-order bytes kept).
template <class TOut>
inline TOut RoundSampleTo(double x) {
  return static_cast<TOut>(static_cast<uint64_t>(RoundSample(x)));
}
