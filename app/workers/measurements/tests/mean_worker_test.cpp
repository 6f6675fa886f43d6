/*
 * Tests the mean worker's arithmetic: scaling, element types, sections without samples and
 * streams. Single cases go through the static Perform, while the stream test drives Process on one
 * worker per list of cuts, since a section's partial sum has to survive from one part to the next.
 * The results for a split stream are compared with those of the unsplit data, which are themselves
 * first checked against a plain sum.
 */
#include "workers/measurements/mean_worker.h"

#include "workers/measurements/tests/measurement_test_support.h"

#include <numeric>

namespace {

std::vector<double> RandomSamples(std::mt19937& rng, size_t n) {
  std::uniform_real_distribution<double> value(-100, 100);
  std::vector<double> v(n);
  for (double& x : v) x = value(rng);
  return v;
}

// Averages the half-open range from..to - 1. It needs from < to, because an empty range would
// divide 0 by 0.
double MeanOf(const std::vector<double>& v, size_t from, size_t to) {
  return std::accumulate(v.begin() + from, v.begin() + to, 0.0) / double(to - from);
}

TEST(MeanWorker, MeanOfAllScaledSamplesKeepsTheDeclaredRange) {
  auto plain = NewData<TKXDataRanged>();
  plain->SetArray(ArrayOf<int16_t>(vtInt16, {1, 2, 3, 6}));
  plain->SetBase(CropData(Axis(), 0, 4, 1, kExtendToNeighbour, kExtendToNeighbour));
  plain->SetFlags(kDataFinal);
  plain->SetMin(-100);
  plain->SetMax(100);
  const TKXDataPtr scaled = ScaleData(plain, 0.5, 1, QStringLiteral("V"));
  const TKXDataPtr result = TCustomWorkerDataTrigger::Perform<TWorkerMean>(scaled, nullptr);
  ASSERT_TRUE(result);
  // The raw mean is (1 + 2 + 3 + 6) / 4 = 3, which the scaling turns into 2.5.
  EXPECT_EQ(ValuesOf(result), (std::vector<double>{0.5 * 3 + 1}));
  const auto ranged = QueryAs<IKXDataRanged>(result);
  ASSERT_TRUE(ranged);
  // The declared limits pass through the same scaling: -100 * 0.5 + 1 = -49 and 100 * 0.5 + 1 =
  // 51. They do not shrink to the values found.
  EXPECT_EQ(ranged->GetMin(), -49);
  EXPECT_EQ(ranged->GetMax(), 51);
  EXPECT_EQ(GetDataUnit(result), QStringLiteral("V"));
  EXPECT_EQ(result->GetFlags(), kDataContinuous | kDataFinal);
}

TEST(MeanWorker, EveryNumericElementTypeIsSummedInDouble) {
  const TKXDataPtr blocks[] = {
      BlockOf<int8_t>(vtInt8, {-128, 127, 7}),
      BlockOf<int16_t>(vtInt16, {-32768, 32767, 7}),
      BlockOf<int32_t>(vtInt32, {-2147483647 - 1, 2147483647, 7}),
      BlockOf<int64_t>(vtInt64, {-4, 1, 9}),
      BlockOf<uint8_t>(vtUInt8, {255, 0, 6}),
      BlockOf<uint16_t>(vtUInt16, {65535, 0, 6}),
      BlockOf<uint32_t>(vtUInt32, {4294967295u, 0, 6}),
      BlockOf<float>(vtFloat32, {0.5f, 1.5f, 4}),
      BlockOf<double>(vtFloat64, {1e-3, 2e-3, 3e-3}),
  };
  // One mean per block, in the same order. Several sums leave their element type: the uint8_t
  // block adds up to 261 and gives 87, the uint32_t block to 4294967301 and gives 1431655767.
  const double means[] = {2, 2, 2, 2, 87, 21847, 1431655767, 2, 2e-3};
  for (size_t i = 0; i < std::size(blocks); ++i) {
    const auto values = ValuesOf(TCustomWorkerDataTrigger::Perform<TWorkerMean>(blocks[i], nullptr));
    ASSERT_EQ(values.size(), 1u) << i;
    EXPECT_DOUBLE_EQ(values[0], means[i]) << VarTypeName(blocks[i]->GetArray()->GetElementType()).toStdString();
  }
}

TEST(MeanWorker, ASectionWithoutSamplesRepeatsTheHeldMean) {
  const TKXDataPtr data = BlockOf<double>(vtFloat64, {1, 2, 3, 4, 10, 20, 30, 40});
  // The repeated position 4 makes the section 4..3, which has no samples. It still yields a value,
  // the 2.5 held from 0..3, so the values stay aligned with the sections.
  EXPECT_EQ(ValuesOf(TCustomWorkerDataTrigger::Perform<TWorkerMean>(data, PositionsOn({0, 4, 4, 8}))),
            (std::vector<double>{2.5, 2.5, 25}));
}

TEST(MeanWorker, UnsignedSixtyFourBitSamplesAreSummed) {
  // Both large samples lie above the signed 64-bit limit, and their sum lies above the unsigned
  // one, so neither signed reading nor an integer sum would give this mean.
  const TKXDataPtr data = BlockOf<uint64_t>(vtUInt64, {10000000000000000000ull, 12000000000000000000ull, 2});
  const TKXDataPtr result = TCustomWorkerDataTrigger::Perform<TWorkerMean>(data, nullptr);
  ASSERT_EQ(ValuesOf(result).size(), 1u);
  EXPECT_DOUBLE_EQ(ValuesOf(result)[0], 22000000000000000002.0 / 3);
}

TEST(MeanWorker, StreamSplitAnywhereGivesTheMeansOfTheWhole) {
  std::mt19937 rng(7);
  const std::vector<double> samples = RandomSamples(rng, 200);
  // The sections 25..25 and 110..110 hold a single sample each, and the last position equals the
  // number of samples, so the final section is complete.
  const std::vector<int32_t> positions{0, 10, 25, 26, 40, 110, 111, 150, 200};
  const TKXDataPtr sections = PositionsOn(positions);
  const auto whole = NewData<TWorkerMean>();
  const std::vector<double> expected = ValuesOf(whole->Process({BlockOf(vtFloat64, samples), sections}));
  ASSERT_EQ(expected.size(), positions.size() - 1);
  for (size_t k = 0; k + 1 < positions.size(); ++k)
    EXPECT_NEAR(expected[k], MeanOf(samples, size_t(positions[k]), size_t(positions[k + 1])), 1e-12);

  // Cuts right at section starts (the block's first sample begins a section) and right after
  // section ends, then anywhere.
  std::vector<std::vector<size_t>> cutLists{{10, 25, 26, 111}, {11, 26, 27, 112}};
  // One to nine parts; a count of 1 makes no cut and runs the whole data as a single block.
  for (int round = 0; round < 40; ++round) cutLists.push_back(RandomCuts(rng, samples.size(), 1 + round % 9));
  for (size_t round = 0; round < cutLists.size(); ++round) {
    const auto& cuts = cutLists[round];
    const auto parts = StreamOf(vtFloat64, samples, cuts);
    const auto worker = NewData<TWorkerMean>();
    std::vector<TKXDataPtr> outputs;
    for (size_t k = 0; k < parts.size(); ++k)
      outputs.push_back(worker->Process({parts[k], k == 0 ? sections : nullptr}));
    // A section is output by the block that holds its last sample.
    const auto ends = SectionEnds(positions);
    for (size_t k = 0; k < parts.size(); ++k)
      EXPECT_EQ(ValuesOf(outputs[k]).size(), CountWithin(ends, parts[k])) << "round " << round << " part " << k;
    const std::vector<double> got = Collect(outputs);
    ASSERT_EQ(got.size(), expected.size()) << "round " << round;
    // Each section's sum is regrouped at the cuts, so only rounding may differ.
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], expected[k], 1e-12) << "round " << round;
  }
}

}  // namespace
