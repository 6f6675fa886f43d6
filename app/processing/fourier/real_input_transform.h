#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The transform of an even number N of real samples through one of N/2 complex values, the even
// samples as real parts and the odd ones as imaginary parts, untangled into the bins of the
// N-point transform: half the work of transforming N complex values with zero imaginary parts,
// and the same bins. The tables are those of the half length and the N-th roots of unity below
// N/2, computed once.

#include "processing/fourier/twiddle.h"

#include <memory>
#include <vector>

class TMixedRadixTransform;
class TRadix2Transform;

class TRealInputTransform {
 public:
  // N even and at least 2; a power of two runs the radix-2 transform at half length.
  explicit TRealInputTransform(int32_t N);
  ~TRealInputTransform();
  TRealInputTransform(const TRealInputTransform&) = delete;
  TRealInputTransform& operator=(const TRealInputTransform&) = delete;

  // Bins 0 .. Bins - 1 (Bins at most N) of the unscaled forward transform, each conjugated when
  // Conjugated is set. Src may be Dst.
  void Transform(const double* Src, TComplex* Dst, int32_t Bins, bool Conjugated);

 private:
  int32_t FHalf;
  std::unique_ptr<TRadix2Transform> FRadix2;
  std::unique_ptr<TMixedRadixTransform> FMixedRadix;
  std::vector<TTwiddle> FRoots;     // e^(-2 pi i k / N), k <= N/4
  std::vector<TComplex> FSpectrum;  // the half-length transform
};
