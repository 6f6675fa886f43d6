/*
 * Tests the correlations at three levels: blocks connected to feeders, workers called directly
 * with data lists, and the kernel's choice of transform length. The expected values of the short
 * inputs can be checked by hand, and the long inputs check the lag axis. The last test saves and
 * reloads blocks, partly with altered chunks.
 */
#include "analysis/correlation/correlation_blocks.h"

#include "analysis/correlation/correlation_kernels.h"
#include "analysis/correlation/correlation_workers.h"
#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/worker_block_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Puts the values on a linear base; the interval and unit are what the cross-correlation compares
// between its inputs.
TKXDataPtr SamplesAt(std::vector<double> values, double delta, const QString& unit = QStringLiteral("s")) {
  const auto base = NewData<TKXDataLinear>(true);
  base->SetDelta(delta);
  base->SetUnit(unit);
  return NumericOf(vtFloat64, values, 0, base);
}

// A cosine on a slow slope, so that the record is neither constant nor strictly periodic.
std::vector<double> Ramp(size_t n, double step = 1) {
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = std::cos(double(i) * step) + 0.01 * double(i);
  return x;
}

TKXDataPtr CorrelationOutput(TCustomWorkerIO* block) { return QueryAs<ISource2>(block->GetOutput(0))->GetData(); }

TEST(CorrelationBlocks, AutocorrelationOfAThousandSamplesAtOneMegahertzHasLagsZeroTo998Microseconds) {
  const auto feeder = Feeder(SamplesAt(Ramp(1000), 1e-6));
  const auto block = MakeForThisTest<TIOAutoCorrelate>(nullptr);
  ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
  const TKXDataPtr r = CorrelationOutput(block.get());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetArray()->GetLow(), 0);
  // The lags 0 to 998: lag 999, with its single product, is left out.
  EXPECT_EQ(r->GetArray()->GetLength(), 999);
  EXPECT_EQ(GetDataUnit(r), QString());
  const auto lags = QueryAs<IKXDataNumeric>(r->GetBase());
  EXPECT_EQ(lags->GetUnit(), QStringLiteral("s"));
  EXPECT_NEAR(lags->GetValue(998), 998e-6, 1e-18);
  EXPECT_EQ(r->GetFlags() & kDataFinal, kDataFinal);
}

TEST(CorrelationBlocks, CrossCorrelationOfAThousandWithFourHundredHasLagsMinus399To999) {
  const auto a = Feeder(SamplesAt(Ramp(1000), 1e-3)), b = Feeder(SamplesAt(Ramp(400, 0.3), 1e-3));
  const auto block = MakeForThisTest<TIOCrossCorrelate>(nullptr);
  ASSERT_EQ(block->ConnectSource(a->Source()), connect_result::Done);
  ASSERT_EQ(block->ConnectSource(b->Source()), connect_result::Done);
  // Both inputs are taken by now, so a third source is refused.
  EXPECT_EQ(block->ConnectSource(Feeder(SamplesAt(Ramp(5), 1e-3))->Source()), connect_result::LimitReached);
  const TKXDataPtr r = CorrelationOutput(block.get());
  ASSERT_TRUE(r);
  // 1 - 400 = -399 and 1000 - 1 = 999.
  EXPECT_EQ(r->GetArray()->GetLow(), -399);
  EXPECT_EQ(r->GetArray()->GetHigh(), 999);
  EXPECT_NEAR(QueryAs<IKXDataNumeric>(r->GetBase())->GetValue(-399), -0.399, 1e-15);
}

TEST(CorrelationBlocks, ANewSetOnOneInputIsCorrelatedWithTheLastOfTheOther) {
  const auto worker = NewData<TWorkerCrossCorrelate>();
  const TKXDataPtr a = SamplesAt({1, 2, 3}, 1), b = SamplesAt({1, 1}, 1), b2 = SamplesAt({0, 1}, 1);
  // The lags run from -1 to 2: 1*1, then 1*1 + 2*1, then 2*1 + 3*1, then 3*1.
  EXPECT_EQ(Values(worker->Process(TKXDataList{a, b})), (std::vector<double>{1, 3, 5, 3}));
  // The null entry keeps the worker's last A of 1, 2, 3. With B = 0, 1 each lag has at most one
  // product that is not zero.
  EXPECT_EQ(Values(worker->Process(TKXDataList{nullptr, b2})), (std::vector<double>{1, 2, 3, 0}));
  // Now b2 is the set that is kept; the single 2 in A meets its 1 at lag -1.
  EXPECT_EQ(Values(worker->Process(TKXDataList{SamplesAt({2, 0, 0}, 1), nullptr})), (std::vector<double>{2, 0, 0, 0}));
}

TEST(CorrelationBlocks, GiveNoOutputForInputsTheyCannotCorrelate) {
  const auto cross = NewData<TWorkerCrossCorrelate>();
  const TKXDataPtr a = SamplesAt({1, 2, 3}, 1e-3);
  const struct {
    const char* What;
    // Each B breaks one condition, while A stays valid throughout.
    TKXDataPtr B;
  } cases[] = {{"another interval", SamplesAt({1, 2}, 2e-3)},
               {"another base unit", SamplesAt({1, 2}, 1e-3, QStringLiteral("Hz"))},
               {"no samples", SamplesAt({}, 1e-3)},
               {"no linear base", NumericOf(vtFloat64, std::vector<double>{1, 2})}};
  for (const auto& c : cases) EXPECT_FALSE(cross->Process(TKXDataList{a, c.B})) << c.What;
  // The list has one entry, so the worker drops its second set instead of reusing it.
  EXPECT_FALSE(cross->Process(TKXDataList{a})) << "one input";
  const auto autoWorker = NewData<TWorkerAutoCorrelate>();
  EXPECT_FALSE(autoWorker->Process(SamplesAt({}, 1e-3)));
  EXPECT_FALSE(autoWorker->Process(NumericOf(vtFloat64, std::vector<double>{1, 2})));
  // A single sample is valid input, unlike the two cases above: the result exists but has no lags.
  EXPECT_EQ(autoWorker->Process(SamplesAt({4}, 1e-3))->GetArray()->GetLength(), 0);  // lag N - 1 is left out
}

TEST(CorrelationBlocks, NormalisationsDivideByTheLongerLengthOrByTheProductsAtEachLag) {
  const TKXDataPtr a = SamplesAt({1, 2, 3}, 1), b = SamplesAt({1, 1}, 1);
  const struct {
    TCorrelationNormalization Normalization;
    std::vector<double> Cross, Auto;
  } cases[] = {{cnNone, {1, 3, 5, 3}, {14, 8}},
               {cnBiased, {1.0 / 3, 1, 5.0 / 3, 1}, {14.0 / 3, 8.0 / 3}},
               {cnUnbiased, {1, 1.5, 2.5, 3}, {14.0 / 3, 4}}};
  // Every algorithm has to give the same values; the tolerance allows for the rounding of the
  // transforms.
  for (const auto& c : cases)
    for (auto algorithm : {caAuto, caDirect, caFFT}) {
      const auto cross = NewData<TWorkerCrossCorrelate>();
      cross->SetAlgorithm(algorithm);
      cross->SetNormalization(c.Normalization);
      const auto autoWorker = NewData<TWorkerAutoCorrelate>();
      autoWorker->SetAlgorithm(algorithm);
      autoWorker->SetNormalization(c.Normalization);
      const std::vector<double> r = Values(cross->Process(TKXDataList{a, b})), ra = Values(autoWorker->Process(a));
      ASSERT_EQ(r.size(), c.Cross.size());
      ASSERT_EQ(ra.size(), c.Auto.size());
      for (size_t k = 0; k < r.size(); ++k) EXPECT_NEAR(r[k], c.Cross[k], 1e-12) << int(algorithm) << " " << k;
      for (size_t k = 0; k < ra.size(); ++k) EXPECT_NEAR(ra[k], c.Auto[k], 1e-12) << int(algorithm) << " " << k;
    }
}

TEST(CorrelationBlocks, TransformLengthsAreTheSmallestProductsOfTwoThreeAndFive) {
  // 1399 is the number of lags for 1000 and 400 samples, and 1440 = 2^5 * 3^2 * 5. 2000000 = 2^7 *
  // 5^6 checks a long length.
  const std::pair<int64_t, int64_t> cases[] = {{1, 1}, {7, 8}, {11, 12}, {17, 18}, {1399, 1440}, {1999999, 2000000}};
  for (const auto& [length, fast] : cases) EXPECT_EQ(FastTransformLength(length), fast) << length;
}

TEST(CorrelationBlocks, StoreTheirSettingsInTheirEightByteChunk) {
  const auto block = MakeForThisTest<TIOAutoCorrelate>(nullptr);
  // Neither setting is the default, so a chunk that was not read would show.
  block->CorrelationWorker()->SetAlgorithm(caDirect);
  block->CorrelationWorker()->SetNormalization(cnUnbiased);
  auto loaded = RoundTrip(block.get());
  EXPECT_EQ(loaded->CorrelationWorker()->Algorithm(), caDirect);
  EXPECT_EQ(loaded->CorrelationWorker()->Normalization(), cnUnbiased);
  // The records are a valid one, one with both ordinals out of range, one of 12 bytes and one of
  // 4. The last three have to leave the defaults. No case expects the settings of the saved block,
  // so reading its own chunk instead would fail.
  const struct {
    std::vector<int32_t> Record;
    TCorrelationAlgorithm Algorithm;
    TCorrelationNormalization Normalization;
  } cases[] = {
      {{2, 1}, caFFT, cnBiased}, {{3, -1}, caAuto, cnNone}, {{2, 1, 0}, caAuto, cnNone}, {{2}, caAuto, cnNone}};
  for (const auto& c : cases) {
    // The callback writes the record under the block's chunk ID between saving and loading.
    loaded = RoundTrip(block.get(), [&c](TIFFHelper& h) {
      h.Write("ACOR", c.Record.data(), uint32_t(c.Record.size() * sizeof(int32_t)));
    });
    EXPECT_EQ(loaded->CorrelationWorker()->Algorithm(), c.Algorithm) << c.Record.size();
    EXPECT_EQ(loaded->CorrelationWorker()->Normalization(), c.Normalization) << c.Record.size();
  }
  const auto cross = MakeForThisTest<TIOCrossCorrelate>(nullptr);
  cross->CorrelationWorker()->SetAlgorithm(caFFT);
  // Checks that the cross-correlation stores its settings under its own ID.
  const auto loadedCross = RoundTrip(cross.get(), [](TIFFHelper& h) { EXPECT_TRUE(h.Contains("CCOR")); });
  EXPECT_EQ(loadedCross->CorrelationWorker()->Algorithm(), caFFT);
}

}  // namespace
