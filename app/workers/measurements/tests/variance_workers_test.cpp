/*
 * Runs small sample blocks through the variance workers and checks the values, declared range,
 * unit, element type and flags that come back. Worker and RangedVolts build the worker and its
 * input; Process then takes the data and, where a test needs several sections, a second input with
 * their positions. Expected values are worked out by hand, except in the stream test, which
 * compares split input with the same samples processed as one block.
 */
#include "workers/measurements/variance_workers.h"

#include "objectmodel/values/math_errors.h"
#include "objectmodel/values/units.h"
#include "workers/measurements/tests/measurement_test_support.h"

#include <cmath>

namespace {

ComPtr<TCustomWorkerVarianceDeviation> Worker(bool aroundMean, bool squareRoot) {
  const auto worker = NewData<TCustomWorkerVarianceDeviation>();
  worker->SetAroundMean(aroundMean);
  worker->SetSquareRoot(squareRoot);
  return worker;
}

// The declared range is independent of the samples, so a test can tell a result range derived from
// these limits from one measured on the values.
TKXDataPtr RangedVolts(const std::vector<double>& values, double min, double max) {
  auto data = NewData<TKXDataRanged>();
  data->SetArray(ArrayOf(vtFloat64, values));
  data->SetBase(CropData(Axis(), 0, int64_t(values.size()), 1, kExtendToNeighbour, kExtendToNeighbour));
  data->SetFlags(kDataFinal);
  data->SetUnit(QStringLiteral("V"));
  data->SetMin(min);
  data->SetMax(max);
  return data;
}

TEST(VarianceWorkers, FourFormsDivideByTheSampleCount) {
  struct Case {
    bool aroundMean, squareRoot;
    double value;
    double rangeLow, rangeHigh;  // from the declared range -5 .. 3
    bool squaredUnit;
  };
  // For samples 1, 2, 3 the squares sum to 14, and the deviations from the mean 2 give 1 + 0 + 1 =
  // 2; both are divided by 3. The range -5 .. 3 contains zero, so magnitudes run from 0 to 5,
  // while a deviation can reach 3 - (-5) = 8; the forms without a root square these limits to 25
  // and 64.
  const Case cases[] = {
      {false, false, 14.0 / 3, 0, 25, true},
      {false, true, std::sqrt(14.0 / 3), 0, 5, false},
      {true, false, 2.0 / 3, 0, 64, true},
      {true, true, std::sqrt(2.0 / 3), 0, 8, false},
  };
  for (const Case& c : cases) {
    const TKXDataPtr result = Worker(c.aroundMean, c.squareRoot)->Process({RangedVolts({1, 2, 3}, -5, 3)});
    ASSERT_EQ(ValuesOf(result).size(), 1u);
    EXPECT_DOUBLE_EQ(ValuesOf(result)[0], c.value) << c.aroundMean << c.squareRoot;
    const auto ranged = QueryAs<IKXDataRanged>(result);
    ASSERT_TRUE(ranged);
    EXPECT_EQ(ranged->GetMin(), c.rangeLow);
    EXPECT_EQ(ranged->GetMax(), c.rangeHigh);
    EXPECT_EQ(GetDataUnit(result), c.squaredUnit ? UnitPower(QStringLiteral("V"), 2, true) : QStringLiteral("V"));
  }
}

TEST(VarianceWorkers, RootMeanSquareOfConstantsAndSines) {
  const auto rms = NewData<TWorkerRMS>();
  EXPECT_FALSE(rms->GetAroundMean());
  EXPECT_TRUE(rms->GetSquareRoot());
  // The root gives the magnitude, so a constant -2.5 comes back as +2.5.
  EXPECT_EQ(ValuesOf(rms->Process({BlockOf<double>(vtFloat64, {-2.5, -2.5, -2.5})})), (std::vector<double>{2.5}));
  std::vector<double> sine(1000);
  // One period is 100 samples, so 1000 samples hold ten whole periods and the mean square is 9 /
  // 2. A partial period would shift it from that value.
  for (size_t i = 0; i < sine.size(); ++i) sine[i] = 3 * std::sin(2 * M_PI * double(i) / 100);
  EXPECT_NEAR(ValuesOf(rms->Process({BlockOf(vtFloat64, sine)}))[0], 3 / std::sqrt(2.0), 1e-12);
  // Scaled integers and unsigned 64-bit samples are measured in physical units.
  const TKXDataPtr scaled = ScaleData(BlockOf<int16_t>(vtInt16, {2, 2}), 0.5, -4, QStringLiteral("V"));
  // The physical value is 2 * 0.5 - 4 = -3, hence an RMS of 3.
  EXPECT_EQ(ValuesOf(rms->Process({scaled})), (std::vector<double>{3}));
  // Powers of two are exact in a double even when squared to 2^120, so an exact comparison is
  // possible.
  EXPECT_EQ(ValuesOf(rms->Process({BlockOf<uint64_t>(vtUInt64, {1ull << 60, 1ull << 60})})),
            (std::vector<double>{std::ldexp(1.0, 60)}));
}

TEST(VarianceWorkers, StreamSplitAnywhereGivesTheValuesOfTheWhole) {
  // The fixed seed repeats the same samples and cuts on each run.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> value(-10, 10);
  std::vector<float> samples(250);
  for (float& x : samples) x = float(value(rng));
  // Seven positions bound six sections. The close pairs 3, 4 and 60, 61 give very short sections
  // beside long ones that the cuts are likely to split.
  const std::vector<int32_t> positions{0, 3, 4, 60, 61, 199, 250};
  const TKXDataPtr sections = PositionsOn(positions);
  for (const bool aroundMean : {false, true}) {
    const std::vector<double> expected =
        ValuesOf(Worker(aroundMean, true)->Process({BlockOf(vtFloat32, samples), sections}));
    ASSERT_EQ(expected.size(), positions.size() - 1);
    for (int round = 0; round < 30; ++round) {
      const auto parts = StreamOf(vtFloat32, samples, RandomCuts(rng, samples.size(), 2 + round % 8));
      // A fresh worker for each round keeps running sums of the previous round out of this one.
      const auto worker = Worker(aroundMean, true);
      std::vector<TKXDataPtr> outputs;
      // Only the first block brings the section positions; later blocks pass null for that input.
      for (size_t k = 0; k < parts.size(); ++k) outputs.push_back(worker->Process({parts[k], k ? nullptr : sections}));
      const auto ends = SectionEnds(positions);
      // Each output must hold just the sections that end within its block, so a value that comes a
      // block late fails here even if the collected list is right.
      for (size_t k = 0; k < parts.size(); ++k)
        EXPECT_EQ(ValuesOf(outputs[k]).size(), CountWithin(ends, parts[k])) << "round " << round << " part " << k;
      const std::vector<double> got = Collect(outputs);
      ASSERT_EQ(got.size(), expected.size());
      // Splitting a section changes the order of the additions, so the values may differ by
      // rounding. The tolerance is relative to the expected value.
      for (size_t k = 0; k < got.size(); ++k)
        EXPECT_NEAR(got[k], expected[k], 1e-12 * expected[k]) << "around mean " << aroundMean << " round " << round;
    }
  }
}

TEST(VarianceWorkers, AZeroGainRaisesTheDivisionErrorAndClearsTheResult) {
  // With gain 0 and offset 3 each sample has the value 3, whatever its raw code. The plain RMS
  // then turns mean 0 into raw units as (0 - 3) / 0, a nonzero numerator over zero.
  const TKXDataPtr data = ScaleData(BlockOf<int16_t>(vtInt16, {1, 2}), 0, 3, QStringLiteral("V"));
  EXPECT_THROW(NewData<TWorkerRMS>()->Process({data}), EZeroDivide);
  // Around a mean equal to the offset, the division is 0 / 0.
  EXPECT_THROW(Worker(true, false)->Process({data}), EInvalidOp);
}

TEST(VarianceWorkers, NoSectionGivesAnEmptyFloat64Result) {
  // The section up to position 9 cannot end within two samples, so no value is due.
  const TKXDataPtr result = NewData<TWorkerRMS>()->Process({RangedVolts({1, 2}, -5, 3), PositionsOn({0, 9})});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->GetArray()->GetLength(), 0);
  EXPECT_EQ(result->GetArray()->GetElementType(), vtFloat64);
  EXPECT_EQ(result->GetFlags(), kDataContinuous | kDataFinal);
  // The root form passes the declared minimum on unsquared.
  EXPECT_EQ(QueryAs<IKXDataRanged>(result)->GetMin(), -5);
}

}  // namespace
