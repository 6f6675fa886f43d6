// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in complex FFT of one length: mixed-radix Stockham passes over
// split real and imaginary arrays. A prime factor too large for a pass of its
// own runs as a chirp-z convolution over a transform of small factors: as the
// last pass, over all the columns the passes before it left, or over the whole
// length when it is prime or has two such factors. Plan creation throws
// std::bad_alloc when its tables or scratch cannot be had.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "fft_kernels.h"

namespace korvex::m::fft {

// Prime factors up to this one run as passes of their own; larger ones go
// through the chirp-z convolution.
inline constexpr size_t kLargestDirectRadix = 61;

template <class T>
class Chirp;

template <class T>
class ComplexFFT {
 public:
  explicit ComplexFFT(size_t n);
  ComplexFFT(const ComplexFFT&) = delete;
  ComplexFFT& operator=(const ComplexFFT&) = delete;
  ~ComplexFFT();

  // The unscaled forward transform of (re, im), e^(-2 pi i jk / n). work_re and
  // work_im are two more arrays of n; all four may be overwritten, and the
  // result is in the pair returned (re, im) or (work_re, work_im). The inverse
  // is the forward transform of (im, re), whose result reads with its parts
  // swapped.
  std::pair<T*, T*> forward(T* re, T* im, T* work_re, T* work_im);
  // The same for input given as n (re, im) pairs, which stay untouched.
  std::pair<T*, T*> forward_pairs(const T* pairs, T* re, T* im, T* work_re, T* work_im);

  // Bytes a plan of length n holds at most, its construction included.
  static double footprint(size_t n);

 private:
  struct Stage {
    size_t radix, s, m, twiddles, roots;
  };
  friend class Chirp<T>;
  // batch interleaved transforms, element j of transform b at b + batch * j.
  void run_stage(const Stage& stage, const T* xr, const T* xi, T* yr, T* yi, size_t batch = 1) const;
  std::pair<T*, T*> run_stages(size_t first, T* re, T* im, T* work_re, T* work_im, size_t batch = 1) const;

  size_t n_;
  std::vector<Stage> stages_;
  std::vector<T> twr_, twi_, rootr_, rooti_;
  std::unique_ptr<Chirp<T>> chirp_;
  const Kernels<T>& kernels_;
};

}  // namespace korvex::m::fft
