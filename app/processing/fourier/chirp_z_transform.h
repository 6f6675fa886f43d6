#pragma once
// Bluestein's chirp-z transform of one length r: the DFT as a cyclic convolution of length
// L >= 2r - 1, done by two transforms of L. L is a power of two, so those transforms need only the
// radix-4 and radix-2 butterflies, whose few constants are exact. The chirp and the transformed
// kernel are computed once per length.

#include "processing/fourier/internal_fft.h"

#include <memory>
#include <vector>

class TMixedRadixTransform;

class TChirpZTransform {
 public:
  explicit TChirpZTransform(int32_t r);
  ~TChirpZTransform();
  TChirpZTransform(const TChirpZTransform&) = delete;
  TChirpZTransform& operator=(const TChirpZTransform&) = delete;

  // The unscaled forward transform of r values in place.
  void Transform(TComplex* Z);

 private:
  int32_t FLength;
  std::vector<TComplex> FChirp;   // e^(-pi i t^2 / r), t < r
  std::vector<TComplex> FKernel;  // the transformed conjugate chirp at cyclic offsets, over L
  std::vector<TComplex> FA, FB;   // L values each
  std::unique_ptr<TMixedRadixTransform> FConvolution;
};
