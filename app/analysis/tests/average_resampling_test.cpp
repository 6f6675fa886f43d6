/*
 * Checks resampling by averaging, where each output is the mean of the input over an interval of
 * 1/R samples. Small inputs with hand-computed outputs fix the arithmetic; streams cut into parts
 * must then give what one block gives, since a worker carries an unfinished interval from one
 * Process call to the next. Inputs lie on a linear axis or on explicit positions, where a sample
 * holds its value until the next position. The last test runs the linear method beside the average
 * to see how both treat NaN.
 */
#include "analysis/resampling/average_resampling.h"
#include "analysis/resampling/linear_resampling.h"

#include "analysis/tests/resampling_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using TMeanValues = std::vector<double>;

ComPtr<TWorkerResamplingMethodAverage> Average(double R) {
  return ResamplingMethodAt<TWorkerResamplingMethodAverage>(R);
}

TMeanValues CountingFrom(int from, int n) {
  TMeanValues v;
  for (int i = 0; i < n; ++i) v.push_back(from + i);
  return v;
}

// The size check returns from this helper only, so the calling test goes on; it also keeps the
// loop from reading past the shorter list.
void ExpectValuesNear(const TMeanValues& actual, const TMeanValues& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << ' ' << i;
}

TEST(AverageResampling, EachOutputIsTheMeanOverItsInterval) {
  struct Case {
    const char* what;
    double R;
    TMeanValues input;
    int64_t low;
    double gain, offset;
    int64_t outputLow;
    TMeanValues output;
  };
  // At R = 0.4 an output covers 2.5 samples and a split sample counts by its share: (0 + 1 + 0.5 x
  // 2)/2.5 = 0.8, then (0.5 x 2 + 3 + 4)/2.5 = 3.2. Gain 2 and offset 1 turn 0..3 into 1, 3, 5, 7
  // with the means 2 and 6. An input starting at 3 misses part of the interval from 2.5 to 5, so
  // the first output is number 2, which covers 5 to 7.5.
  const Case kCases[] = {
      {"halving", 0.5, CountingFrom(0, 10), 0, 1, 0, 0, {0.5, 2.5, 4.5, 6.5, 8.5}},
      {"samples split at 2.5 and 7.5", 0.4, CountingFrom(0, 10), 0, 1, 0, 0, {0.8, 3.2, 5.8, 8.2}},
      {"physical values", 0.5, CountingFrom(0, 4), 0, 2, 1, 0, {2, 6}},
      {"samples before the first interval are left out", 0.4, CountingFrom(3, 7), 3, 1, 0, 2, {5.8, 8.2}},
      {"no reduction interpolates", 2, {0, 10, 20}, 0, 1, 0, 0, {0, 5, 10, 15, 20}},
  };
  for (const Case& c : kCases) {
    TKXDataPtr in = ResamplingInput(vtFloat64, c.input, c.low, ResamplingAxis());
    if (c.gain != 1 || c.offset != 0) in = ScaleData(in, c.gain, c.offset, "V");
    const TKXDataPtr out = Average(c.R)->Process(in);
    ASSERT_TRUE(out) << c.what;
    EXPECT_EQ(out->GetArray()->GetLow(), c.outputLow) << c.what;
    ExpectValuesNear(ResampledValues(out), c.output, c.what);
  }
}

TEST(AverageResampling, APartCarriesItsIncompleteOutputIntoTheNext) {
  const TKXDataPtr axis = ResamplingAxis();
  const auto w = Average(0.4);
  // Samples 0 to 3 complete the first interval only; half of sample 2 and all of sample 3 wait in
  // the worker. Sample 4 in the next part completes them: (1 + 3 + 4)/2.5 = 3.2, at output index
  // 1.
  ExpectValuesNear(ResampledValues(w->Process(ResamplingInput(vtFloat64, CountingFrom(0, 4), 0, axis, 0))), {0.8},
                   "first part");
  const TKXDataPtr second = w->Process(ResamplingInput(vtFloat64, CountingFrom(4, 6), 4, axis, kDataContinuation));
  EXPECT_EQ(second->GetArray()->GetLow(), 1);
  ExpectValuesNear(ResampledValues(second), {3.2, 5.8, 8.2}, "second part");

  const auto early = Average(0.4);
  const TKXDataPtr none =
      early->Process(ScaleData(ResamplingInput(vtInt16, std::vector<int16_t>{1, 2}, 0, axis, 0), 2, 1, "V"));
  // Two samples do not fill an interval of 2.5, so the result is an empty array, not a null one,
  // and the sum stays in the cache. It is already weighted by R and scaled: raw 1 and 2 are 3 and
  // 5 in physical units.
  EXPECT_EQ(none->GetArray()->GetLength(), 0);
  ASSERT_TRUE(early->Cache().bValid);
  EXPECT_NEAR(early->Cache().dAccumulated, 0.4 * (3 + 5), 1e-12) << "both samples, in physical units";
}

TEST(AverageResampling, PositionedSamplesHoldTheirValuesUntilTheNextPosition) {
  const TKXDataPtr axis = ResamplingAxis();
  const auto w = Average(0.5);
  // At R = 0.5 a slot spans two positions. The value 40 starts at 6, but how long it lasts is
  // known only when the next position arrives, so the slot from 6 to 8 stays open.
  const TKXDataPtr first = w->Process(ResamplingInput(
      vtFloat64, TMeanValues{10, 20, 30, 40}, 0, ResamplingPositions(std::vector<int32_t>{0, 2, 4, 6}, axis, 0), 0));
  ExpectValuesNear(ResampledValues(first), {10, 20, 30}, "the fourth slot waits for the next part");
  const TKXDataPtr second = w->Process(
      ResamplingInput(vtFloat64, TMeanValues{50, 60}, 4,
                      ResamplingPositions(std::vector<int32_t>{9, 10}, axis, kDataContinuation, 4), kDataContinuation));
  EXPECT_EQ(second->GetArray()->GetLow(), 3);
  // The slot from 8 to 10 holds 40 for one position and 50 for the other, hence 45. The sample at
  // position 10 opens a slot that is not yet given out.
  ExpectValuesNear(ResampledValues(second), {40, 0.5 * 40 + 0.5 * 50}, "held 40 from 6 to 9, then 50");

  const TKXDataPtr gaps = Average(0.25)->Process(ResamplingInput(
      vtInt16, std::vector<int16_t>{4, 8, 2}, 0, ResamplingPositions(std::vector<int64_t>{0, 6, 7}, axis)));
  // The slot from 4 to 8 reaches past the last position, 7, so it gives no output.
  ExpectValuesNear(ResampledValues(gaps), {4}, "4 over [0, 4)");
}

// Runs positions that step back or repeat, as 32-bit and as 64-bit integers, which the worker
// receives as different array types.
TEST(AverageResampling, PositionsThatDoNotAscendWriteNothingOutside) {
  for (const std::vector<int64_t>& positions : {std::vector<int64_t>{0, 50, 10, 20}, std::vector<int64_t>{0, 0, 0}}) {
    for (const bool wide : {false, true}) {
      for (const double R : {0.5, 0.3, 0.07}) {
        const TKXDataPtr base =
            wide ? ResamplingPositions(positions, ResamplingAxis())
                 : ResamplingPositions(std::vector<int32_t>(positions.begin(), positions.end()), ResamplingAxis());
        const TKXDataPtr out =
            Average(R)->Process(ResamplingInput(vtFloat64, CountingFrom(0, int(positions.size())), 0, base));
        ASSERT_TRUE(out);
        // The limit follows the last position and not the largest: for 0, 50, 10, 20 at R = 0.5 it
        // is ceil(21 x 0.5) = 11 outputs, though position 50 lies further out.
        EXPECT_LE(out->GetArray()->GetLength(), int64_t(std::ceil(double(positions.back() + 1) * R))) << R;
      }
    }
  }
}

TEST(AverageResampling, SplitStreamsGiveOneBlocksOutputs) {
  for (uint32_t seed = 11; seed <= 16; ++seed)
    for (double R : {4.0, 2.5, 0.5, 0.4, 0.37, 1.0 / 3, 1 / 7.3})
      ExpectSplitStreamsMatchOneBlock<TWorkerResamplingMethodAverage>(R, 3, nullptr, seed);
  std::mt19937 random(9);
  std::vector<int64_t> positions{2};
  // Steps are 1 to 5 positions and, at every fortieth sample, up to 30, so that some gaps span
  // several outputs at the larger ratios. The fixed seed repeats the same positions on each run.
  for (int i = 1; i < 300; ++i) positions.push_back(positions.back() + 1 + random() % (i % 40 == 0 ? 30 : 5));
  for (uint32_t seed = 1; seed <= 4; ++seed)
    for (double R : {0.5, 0.4, 1.0 / 3, 0.05})
      ExpectSplitStreamsMatchOneBlock<TWorkerResamplingMethodAverage>(R, 0, &positions, seed);
}

}  // namespace

namespace {

TEST(AverageResampling, StreamsFarIntoTheirAxisSplitAsOneBlock) {
  ExpectFarStreamsMatchOneBlock<TWorkerResamplingMethodAverage>({2.0, 1.5, 0.4, 1.0 / 3, 1 / 7.3});
}

}  // namespace

namespace {

// A NaN sample passes through the formulas into the outputs it touches and changes no count.
TEST(AverageResampling, NaNSamplesChangeNoCount) {
  TMeanValues samples = CountingFrom(0, 20);
  // Index 7 lies inside the input, so the NaN meets interpolation (R = 2.5) as well as averaging
  // over short and long intervals.
  samples[7] = std::nan("");
  for (const double R : {2.5, 0.4, 1 / 7.3}) {
    for (const bool average : {false, true}) {
      const TKXDataPtr in = ResamplingInput(vtFloat64, samples, 0, ResamplingAxis());
      const TKXDataPtr clean = ResamplingInput(vtFloat64, CountingFrom(0, 20), 0, ResamplingAxis());
      const TKXDataPtr out =
          average ? Average(R)->Process(in) : ResamplingMethodAt<TWorkerResamplingMethodLinear>(R)->Process(in);
      const TKXDataPtr reference =
          average ? Average(R)->Process(clean) : ResamplingMethodAt<TWorkerResamplingMethodLinear>(R)->Process(clean);
      // The reference differs from the input in that one sample only, so a different length could
      // come from nothing but the NaN.
      EXPECT_EQ(out->GetArray()->GetLength(), reference->GetArray()->GetLength()) << R << average;
      const TMeanValues values = ResampledValues(out);
      EXPECT_TRUE(std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); })) << R << average;
    }
  }
}

}  // namespace
