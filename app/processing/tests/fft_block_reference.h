#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What a spectrum block must show for a record, computed with FFTW called directly: the record
// loaded as the block loads it (2/N as a 32-bit float), windowed, 2/N |X| with bin 0 halved.

#include "signals/signal_enums.h"
#include "processing/tests/fftw_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

// 2/N |X| with bin 0 halved, from FFTW, of the record loaded as the block loads it; the
// rectangle or the Hanning window.
inline std::vector<double> ReferenceSpectrum(std::vector<double> x, TWindowType window = wtRectangle) {
  const int32_t n = int32_t(x.size());
  const double f = double(float(2.0 / n));
  for (double& v : x) v *= f;
  // The window by its formula: Hanning 0.5 (1 - cos(2 pi i / (N - 1))) times its factor 2.
  if (window == wtHanning)
    for (int32_t i = 0; i < n; ++i) x[size_t(i)] *= 2 * 0.5 * (1 - std::cos(2 * std::numbers::pi * i / (n - 1)));
  const std::vector<TComplex> bins = FftwSpectrum(x);
  std::vector<double> magnitudes(size_t(n / 2));
  for (size_t k = 0; k < magnitudes.size(); ++k) magnitudes[k] = std::hypot(bins[k].re, bins[k].im);
  magnitudes[0] /= 2;
  return magnitudes;
}

inline void ExpectSpectrum(const std::vector<double>& got, const std::vector<double>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  const double largest = *std::max_element(expected.begin(), expected.end());
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], expected[k], 1e-9 * largest) << "bin " << k;
}
