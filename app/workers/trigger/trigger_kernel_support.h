#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the trigger kernels share: comparisons mirrored by direction and the position rounding.

#include "workers/trigger/rising_falling_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace trigger_kernels {

// "Beyond" means above the level for the upward direction and below it for the downward one;
// every test is false for a NaN sample, so NaN samples never change a state.
template <TTriggerDirection Dir, class T>
inline bool AtOrBeyond(T x, T level) {
  if constexpr (Dir == TTriggerDirection::Up)
    return x >= level;
  else
    return x <= level;
}
template <TTriggerDirection Dir, class T>
inline bool Beyond(T x, T level) {
  if constexpr (Dir == TTriggerDirection::Up)
    return x > level;
  else
    return x < level;
}
template <TTriggerDirection Dir, class T>
inline bool Below(T x, T level) {
  if constexpr (Dir == TTriggerDirection::Up)
    return x < level;
  else
    return x > level;
}

// Nearest integer with halves to even (the default rounding mode), as the positions require.
inline double RoundEven(double x) { return std::nearbyint(x); }

// Every instance of a family for the nine sample types; F(T) is instantiated per type.
// clang-format off
#define TRIGGER_FOR_EACH_SAMPLE_TYPE(M, ...) \
  M(int8_t, __VA_ARGS__)                     \
  M(int16_t, __VA_ARGS__)                    \
  M(int32_t, __VA_ARGS__)                    \
  M(int64_t, __VA_ARGS__)                    \
  M(uint8_t, __VA_ARGS__)                    \
  M(uint16_t, __VA_ARGS__)                   \
  M(uint32_t, __VA_ARGS__)                   \
  M(float, __VA_ARGS__)                      \
  M(double, __VA_ARGS__)
// clang-format on

}  // namespace trigger_kernels

namespace trigger_kernels {

// A position rounded to a whole index; positions beyond the index type's range saturate rather
// than wrap, since a far-off position ratio must not turn into an arbitrary index.
template <class TInt>
inline TInt RoundPosition(double x) {
  constexpr double lo = double(std::numeric_limits<TInt>::min());
  constexpr double hi = double(std::numeric_limits<TInt>::max());
  const double r = RoundEven(x);
  if (!(r >= lo)) return std::numeric_limits<TInt>::min();
  if (r >= hi) return std::numeric_limits<TInt>::max();
  return TInt(r);
}

// Where the reported position lies between the arm point a (ratio 0) and the fire point t (1).
template <class TInt>
inline TInt WholePosition(TInt a, TInt t, double p) {
  if (p == 1) return t;
  if (p == 0) return a;
  return RoundPosition<TInt>(double(a) + double(t - a) * p);
}

}  // namespace trigger_kernels
