// SPDX-License-Identifier: GPL-3.0-or-later
// The kernels of the built-in FFT, one table per processor level: the
// split-format (separate real and imaginary arrays) Stockham passes and the
// steps that turn a real transform into a complex one of half the length.
#pragma once

#include <cstddef>

namespace korvex::m::fft {

// Radices with a hand-written butterfly; any other (odd) radix runs a general
// odd butterfly over the roots of unity the pass carries.
inline constexpr size_t kFixedRadices[] = {2, 3, 4, 5, 8};

// A pass reads x and writes y in natural Stockham order: with stride s (the
// product of the radices before it) and m = n / (s * radix), input element
// q + s * (p + j * m) feeds butterfly (p, q), whose output k goes to
// q + s * (radix * p + k) after the twiddle w^(p * k), w = e^(-2 pi i / (m * radix)).
template <class T>
struct Pass {
  const T* xr;
  const T* xi;  // null: xr holds (re, im) pairs (a pass of stride 1 only)
  T* yr;
  T* yi;
  size_t radix;
  size_t s;
  size_t m;
  const T* twr;  // (radix - 1) rows of m twiddles: row k - 1 holds w^(p * k)
  const T* twi;
  const T* rootr;  // for the direct form: e^(-2 pi i t / radix), t < radix
  const T* rooti;
};

// The half-length steps of a real transform of 2m samples; w holds
// e^(-2 pi i k / 2m), k < m, and complex values are (re, im) pairs.
template <class T>
struct Kernels {
  void (*pass)(const Pass<T>& pass);
  // re[j] = x[2j], im[j] = x[2j + 1], and back.
  void (*split_pairs)(const T* x, size_t m, T* re, T* im);
  void (*join_pairs)(const T* re, const T* im, size_t m, T* x);
  // bins[k], k <= m, of the real samples whose pairs' transform is z.
  void (*join_spectrum)(const T* zr, const T* zi, const T* wr, const T* wi, size_t m, T* bins);
  // The transform z of the pairs of the real samples whose bins are given.
  void (*split_spectrum)(const T* bins, const T* wr, const T* wi, size_t m, T* zr, T* zi);
};

template <class T>
const Kernels<T>& baseline_kernels();
template <class T>
const Kernels<T>& avx2_kernels();
// The table of the processor level in use now.
template <class T>
const Kernels<T>& level_kernels();

}  // namespace korvex::m::fft
