// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in FFT's kernels at the baseline level (16-byte vectors), and the
// choice of level.
#include "fft_kernels_impl.h"
#include "frame.h"

namespace korvex::m::fft {

template <>
const Kernels<float>& baseline_kernels<float>() {
  static constexpr Kernels<float> table = kernels_of_width<float, 4>();
  return table;
}
template <>
const Kernels<double>& baseline_kernels<double>() {
  static constexpr Kernels<double> table = kernels_of_width<double, 2>();
  return table;
}

template <class T>
const Kernels<T>& level_kernels() {
  return level_avx2() ? avx2_kernels<T>() : baseline_kernels<T>();
}
template const Kernels<float>& level_kernels<float>();
template const Kernels<double>& level_kernels<double>();

}  // namespace korvex::m::fft
