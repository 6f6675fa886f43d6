#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// FFTW's real forward transform as the reference the transforms are measured against.

#include "processing/fourier/internal_fft.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

inline std::vector<double> RandomSamples(int32_t n, uint32_t seed = 7) {
  std::mt19937 gen(seed);
  std::vector<double> x(static_cast<size_t>(n));
  for (double& v : x) v = double(gen()) / double(gen.max()) * 2 - 1;
  return x;
}

// All n bins of the forward transform (the upper half by conjugate symmetry).
inline std::vector<TComplex> FftwSpectrum(const std::vector<double>& x) {
  const int n = int(x.size());
  std::vector<double> in(x);
  std::vector<fftw_complex> out(static_cast<size_t>(n / 2 + 1));
  const fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), out.data(), FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  std::vector<TComplex> all(static_cast<size_t>(n));
  for (int k = 0; k <= n / 2; ++k) all[size_t(k)] = {out[size_t(k)][0], out[size_t(k)][1]};
  for (int k = n / 2 + 1; k < n; ++k) all[size_t(k)] = {all[size_t(n - k)].re, -all[size_t(n - k)].im};
  return all;
}

// Largest deviation over the first `bins` bins, relative to the largest reference bin;
// `conjugate` compares against the conjugated reference.
inline double RelativeError(const std::vector<TComplex>& ref, const TComplex* got, size_t bins,
                            bool conjugate = false) {
  double largest = 0;
  for (const TComplex& c : ref) largest = std::max(largest, std::hypot(c.re, c.im));
  double worst = 0;
  for (size_t k = 0; k < bins; ++k) {
    const double im = conjugate ? -ref[k].im : ref[k].im;
    worst = std::max(worst, std::hypot(got[k].re - ref[k].re, got[k].im - im));
  }
  return largest > 0 ? worst / largest : worst;
}

// Relative to the largest bin. The radix-5 and radix-10 butterflies' 14-digit constants hold the
// mixed-radix results to about 2e-14; every other path, the chirp-z one included, stays below 1e-14.
inline constexpr double kDoublePrecision = 5e-14;

// Twiddles turned by repeated multiplication: the error grows about with N.
inline double Tolerance(int32_t n) { return std::max(1e-13, 1e-16 * n); }
