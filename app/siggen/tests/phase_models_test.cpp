// SPDX-License-Identifier: GPL-3.0-or-later
// Sample phases by modulation values, a linear sweep or the plain frequency, and the phase that
// one block hands to the next.
#include "signal_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A square of duty 0.5 between 0 and 1 shows on which half of its cycle each sample's fraction
// lies; a triangle at symmetry 1 and amplitude 0.5 around 0.5 shows the folded fraction itself
// (value = fraction of phase + 0.5, so the phase is shifted back below).
TSignalArgs FractionProbe(double frequency, double phase) {
  TSignalArgs a;
  a.type = sgstTriangle;
  a.symmetry = 1;
  a.offset = 0.5;
  a.amplitude = 0.5;
  a.frequency = frequency;
  a.phase = phase - 0.5;  // undoes the triangle's shift by half the symmetry
  return a;
}

TEST(PhaseModels, NegativePhasesAreFoldedIntoTheCycle) {
  struct Case {
    double phase, fraction;
  };
  const Case cases[] = {{-0.25, 0.75}, {-1.25, 0.75}, {-2, 0},         {-1e-20, 0},
                        {2.75, 0.75},  {-0.0, 0},     {0x1p53 + 2, 0}, {std::numeric_limits<double>::infinity(), 0}};
  for (const auto& c : cases) {
    const auto run = RunKernel<double>(vtFloat64, vtFloat64, FractionProbe(0, c.phase), 1);
    EXPECT_NEAR(run.samples[0], c.fraction, 1e-12) << c.phase;
    EXPECT_GE(run.samples[0], 0) << c.phase;
    EXPECT_LT(run.samples[0], 1) << c.phase;
  }
}

TEST(PhaseModels, BackwardRunningWavesKeepTheirShape) {
  // A square running backwards visits the same levels as forwards, mirrored in time.
  TSignalArgs a;
  a.type = sgstSquare;
  a.symmetry = 0.25;
  a.amplitude = 1;
  a.frequency = -0.125;
  const auto run = RunKernel<double>(vtFloat64, vtFloat64, a, 8);
  // Phases 0, -1/8, ..., -7/8 fold to 0, 7/8, ..., 1/8: high only below 1/4.
  EXPECT_EQ(run.samples, (std::vector<double>{1, -1, -1, -1, -1, -1, -1, 1}));
}

TEST(PhaseModels, PlainPhaseCarriesToTheNextBlockUnreduced) {
  TSignalArgs a;
  a.type = sgstSquare;
  a.amplitude = 1;
  a.frequency = 0.1;
  EXPECT_DOUBLE_EQ(RunKernel<double>(vtFloat64, vtFloat64, a, 4).phase, 0.4);
  a.phase = 7.5;
  a.frequency = 0.3;
  EXPECT_DOUBLE_EQ(RunKernel<double>(vtFloat64, vtFloat64, a, 10).phase, 10.5);
  EXPECT_EQ(RunKernel<double>(vtFloat64, vtFloat64, a, 0).phase, 7.5);
}

TEST(PhaseModels, TwoBlocksContinueAsOne) {
  for (double sweep : {0.0, 0.002}) {
    TSignalArgs a = FractionProbe(0.07, 0.3);
    a.modulation = sweep;
    const auto whole = RunKernel<double>(vtFloat64, vtFloat64, a, 8);
    const auto first = RunKernel<double>(vtFloat64, vtFloat64, a, 4);
    a.phase = first.phase;
    a.frequency += 4 * sweep;  // the frequency the sweep has reached
    const auto second = RunKernel<double>(vtFloat64, vtFloat64, a, 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(first.samples[size_t(i)], whole.samples[size_t(i)], 1e-12) << sweep;
      EXPECT_NEAR(second.samples[size_t(i)], whole.samples[size_t(i) + 4], 1e-12) << sweep;
    }
  }
}

TEST(PhaseModels, ModulatedPhaseAdvancesBeforeEachSample) {
  // Input values as frequencies: gain 0.01 and offset 0.05 per sample.
  const int32_t values[] = {10, 20, -5};
  TSignalArgs a = FractionProbe(0.05, 0.1);
  a.input = values;
  a.modulation = 0.01;
  const auto run = RunKernel<double>(vtInt32, vtFloat64, a, 3);
  EXPECT_NEAR(run.samples[0], 0.25, 1e-12);
  EXPECT_NEAR(run.samples[1], 0.5, 1e-12);
  EXPECT_NEAR(run.samples[2], 0.5, 1e-12);
  EXPECT_NEAR(run.phase + 0.5, 0.5, 1e-12);  // the start plus all three increments, unreduced
}

TEST(PhaseModels, SweptPhaseGrowsTheStepPerSample) {
  TSignalArgs a = FractionProbe(0.1, 0);
  a.modulation = 0.02;  // the step grows by 0.02 per sample
  const auto run = RunKernel<double>(vtFloat64, vtFloat64, a, 4);
  const double phases[] = {0, 0.11, 0.24, 0.39};  // steps 0.11, 0.13, 0.15
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(run.samples[size_t(i)], phases[i], 1e-12);
  EXPECT_NEAR(run.phase + 0.5, 0.56, 1e-12);  // where sample 4 would lie
}

TEST(PhaseModels, Int64InputsRoundToTheNearestDouble) {
  const int64_t values[] = {(int64_t(1) << 53) + 1};
  TSignalArgs a = FractionProbe(0, 0);
  a.input = values;
  a.modulation = 1;
  EXPECT_EQ(RunKernel<double>(vtInt64, vtFloat64, a, 1).phase + 0.5, 0x1p53 + 0.5);
}

}  // namespace
