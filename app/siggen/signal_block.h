#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The bookkeeping of the raw generator around each kernel call: which indices a block covers,
// where its modulation values and its sweep start, and whether it continues the last block.

#include "arrays/element_types.h"

#include <cstdint>
#include <optional>

struct TSignalBlockRange {
  int64_t low = 0;
  int32_t count = 0;
};

// Fits a block that asks for dataLength samples from low to the input's indices first..last.
// Lengths are taken in 64 bits; a block longer than a kernel can take (2^31 - 1 samples) raises
// EKXDUnsupportedInputCount.
TSignalBlockRange FitSignalBlock(int64_t low, int32_t dataLength, bool useInputBaseLow, bool useInputBaseLength,
                                 int64_t first, int64_t last);

// The modulation value of the block's first sample, in an array of elementType starting at
// index arrayLow; the block lies within the array.
const void* ModulationForBlock(const void* values, TKXVarType elementType, int64_t arrayLow, int64_t blockLow);

// Kernel arguments for a sweep whose frequency at absolute index i is start + i x delta (cycles
// per sample), so a block at low continues the sweep where index low lies on it.
struct TSignalSweep {
  double frequency;   // at the block's first sample
  double modulation;  // growth of the frequency per sample
  double phase;       // cycles at the block's first sample, from phase at index 0
};
TSignalSweep SweepForBlock(double start, double delta, double phaseAtZero, int64_t low);

// Whether a block continues the previous one of the same sequence. A new sequence (after
// construction or a change of the time base) has no previous block, whatever index it starts at.
class TSignalBlockSequence {
 public:
  bool Continues(int64_t low) const { return last_ && *last_ + 1 == low; }
  void BlockDone(const TSignalBlockRange& block) { last_ = block.low + block.count - 1; }
  void Restart() { last_.reset(); }

 private:
  std::optional<int64_t> last_;
};
