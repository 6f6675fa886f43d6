// SPDX-License-Identifier: GPL-3.0-or-later
// What the window functions share: the buffer check of their exports and the
// way a pair of mirrored samples is multiplied by one weight.
#pragma once

#include <cstdint>

#include "frame.h"

namespace korvex::m {

template <class T>
void require_window_buffers(const T* src, const T* dst, uint64_t n) {
  require(n == 0 || (src != nullptr && dst != nullptr), kNullptr);
}

// Both samples are read before either is written, so an in-place call gives
// the out-of-place result also for the middle sample of an odd window, which
// is its own mirror image.
template <class T>
void weigh_pair(const T* src, T* dst, uint64_t i, uint64_t mirror, T weight) {
  const T first = src[i];
  const T second = src[mirror];
  dst[i] = first * weight;
  dst[mirror] = weight * second;
}

}  // namespace korvex::m
