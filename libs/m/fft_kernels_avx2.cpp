// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in FFT's kernels at the AVX2 level (32-byte vectors).
#include "fft_kernels_impl.h"

namespace korvex::m::fft {

template <>
const Kernels<float>& avx2_kernels<float>() {
  static constexpr Kernels<float> table = kernels_of_width<float, 8>();
  return table;
}
template <>
const Kernels<double>& avx2_kernels<double>() {
  static constexpr Kernels<double> table = kernels_of_width<double, 4>();
  return table;
}

}  // namespace korvex::m::fft
