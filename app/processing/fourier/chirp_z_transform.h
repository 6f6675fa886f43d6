#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Bluestein's chirp-z transform of one length r: the DFT as a cyclic convolution of length
// L >= 2r - 1, done by two transforms of L. L has only the factors 2 and 3, whose butterflies
// have exact or nearly exact constants. The chirp and the transformed kernel are computed once
// per length.

#include "processing/fourier/internal_fft.h"

#include <memory>
#include <vector>

class TMixedRadixTransform;

// Beyond this length the convolution's length leaves 32 bits.
constexpr int32_t kLargestChirpLength = 1 << 29;

class TChirpZTransform {
 public:
  // Throws std::bad_alloc when the tables cannot be had (or r is above kLargestChirpLength).
  explicit TChirpZTransform(int32_t r);
  ~TChirpZTransform();
  TChirpZTransform(const TChirpZTransform&) = delete;
  TChirpZTransform& operator=(const TChirpZTransform&) = delete;

  // The unscaled forward transform of r values in place.
  void Transform(TComplex* Z);

 private:
  int32_t FLength;
  std::vector<TComplex> FChirp;                           // e^(-pi i t^2 / r), t < r
  std::vector<TComplex> FKernel;                          // the transformed conjugate chirp at cyclic offsets, over L
  std::vector<TComplex> FConvolutionIn, FConvolutionOut;  // L values each: a transform's input and output
  std::unique_ptr<TMixedRadixTransform> FConvolution;
};
