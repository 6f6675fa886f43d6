// SPDX-License-Identifier: GPL-3.0-or-later
// The shared pseudo-random generator: reproducible from a seed, and one call's draws stay
// consecutive while other threads draw.
#include "siggen/mersenne_twister_64.h"
#include "signal_test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace {

// A noise signal from 0 to 1 stores its draws unchanged.
std::vector<double> Draws(int32_t count) {
  TSignalArgs a;
  a.type = sgstNoise;
  a.offset = 0.5;
  a.amplitude = 0.5;
  return RunKernel<double>(vtInt16, vtFloat64, a, count).samples;
}

TEST(SignalRandom, ASeedRepeatsTheDrawsInTheUnitInterval) {
  SeedSignalRandom(42);
  const auto first = Draws(1000);
  SeedSignalRandom(42);
  EXPECT_EQ(Draws(1000), first);
  for (double r : first) {
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 1);
  }
}

// The generator keeps the standard engine's sequence, also across skips that end on, before and
// past a renewal of its state.
TEST(SignalRandom, TheGeneratorDrawsAndSkipsAsTheStandardEngine) {
  for (uint64_t seed : {uint64_t(0), uint64_t(5489), uint64_t(0xFFFFFFFFFFFFFFFF), uint64_t(0x123456789ABCDEF)}) {
    std::mt19937_64 standard(seed);
    TMersenneTwister64 own(seed);
    for (uint64_t skip : {0, 1, 311, 312, 313, 624, 5000, 100003}) {
      standard.discard(skip);
      own.Discard(skip);
      for (int i = 0; i < 700; ++i) ASSERT_EQ(own(), standard()) << seed << " after " << skip << ", draw " << i;
    }
  }
}

TEST(SignalRandom, ConcurrentCallsEachTakeAConsecutiveRun) {
  constexpr int32_t kCount = 20000;
  SeedSignalRandom(7);
  const auto straight = Draws(2 * kCount);
  SeedSignalRandom(7);
  std::vector<double> a, b;
  std::thread left([&] { a = Draws(kCount); });
  std::thread right([&] { b = Draws(kCount); });
  left.join();
  right.join();
  const std::vector<double> head(straight.begin(), straight.begin() + kCount);
  const std::vector<double> tail(straight.begin() + kCount, straight.end());
  EXPECT_TRUE((a == head && b == tail) || (a == tail && b == head));
}

}  // namespace
