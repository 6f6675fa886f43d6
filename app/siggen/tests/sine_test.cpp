// SPDX-License-Identifier: GPL-3.0-or-later
// The sine in blocks: the wave and its symmetry, block seams, centred noise and the phase left
// in radians.
#include "objectmodel/values/math_errors.h"
#include "siggen/signal_phase.h"
#include "signal_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Sine, SymmetricWaveIsOffsetPlusAmplitudeTimesSine) {
  TSignalArgs a;
  a.amplitude = 3;
  a.offset = 1;
  a.frequency = 0.01;
  a.phase = 0.3 * kTwoPi;
  const auto run = RunKernel<double>(vtFloat64, vtFloat64, a, 300);
  for (int i = 0; i < 300; ++i)
    EXPECT_NEAR(run.samples[size_t(i)], 1 + 3 * std::sin(kTwoPi * (0.3 + 0.01 * i)), 1e-12) << i;
  EXPECT_NEAR(run.phase, (0.3 + 3.0) * kTwoPi, 1e-12);
}

TEST(Sine, SymmetryPlacesThePeakAndTheExtremes) {
  // At symmetry s the peak lies at s/2 and the low at 1 - s/2; the crossings stay at 0 and 1/2.
  struct Case {
    double symmetry, phase, value;
  };
  const Case cases[] = {{0.2, 0.1, 1},  {0.2, 0.9, -1}, {0.2, 0.5, 0}, {0.8, 0.4, 1},
                        {0.8, 0.6, -1}, {0, 0, 1},      {1, 0, 0},     {0.5, 0.25, 1}};
  for (const auto& c : cases) {
    TSignalArgs a;
    a.amplitude = 1;
    a.symmetry = c.symmetry;
    a.phase = c.phase * kTwoPi;
    EXPECT_NEAR(RunKernel<double>(vtInt16, vtFloat64, a, 1).samples[0], c.value, 1e-12) << c.symmetry << " " << c.phase;
  }
}

TEST(Sine, BlocksOf5000DoNotShowInTheWave) {
  for (bool modulated : {false, true}) {
    std::vector<float> values(5001, 1.0f);
    TSignalArgs a;
    a.amplitude = 1000;
    a.frequency = modulated ? 0 : 0.0123;
    a.modulation = modulated ? 0.0123 : 0;
    a.input = modulated ? values.data() : nullptr;
    const auto run = RunKernel<double>(vtFloat32, vtFloat64, a, 5001);
    // Sample 5000 lies at index 5000 of the call (one increment later when modulated).
    const double phase = 0.0123 * (modulated ? 5001 : 5000);
    EXPECT_NEAR(run.samples[5000], 1000 * std::sin(kTwoPi * phase), 1e-7) << modulated;
    EXPECT_NEAR(run.phase, 0.0123 * 5001 * kTwoPi, 1e-9) << modulated;
  }
}

TEST(Sine, IntegerRowsRoundAndAlwaysLimit) {
  TSignalArgs a;
  a.rangeMin = 10;
  a.rangeMax = 20;
  a.offset = 15;
  a.amplitude = 10;
  a.frequency = 0.05;
  const auto run = RunKernel<uint8_t>(vtInt16, vtUInt8, a, 20);
  for (int i = 0; i < 20; ++i) {
    const double v = 15 + 10 * std::sin(kTwoPi * 0.05 * i);
    EXPECT_EQ(run.samples[size_t(i)], uint8_t(std::clamp(std::nearbyint(v), 10.0, 20.0))) << i;
  }
}

TEST(Sine, NoiseIsCentredAndTakesOneDrawPerSampleEvenAtZero) {
  TSignalArgs a;
  a.offset = 100;
  a.noise = 4;
  SeedSignalRandom(11);
  const auto noisy = RunKernel<double>(vtInt16, vtFloat64, a, 2000);
  double low = 1e9, high = -1e9;
  for (double v : noisy.samples) low = std::min(low, v), high = std::max(high, v);
  EXPECT_GE(low, 98);
  EXPECT_LT(high, 102);
  EXPECT_LT(low, 98.1);
  EXPECT_GT(high, 101.9);
  // Zero noise still draws: a following noise block continues where 2000 draws leave it.
  SeedSignalRandom(11);
  a.noise = 0;
  RunKernel<double>(vtInt16, vtFloat64, a, 2000);
  TSignalArgs n;
  n.type = sgstNoise;
  n.amplitude = 1;
  const auto after = RunKernel<double>(vtInt16, vtFloat64, n, 3);
  SeedSignalRandom(11);
  const auto straight = RunKernel<double>(vtInt16, vtFloat64, n, 2003);
  EXPECT_EQ(std::vector<double>(straight.samples.begin() + 2000, straight.samples.end()), after.samples);
}

// Rows without noise, over block seams and in integer and float columns, leave a later noisy row
// the draws it would have had, and keep the sign of zero that the noise term gave.
TEST(Sine, RowsWithoutNoiseLeaveLaterNoiseAsItWas) {
  TSignalArgs quiet;
  quiet.amplitude = 1;
  quiet.frequency = 0.01;
  // A zero amplitude in the falling half: every wave value is -0 before the noise term.
  TSignalArgs flat;
  flat.frequency = 0.01;
  flat.phase = 0.6 * kTwoPi;
  TSignalArgs flatNegativeWidth = flat;
  flatNegativeWidth.noise = -0.0;
  TSignalArgs noisy = quiet;
  noisy.offset = 2;
  noisy.noise = 4;  // centred offset 0: a sample is the quiet wave plus the draw times 4, exactly
  SeedSignalRandom(5);
  RunKernel<uint8_t>(vtUndefined, vtUInt8, quiet, 7001);
  const auto zeros = RunKernel<double>(vtUndefined, vtFloat64, flat, 3).samples;
  const auto negativeZeros = RunKernel<double>(vtUndefined, vtFloat64, flatNegativeWidth, 3).samples;
  const auto later = RunKernel<double>(vtUndefined, vtFloat64, noisy, 10).samples;

  SeedSignalRandom(5);
  TSignalArgs draws;
  draws.type = sgstNoise;
  draws.offset = 0.5;
  draws.amplitude = 0.5;
  const auto r = RunKernel<double>(vtUndefined, vtFloat64, draws, 7017).samples;
  const auto wave = RunKernel<double>(vtUndefined, vtFloat64, quiet, 10).samples;
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(later[i], wave[i] + r[7007 + i] * 4) << i;
  // A draw times +0 is +0, which turns the sum's -0 into +0; times -0 it is -0, which keeps it.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FALSE(std::signbit(zeros[i])) << i;
    EXPECT_TRUE(std::signbit(negativeZeros[i])) << i;
  }
}

TEST(Sine, ValuesWithoutAnIntegerEndTheCallAtThatSample) {
  TSignalArgs a;
  a.amplitude = 1;
  a.noise = std::numeric_limits<double>::quiet_NaN();
  a.phase = 2;
  std::vector<int32_t> out(3, 9);
  double lo = 0, hi = 0, phase = a.phase;
  EXPECT_THROW(
      SignalKernelFor(vtInt16, vtInt32)(nullptr, out.data(), 3, &lo, &hi, sgstSine, 0, 0.1, &phase, 1, 0, 0.5, a.noise),
      EInvalidOp);
  EXPECT_EQ(out, std::vector<int32_t>(3, 9));
  EXPECT_EQ(phase, 2);
  // A symmetry whose half turn overflows fails before anything is written.
  EXPECT_THROW(
      SignalKernelFor(vtInt16, vtInt32)(nullptr, out.data(), 3, &lo, &hi, sgstSine, 0, 0.1, &phase, 1, 0, 1e-309, 0),
      EOverflow);
}

}  // namespace
