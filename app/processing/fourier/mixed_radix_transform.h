#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The mixed-radix transform of one length with everything it needs computed once: the twiddles
// of every stage (each from its own angle), the trigonometric tables of the odd radices and, for
// a prime factor too large for a direct butterfly, a chirp-z transform of that length. A
// transformer keeps one per length, so later blocks compute no sine and allocate nothing.

#include "processing/fourier/twiddle.h"

#include <memory>
#include <vector>

class TChirpZTransform;

// Odd factors up to this one run the direct butterfly, whose cost grows with the factor; larger
// ones the chirp-z transform. Measured on 128 x p samples: the direct butterfly takes half the
// time at p = 17 and 3/4 at 31, both about the same at 61, the chirp-z transform half at 127.
constexpr int32_t kLargestDirectButterfly = 61;

class TMixedRadixTransform {
 public:
  // Any plan whose factors multiply to N; factors outside the radix table may be of any size.
  TMixedRadixTransform(int32_t N, const TFactorPlan& Plan);
  ~TMixedRadixTransform();
  TMixedRadixTransform(const TMixedRadixTransform&) = delete;
  TMixedRadixTransform& operator=(const TMixedRadixTransform&) = delete;

  // The unscaled forward transform of N complex values; Input may be Output.
  void Transform(const TComplex* Input, TComplex* Output);
  // Bins 0 .. Bins - 1 (Bins at most N) of N real samples; Src may be Dst, and nothing past those
  // bins is written.
  void TransformReal(const double* Src, TComplex* Dst, int32_t Bins);

 private:
  struct Stage {
    int32_t SoFar;
    int32_t Radix;
    int32_t Remain;
    size_t Twiddles;  // offset in FTwiddles: for d = 1 .. SoFar - 1, b = 1 .. Radix - 1
    size_t Roots;     // offset in FRoots of the odd radix's table
    std::unique_ptr<TChirpZTransform> Chirp;
  };
  void RunStage(const Stage& stage, TComplex* X);

  int32_t FLength;
  std::vector<int32_t> FSources;  // the digit-reversed order: position i takes value FSources[i]
  std::vector<Stage> FStages;
  std::vector<TTwiddle> FTwiddles;
  std::vector<TComplex> FRoots;
  std::vector<TComplex> FPermuted;                    // the digit-reversed copy when the transform runs in place
  std::vector<TComplex> FSpectrum;                    // the complex expansion of real samples
  std::vector<TComplex> FGroup, FSums, FDifferences;  // one group of an odd or chirp-z radix
};

// e^(-2 pi i t / m), from an angle in extended precision.
TComplex UnitRoot(int64_t t, int64_t m);
