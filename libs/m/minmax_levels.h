// SPDX-License-Identifier: GPL-3.0-or-later
// Processor-level forms of the minimum/maximum kernels: both results of a
// non-empty buffer into lo and hi.
#pragma once

#include <cstdint>

namespace korvex::m {

template <class T>
void minmax_sse42(const T* data, uint64_t n, T& lo, T& hi);  // u8, i16, u16, f32, f64
void minmax_f64_avx(const double* data, uint64_t n, double& lo, double& hi);

// Internal linkage, so each level's copy keeps its own instruction set.
namespace {
// The running-value rule of every form; for floating-point samples it decides
// what a NaN does, so vector lanes and reductions use it too.
template <class T>
inline void fold_minmax(T x, T& lo, T& hi) {
  lo = (lo < x) ? lo : x;
  hi = (hi > x) ? hi : x;
}
}  // namespace

}  // namespace korvex::m
