// SPDX-License-Identifier: GPL-3.0-or-later
// Processor-level forms of the f64 sum and square sum. Each adds to *sum in
// its own, fixed order of accumulation; n is at least 1.
#pragma once

#include <cstdint>

namespace korvex::m {

template <bool kSquares>
void sum_f64_sse42(const double* data, uint64_t n, double* sum);
template <bool kSquares>
void sum_f64_avx(const double* data, uint64_t n, double* sum);

namespace {
template <bool kSquares>
inline double sum_term(double x) {
  if constexpr (kSquares) {
    return x * x;
  } else {
    return x;
  }
}
}  // namespace

}  // namespace korvex::m
