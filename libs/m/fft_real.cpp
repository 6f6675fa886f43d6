// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in real DFT: the split of an even-length transform into one of
// half the length over sample pairs, joined again with the twiddles e^(-2 pi i k / n).
#include "fft_real.h"

#include <algorithm>
#include <new>

#include "fft_roots.h"
#include "libkorvex-core.h"

namespace korvex::m::fft {

namespace {

size_t complex_length_of(size_t n) { return n % 2 == 0 ? n / 2 : n; }

// The complex length of a real transform of n samples; a plan that would not
// fit into the machine's memory is refused before anything is allocated (the
// zero-filled buffers would otherwise be committed page by page).
template <class T>
size_t complex_length(size_t n) {
  const uint64_t physical = korvex_core_memory_get_physical_size();
  if (physical != 0 && RealFFT<T>::footprint(n) > static_cast<double>(physical)) throw std::bad_alloc();
  return complex_length_of(n);
}

}  // namespace

template <class T>
double RealFFT<T>::footprint(size_t n) {
  const size_t half = complex_length_of(n);
  return 6.0 * static_cast<double>(half) * sizeof(T) + ComplexFFT<T>::footprint(half);
}

template <class T>
RealFFT<T>::RealFFT(size_t n)
    : n_(n), half_(complex_length<T>(n)), scratch_(4 * half_), fft_(half_), kernels_(level_kernels<T>()) {
  if (n % 2 != 0) return;
  wr_.resize(half_);
  wi_.resize(half_);
  const UnitRoots roots(n);
  for (size_t k = 0; k < half_; ++k) {
    const std::complex<double> w = roots.at(k);
    wr_[k] = static_cast<T>(w.real());
    wi_[k] = static_cast<T>(w.imag());
  }
}

template <class T>
void RealFFT<T>::forward(const T* x, std::complex<T>* bins) {
  const size_t m = half_;
  T* zr = scratch_.data();
  T* zi = zr + m;
  T* out = reinterpret_cast<T*>(bins);
  if (n_ % 2 != 0) {
    std::copy(x, x + m, zr);
    std::fill(zi, zi + m, T(0));
    const auto [fr, fi] = fft_.forward(zr, zi, zi + m, zi + 2 * m);
    kernels_.join_pairs(fr, fi, n_ / 2 + 1, out);
    return;
  }
  // The transform Z of the pairs carries the even samples' spectrum E and the
  // odd ones' O: E = (Z[k] + conj Z[m - k]) / 2, O = (Z[k] - conj Z[m - k]) / 2i,
  // and X[k] = E + W^k O.
  const auto [fr, fi] = fft_.forward_pairs(x, zr, zi, zi + m, zi + 2 * m);
  kernels_.join_spectrum(fr, fi, wr_.data(), wi_.data(), m, out);
}

template <class T>
void RealFFT<T>::inverse(const std::complex<T>* bins, T* x) {
  const size_t m = half_;
  T* zr = scratch_.data();
  T* zi = zr + m;
  const T* in = reinterpret_cast<const T*>(bins);
  if (n_ % 2 != 0) {
    zr[0] = in[0], zi[0] = 0;
    for (size_t k = 1; k <= n_ / 2; ++k) {
      zr[k] = in[2 * k], zi[k] = in[2 * k + 1];
      zr[n_ - k] = in[2 * k], zi[n_ - k] = -in[2 * k + 1];
    }
    // The inverse as the forward transform with the parts swapped.
    const auto [qi, qr] = fft_.forward(zi, zr, zi + m, zi + 2 * m);
    std::copy(qr, qr + n_, x);
    return;
  }
  // Z[k] = (X[k] + conj X[m - k]) + i (X[k] - conj X[m - k]) W^-k transforms
  // back into the even samples (real parts) and the odd ones (imaginary parts).
  kernels_.split_spectrum(in, wr_.data(), wi_.data(), m, zr, zi);
  const auto [qi, qr] = fft_.forward(zi, zr, zi + m, zi + 2 * m);
  kernels_.join_pairs(qr, qi, m, x);
}

template class RealFFT<float>;
template class RealFFT<double>;

}  // namespace korvex::m::fft
