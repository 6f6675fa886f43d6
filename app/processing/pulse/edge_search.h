#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The typed edge search of the two-level hysteresis, one template for every sample type and
// position width. Samples are compared in their own type (signed, unsigned or floating point)
// against thresholds converted once per part; a NaN sample never reaches a threshold.

#include "processing/pulse/byte_reach_mask.h"

#include "core/objects/shared_records.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

// A level in the raw type of the samples: integers clamped to the type's range. A sample reaches
// the upper level at or above it and the lower one at or below it: on whole-number samples those
// are the codes from the upper level rounded up and to the lower one rounded down, so that a level
// between two codes is a threshold between them.
template <class T>
T RawLevel(double level, bool upper) {
  if constexpr (std::is_floating_point_v<T>) {
    return T(level);
  } else {
    constexpr double lo = double(std::numeric_limits<T>::min());
    constexpr double hi = double(std::numeric_limits<T>::max());  // 2^63 or 2^64 for the wide types
    const double code = upper ? std::ceil(level) : std::floor(level);
    if (code <= lo) return std::numeric_limits<T>::min();
    if (code >= hi) return std::numeric_limits<T>::max();
    return T(code);
  }
}

// The first index from i on whose sample reaches the level (at or above it when upward, at or
// below it otherwise), or n. Blocks without a hit are passed with a branch-free test that the
// compiler vectorises; a level run between two edges is usually long.
template <bool upward, class T>
inline int64_t FindReach(const T* x, int64_t i, int64_t n, T level) {
  constexpr int64_t kBlock = 64 / sizeof(T) > 8 ? 64 / sizeof(T) : 8;
  for (; i + kBlock <= n; i += kBlock) {
    bool any = false;
    for (int64_t k = 0; k < kBlock; ++k) any |= upward ? x[i + k] >= level : x[i + k] <= level;
    if (any) break;
  }
  while (i < n && !(upward ? x[i] >= level : x[i] <= level)) ++i;
  return i;
}

struct TEdgeSearchResult {
  int64_t Count = 0;         // edges recorded
  bool FirstRising = false;  // polarity of the first edge of the part
};

// Scans x[0..n-1] from AState, writes the position start + offset of every edge into positions
// (room for n entries) and leaves AState at the level where the part ended.
template <class T, class P>
TEdgeSearchResult SearchEdges(const T* x, int64_t n, T low, T high, TTriState& AState, P start, P* positions) {
  const bool inverted = low > high;
  if (inverted) std::swap(low, high);
  TEdgeSearchResult result;
  int64_t i = 0;
  bool isHigh;
  if (AState == tsUndefined) {
    for (;; ++i) {
      if (i == n) return result;
      if (x[i] >= high) {
        isHigh = true;
        break;
      }
      if (x[i] <= low) {
        isHigh = false;
        break;
      }
    }
    positions[result.Count++] = P(start + P(i));
    result.FirstRising = isHigh;
    ++i;
  } else {
    isHigh = AState == tsTrue;
    result.FirstRising = !isHigh;
  }
  while (i < n) {
    if constexpr (std::is_same_v<T, uint8_t>) {
      if (n - i >= kByteMaskSamples) {
        // A block that never reaches the level it would cross has no edge.
        if (isHigh ? low != UINT8_MAX && !AnyByteBelow(x + i, uint8_t(low + 1)) : !AnyByteAtLeast(x + i, high)) {
          i += kByteMaskSamples;
          continue;
        }
        const uint64_t reachHigh = ByteMaskAtLeast(x + i, high), reachLow = ByteMaskAtMost(x + i, low);
        if (reachLow == ~reachHigh) {
          // Every sample reaches exactly one level, as in a logic capture: the edges are the
          // samples whose level differs from the one before, taken without a dependence between
          // one edge and the next.
          uint64_t edges = reachHigh ^ ((reachHigh << 1) | (isHigh ? 1 : 0));
          for (; edges != 0; edges &= edges - 1) positions[result.Count++] = P(start + P(i + __builtin_ctzll(edges)));
          isHigh = reachHigh >> 63;
          i += kByteMaskSamples;
          continue;
        }
        for (int k = 0;;) {
          const uint64_t next = (isHigh ? reachLow : reachHigh) >> k;
          if (next == 0) break;
          k += __builtin_ctzll(next);
          positions[result.Count++] = P(start + P(i + k));
          isHigh = !isHigh;
          if (++k == kByteMaskSamples) break;
        }
        i += kByteMaskSamples;
        continue;
      }
    }
    i = isHigh ? FindReach<false>(x, i, n, low) : FindReach<true>(x, i, n, high);
    if (i == n) break;
    positions[result.Count++] = P(start + P(i));
    isHigh = !isHigh;
    ++i;
  }
  AState = isHigh ? tsTrue : tsFalse;
  if (inverted) result.FirstRising = !result.FirstRising;
  return result;
}
