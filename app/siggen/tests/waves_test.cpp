// SPDX-License-Identifier: GPL-3.0-or-later
// Triangle, square and noise signals: their lines and levels, the fit test, and the noise.
#include "signal_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The phase counts in cycles here, where the sine counts in radians. The slope is 4 x amplitude
// per cycle up to the peak at 0.25, so phase 0.3 is already falling and gives 0.8, the same as
// phase 0.2.
TEST(Triangle, SymmetricWaveRisesFromTheOffset) {
  TSignalArgs a;
  a.type = sgstTriangle;
  a.amplitude = 1;
  a.frequency = 0.1;
  const auto run = RunKernel<double>(vtFloat64, vtFloat64, a, 5);
  const double want[] = {0, 0.4, 0.8, 0.8, 0.4};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(run.samples[size_t(i)], want[i], 1e-15) << i;
  EXPECT_NEAR(run.phase, 0.5, 1e-15);
}

// The peak lies at symmetry / 2 and the low at 1 - symmetry / 2: symmetry 0.2 puts them at 0.1 and
// 0.9, with the offset crossed at 0.5 between them.
TEST(Triangle, SymmetryShapesTheEdges) {
  struct Case {
    double symmetry, phase, value;
  };
  // Symmetry 0: a falling ramp from the top; 1: a rising ramp crossing the offset at 0.
  const Case cases[] = {{0, 0, 1},       {0, 0.5, 0},   {0, 0.75, -0.5}, {1, 0, 0},     {1, 0.25, 0.5},
                        {1, 0.75, -0.5}, {0.2, 0.1, 1}, {0.2, 0.5, 0},   {0.2, 0.9, -1}};
  for (const auto& c : cases) {
    TSignalArgs a;
    a.type = sgstTriangle;
    a.amplitude = 1;
    a.symmetry = c.symmetry;
    a.phase = c.phase;
    EXPECT_NEAR(RunKernel<double>(vtFloat64, vtFloat64, a, 1).samples[0], c.value, 1e-12)
        << c.symmetry << " " << c.phase;
  }
}

TEST(Triangle, LimitsOnlyWhenTheBandLeavesTheBounds) {
  TSignalArgs a;
  a.type = sgstTriangle;
  a.amplitude = 100;
  a.frequency = 0.05;
  a.offset = 128;
  const auto inside = RunKernel<uint8_t>(vtInt32, vtUInt8, a, 20);
  a.offset = 0;
  const auto below = RunKernel<uint8_t>(vtInt32, vtUInt8, a, 20);
  for (int i = 0; i < 20; ++i) {
    // The quarter cycle added starts the folded wave at its low, so one comparison with 0.5 picks
    // the edge: i = 0 gives p = 0.25 and v = 0, i = 5 gives p = 0.5 and the peak of 100.
    const double p = std::fmod(0.25 + 0.05 * i, 1.0);
    const double v = 0.5 > p ? -100 + p * 400 : 300 - p * 400;
    EXPECT_EQ(inside.samples[size_t(i)], uint8_t(std::nearbyint(128 + v))) << i;
    // The band -100..100 leaves 0..255, so the falling half must store 0 rather than wrap. Around
    // 128 the band is 28..228 and fits.
    EXPECT_EQ(below.samples[size_t(i)], uint8_t(std::max(0.0, std::nearbyint(v)))) << i;
  }
  // With the fraction folded, a wave running backwards stays within a range that holds its band.
  TSignalArgs f;
  f.type = sgstTriangle;
  f.rangeMin = -1;
  f.rangeMax = 1;
  f.amplitude = 1;
  f.frequency = -0.1;
  // At sample 3 the phase is -0.3, so p is 0.25 - 0.3 = -0.05. Unfolded that would give -1.2,
  // below the band; folded to 0.95 it gives -0.8.
  for (double v : RunKernel<double>(vtFloat64, vtFloat64, f, 10).samples) EXPECT_GE(v, -1 - 1e-12);
}

// Unlike the sine's centred noise, this noise is one-sided: a draw from 0 up to but not including
// 1, times -2, leaves 10 reachable and 8 not.
TEST(Triangle, NoiseAddsUpToItsAmplitudeOnTop) {
  TSignalArgs a;
  a.type = sgstTriangle;
  a.amplitude = 0;
  a.offset = 10;
  a.noise = -2;
  SeedSignalRandom(3);
  for (double v : RunKernel<double>(vtInt16, vtFloat64, a, 500).samples) {
    EXPECT_LE(v, 10);
    EXPECT_GT(v, 8);
  }
}

TEST(Square, LevelsFollowTheSymmetryAndThePreparedBounds) {
  TSignalArgs a;
  a.type = sgstSquare;
  a.amplitude = 2;
  a.offset = 0.5;
  a.frequency = 0.25;
  // A sample is high while its phase is below the symmetry, so phase 0.5 is already low at
  // symmetry 0.5.
  EXPECT_EQ(RunKernel<double>(vtFloat64, vtFloat64, a, 4).samples, (std::vector<double>{2.5, 2.5, -1.5, -1.5}));
  a.symmetry = 0.75;
  EXPECT_EQ(RunKernel<double>(vtFloat64, vtFloat64, a, 4).samples, (std::vector<double>{2.5, 2.5, 2.5, -1.5}));
  // Levels beyond the bounds are limited once: 100 +- 150 in 10..200.
  a.rangeMin = 10;
  a.rangeMax = 200;
  a.offset = 100;
  a.amplitude = 150;
  EXPECT_EQ(RunKernel<uint8_t>(vtFloat64, vtUInt8, a, 4).samples, (std::vector<uint8_t>{200, 200, 200, 10}));
  // A level cut by a float range: [-0.5, 2] around 0 with amplitude 1.
  a.rangeMin = -0.5;
  a.rangeMax = 2;
  a.offset = 0;
  a.amplitude = 1;
  a.symmetry = 0.5;
  EXPECT_EQ(RunKernel<float>(vtFloat64, vtFloat32, a, 4).samples, (std::vector<float>{1, 1, -0.5f, -0.5f}));
}

TEST(Square, NoiseIsAddedBeforeTheLimit) {
  // High level 260 with noise -10 in 0..255: 250 to 255, not 245 to 255.
  TSignalArgs a;
  a.type = sgstSquare;
  a.symmetry = 1;
  a.offset = 130;
  a.amplitude = 130;
  a.noise = -10;
  SeedSignalRandom(8);
  for (uint8_t v : RunKernel<uint8_t>(vtInt16, vtUInt8, a, 500).samples) EXPECT_GE(v, 250);
}

TEST(Noise, FillsTheBandAndIgnoresTheNoiseAmplitude) {
  TSignalArgs a;
  a.type = sgstNoise;
  a.offset = 100;
  a.amplitude = 100;
  a.rangeMin = 50;
  a.rangeMax = 200;
  a.phase = 3;
  SeedSignalRandom(21);
  const auto run = RunKernel<uint8_t>(vtInt16, vtUInt8, a, 1000);
  EXPECT_EQ(run.phase, 3);
  for (uint8_t v : run.samples) {
    EXPECT_GE(v, 50);
    EXPECT_LE(v, 200);
  }
  a.rangeMin = a.rangeMax = 0;
  // A negative amplitude turns the band round: 103 - 6 x draw, so 103 can occur and 97 cannot.
  a.amplitude = -3;
  SeedSignalRandom(21);
  const auto plain = RunKernel<double>(vtInt16, vtFloat64, a, 50);
  a.noise = 5;
  // The same seed gives both runs the same draws, so a noise amplitude that had any effect would
  // show as a difference.
  SeedSignalRandom(21);
  EXPECT_EQ(RunKernel<double>(vtInt16, vtFloat64, a, 50).samples, plain.samples);
  for (double v : plain.samples) {
    EXPECT_GT(v, 97);
    EXPECT_LE(v, 103);
  }
}

}  // namespace
