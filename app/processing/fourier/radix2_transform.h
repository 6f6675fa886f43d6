#pragma once
// The radix-2 transform of one power-of-two length on bit-reversed input, with its twiddles
// computed once (each from its own angle), two stages per pass over the data and the stages that
// fit a block of the second-level cache run block by block.

#include "processing/fourier/internal_fft.h"

#include <vector>

class TRadix2Transform {
 public:
  explicit TRadix2Transform(int32_t N);

  // In place; the twiddle turns in the positive sense, as Radix2FFT's does.
  void Transform(TComplex* X) const;

 private:
  // The stages half = first, 2 first, ... below end over blocks of `block` values.
  void RunStages(TComplex* X, int64_t block, int64_t first, int64_t end) const;

  int32_t FLength;
  std::vector<TComplex> FTwiddles;  // the stage of half h: e^(+pi i j / h), j < h, from offset h - 1
};

// Bit-reversed order in place, tile by tile so that every cache line read is used whole.
void BitReverseTiles(TComplex* X, int32_t N);
