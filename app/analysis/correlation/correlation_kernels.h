#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The correlation R[k] = sum over i of A[i + k] * B[i] at the lags k = 1 - NB .. NA - 1 (R[0] is
// the product at lag 0), either by the direct double loop or through the real DFTs of both inputs,
// zero-padded so that no lag wraps. The normalisations divide by the longer length (biased) or
// by the number of products at each lag (unbiased).

#include "analysis/correlation/correlation_types.h"
#include "analysis/spectra/kept_dft_plan.h"

#include <complex>
#include <cstdint>
#include <vector>

// The smallest 2^a * 3^b * 5^c that is at least ALength.
int64_t FastTransformLength(int64_t ALength);

// caDirect or caFFT for caAuto: the direct loop while it is the cheaper one.
TCorrelationAlgorithm ResolveCorrelationAlgorithm(TCorrelationAlgorithm AAlgorithm, int64_t NA, int64_t NB);

// Keeps its transform plans and buffers from one correlation to the next of the same length, so
// that a stream of records pays for planning and page faults once.
class TCorrelator {
 public:
  // Writes ACount lags from AFirstLag on into AResult (AFirstLag >= 1 - NB, AFirstLag + ACount - 1
  // <= NA - 1). B may be A. Raises Exception with the math library's status text.
  void Correlate(const double* A, int64_t NA, const double* B, int64_t NB, int64_t AFirstLag, int64_t ACount,
                 TCorrelationAlgorithm AAlgorithm, TCorrelationNormalization ANormalization, double* AResult);

 private:
  void ByTransform(const double* A, int64_t NA, const double* B, int64_t NB, int64_t AFirstLag, int64_t ACount,
                   double* AResult);
  void Transform(const double* AInput, int64_t ACount, TKeptDFTPlan& APlan,
                 std::vector<std::complex<double>>& ASpectrum);

  // One forward plan per spectrum: each stays fitted to its own buffers.
  TKeptDFTPlan FForwardA, FForwardB, FInverse;
  std::vector<double> FReal;
  std::vector<std::complex<double>> FSpectrumA, FSpectrumB;
};
