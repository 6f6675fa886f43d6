// SPDX-License-Identifier: GPL-3.0-or-later
// The lane-wise minimum/maximum loop shared by the vector levels. Ops gives
// the level's vector type and its load, min, max and store for one element type.
#pragma once

#include <xmmintrin.h>

#include <cstdint>

#include "minmax_levels.h"

namespace korvex::m {
namespace {

template <class Ops, class T>
inline void minmax_lanes(const T* data, uint64_t n, T& lo, T& hi) {
  using V = typename Ops::Vector;
  constexpr uint64_t lanes = Ops::kLanes;
  lo = hi = data[0];
  if (n < lanes) {
    for (uint64_t i = 1; i < n; ++i) fold_minmax(data[i], lo, hi);
    return;
  }
  // Four independent running pairs hide the latency of min and max; the
  // first block seeds all of them.
  const V first = Ops::load(data);
  V mins[4] = {first, first, first, first};
  V maxs[4] = {first, first, first, first};
  uint64_t i = lanes;
  // The loop reads faster than the hardware prefetcher fetches a buffer from memory: asking
  // 8 KiB ahead keeps more lines on their way. A prefetch past the end is dropped, never faults.
  constexpr uintptr_t kAheadBytes = 8192, kBlockBytes = 4 * lanes * sizeof(T);
  for (; i + 4 * lanes <= n; i += 4 * lanes) {
    const uintptr_t ahead = reinterpret_cast<uintptr_t>(data + i) + kAheadBytes;
    for (uintptr_t line = 0; line < kBlockBytes; line += 64)
      _mm_prefetch(reinterpret_cast<const char*>(ahead + line), _MM_HINT_T0);
    for (int u = 0; u < 4; ++u) {
      const V x = Ops::load(data + i + u * lanes);
      mins[u] = Ops::min(mins[u], x);
      maxs[u] = Ops::max(maxs[u], x);
    }
  }
  for (; i + lanes <= n; i += lanes) {
    const V x = Ops::load(data + i);
    mins[0] = Ops::min(mins[0], x);
    maxs[0] = Ops::max(maxs[0], x);
  }
  for (int u = 1; u < 4; ++u) {
    mins[0] = Ops::min(mins[0], mins[u]);
    maxs[0] = Ops::max(maxs[0], maxs[u]);
  }
  T lane_min[lanes];
  T lane_max[lanes];
  Ops::store(lane_min, mins[0]);
  Ops::store(lane_max, maxs[0]);
  lo = lane_min[0];
  hi = lane_max[0];
  for (uint64_t l = 1; l < lanes; ++l) {
    lo = (lo < lane_min[l]) ? lo : lane_min[l];
    hi = (hi > lane_max[l]) ? hi : lane_max[l];
  }
  for (; i < n; ++i) fold_minmax(data[i], lo, hi);
}

}  // namespace
}  // namespace korvex::m
