// SPDX-License-Identifier: GPL-3.0-or-later
// The block bookkeeping around the kernels: block ranges, aligned modulation and sweeps, and
// continuation of a block sequence.
#include "arrays/data_exceptions.h"
#include "siggen/signal_block.h"
#include "signal_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SignalBlock, FitsTheBlockToTheInputIn64Bits) {
  struct Case {
    int64_t low;
    int32_t length;
    bool inputLow, inputLength;
    int64_t first, last;
    int64_t wantLow;
    int32_t wantCount;
  };
  const Case cases[] = {
      {0, 100, false, false, 10, 49, 10, 40},
      {20, 10, false, false, 10, 49, 20, 10},
      {60, 10, false, false, 10, 49, 60, 0},  // beyond the input: nothing, never negative
      {0, 100, true, true, 5, 14, 5, 10},
      {12, 100, false, true, 5, 14, 12, 3},
      // An input longer than 2^32 samples: a short block still fits, in 64 bits.
      {0, 1000, false, false, 0, (int64_t(1) << 32) + 5, 0, 1000},
      {(int64_t(1) << 32) + 2, 1000, false, true, 0, (int64_t(1) << 32) + 5, (int64_t(1) << 32) + 2, 4},
  };
  for (const auto& c : cases) {
    const TSignalBlockRange r = FitSignalBlock(c.low, c.length, c.inputLow, c.inputLength, c.first, c.last);
    EXPECT_EQ(r.low, c.wantLow) << c.low << " " << c.last;
    EXPECT_EQ(r.count, c.wantCount) << c.low << " " << c.last;
  }
  EXPECT_THROW(FitSignalBlock(0, 0, true, true, 0, int64_t(1) << 31), EKXDUnsupportedInputCount);
  EXPECT_THROW(FitSignalBlock(0, 0, true, true, 0, (int64_t(1) << 32) + 5), EKXDUnsupportedInputCount);
  EXPECT_EQ(FitSignalBlock(0, 0, true, true, 1, (int64_t(1) << 31) - 1).count, INT32_MAX);
  // Inputs over the whole 64-bit index space.
  EXPECT_EQ(FitSignalBlock(INT64_MAX - 5, 100, false, false, INT64_MIN, INT64_MAX).count, 6);
  EXPECT_EQ(FitSignalBlock(0, 100, true, false, INT64_MIN, INT64_MAX).low, INT64_MIN);
  EXPECT_THROW(FitSignalBlock(0, 0, false, true, INT64_MIN, INT64_MAX), EKXDUnsupportedInputCount);
}

TEST(SignalBlock, ModulationStartsAtTheBlocksFirstIndex) {
  // Values for indices 100..105; a block at 103 reads 103 onwards.
  const int16_t values[] = {0, 1, 2, 3, 4, 5};
  const auto* first = static_cast<const int16_t*>(ModulationForBlock(values, vtInt16, 100, 103));
  EXPECT_EQ(*first, 3);
  const double wide[] = {0, 1, 2};
  EXPECT_EQ(*static_cast<const double*>(ModulationForBlock(wide, vtFloat64, -7, -5)), 2);
}

TEST(SignalBlock, SweepBlocksContinueTheSweepFromIndexZero) {
  // One block of 12 from index 0, against blocks at 0, 5 and 9 set up for their own index.
  const double start = 0.01, delta = 0.003, phase = 0.2;
  TSignalArgs a;
  a.type = sgstSquare;
  a.amplitude = 1;
  a.symmetry = 0.37;
  a.frequency = start;
  a.modulation = delta;
  a.phase = phase;
  const auto whole = RunKernel<double>(vtFloat64, vtFloat64, a, 12);
  for (auto [low, count] : {std::pair<int64_t, int32_t>{0, 5}, {5, 4}, {9, 3}}) {
    const TSignalSweep s = SweepForBlock(start, delta, phase, low);
    a.frequency = s.frequency;
    a.modulation = s.modulation;
    a.phase = s.phase;
    const auto part = RunKernel<double>(vtFloat64, vtFloat64, a, count);
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(part.samples[size_t(i)], whole.samples[size_t(low + i)]) << low + i;
  }
}

TEST(SignalBlock, ANewSequenceIsNoContinuation) {
  TSignalBlockSequence sequence;
  EXPECT_FALSE(sequence.Continues(1));  // the first block, even at index 1
  EXPECT_FALSE(sequence.Continues(0));
  sequence.BlockDone({1, 10});
  EXPECT_TRUE(sequence.Continues(11));
  EXPECT_FALSE(sequence.Continues(12));
  sequence.Restart();  // a new time base
  EXPECT_FALSE(sequence.Continues(11));
}

}  // namespace
