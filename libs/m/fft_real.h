// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in real DFT of one length: the half spectrum of n real samples and
// its unscaled inverse, on the complex FFT. An even length runs as a complex
// transform of half the length over the sample pairs; an odd one as a complex
// transform of the whole length. A plan belongs to one thread at a time: it
// keeps its scratch.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

#include "fft_complex.h"

namespace korvex::m::fft {

template <class T>
class RealFFT {
 public:
  explicit RealFFT(size_t n);

  // bins[k] = sum of x[j] e^(-2 pi i jk / n), k <= n / 2.
  void forward(const T* x, std::complex<T>* bins);
  // x[j] = sum over all k of bins[k] e^(2 pi i jk / n), the upper bins being the
  // conjugates of the lower ones; the imaginary parts of the bins that must be
  // real (0, and n / 2 for even n) are not read.
  void inverse(const std::complex<T>* bins, T* x);

  // Bytes a plan of n samples holds at most, its construction included.
  static double footprint(size_t n);

 private:
  size_t n_, half_;         // half_: the complex length, n / 2 or n
  std::vector<T> wr_, wi_;  // e^(-2 pi i k / n), k < n / 2, for even n
  std::vector<T> scratch_;  // four arrays of the complex length
  ComplexFFT<T> fft_;
  const Kernels<T>& kernels_;
};

}  // namespace korvex::m::fft
