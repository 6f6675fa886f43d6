#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The radix-2 transform of one power-of-two length on bit-reversed input, with its twiddles
// computed once (each from its own angle), two stages per pass over the data (three complex
// multiplications for four values) and the stages that fit a block of the second-level cache run
// block by block.

#include "processing/fourier/twiddle.h"

#include <cstddef>
#include <vector>

class TRadix2Transform {
 public:
  explicit TRadix2Transform(int32_t N);

  // In place; the twiddle turns in the positive sense, as Radix2FFT's does.
  void Transform(TComplex* X) const;
  // Y := the conjugates of X in bit-reversed order (X is not Y).
  void PermuteConjugate(const TComplex* X, TComplex* Y) const;

 private:
  // Radix 4: the stages of half H and 2H; radix 2: the stage of half H.
  struct Pass {
    int64_t Half;
    int32_t Radix;
    size_t Twiddles;
  };
  void PlanPasses(int64_t first, int64_t end, std::vector<Pass>& passes);
  void RunPasses(TComplex* X, int64_t length, const std::vector<Pass>& passes) const;

  int32_t FLength;
  std::vector<Pass> FBlockPasses;  // over each cache block (empty when the length fits one)
  std::vector<Pass> FWholePasses;  // over the whole length
  // Radix 4: (w^2j, w^j, w^3j) for j < H with w = e^(+2 pi i / 4H); radix 2: e^(+pi i j / H).
  std::vector<TTwiddle> FTwiddles;
};

// Bit-reversed order in place, tile by tile so that every cache line read or written is used whole.
void BitReverseTiles(TComplex* X, int32_t N);
