/*
 * Runs small sample sets through TWorkerHistogram and checks the bins, the counts and the
 * properties the worker updates while it processes. HistogramInput makes Float64 data, and
 * FixedRangeHistogram makes a worker whose range does not follow the data, so expected bins can be
 * worked out by hand. Tests of streams send several parts to one worker, since the counts live in
 * it between calls. Values reads the counts as doubles, normalised where the worker scales them.
 */
#include "workers/histogram/histogram_worker.h"

#include "data/tests/data_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

TKXDataPtr HistogramInput(const std::vector<double>& values, uint32_t flags = kDataFinal | kDataContinuous) {
  return NumericOf(vtFloat64, values, 0, LinearBase(), flags);
}

// Both automatic ends are switched off, as processing would otherwise overwrite lo and hi. Width 1
// and size 256 stay until a test changes them.
ComPtr<TWorkerHistogram> FixedRangeHistogram(THistogramMode mode, double lo, double hi) {
  const auto worker = NewData<TWorkerHistogram>();
  worker->SetMode(mode);
  worker->SetAutoRangeMin(false);
  worker->SetAutoRangeMax(false);
  worker->SetRangeMin(lo);
  worker->SetRangeMax(hi);
  return worker;
}

// The left edge of the first bin, taken from the axis at the row's lowest index.
double HistogramAxisStart(const TKXDataPtr& h) {
  return QueryAs<IKXDataNumeric>(h->GetBase())->GetValue(h->GetArray()->GetLow());
}

}  // namespace

TEST(HistogramWorker, FixedBinCountOverTheDataPutsTheLargestSampleInTheLastBin) {
  std::vector<double> samples(1000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(double(i)) * 3 + 1;
  const auto worker = NewData<TWorkerHistogram>();
  worker->SetDataSize(10);
  const TKXDataPtr h = worker->Process(HistogramInput(samples));
  const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
  EXPECT_DOUBLE_EQ(worker->BinWidth(), (*hi - *lo) / 10);
  // 1000 samples exceed the 255 that UInt8 can hold.
  EXPECT_EQ(h->GetArray()->GetElementType(), vtUInt16);
  const std::vector<double> counts = Values(h);
  ASSERT_EQ(counts.size(), 10u);
  EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0.0), 1000);
  // The largest sample lies on the upper end of the range, one bin too far, and counts only
  // through the tolerance of the counting loop.
  EXPECT_GT(counts.back(), 0);
  EXPECT_EQ(h->GetFlags(), kDataContinuous | kDataFinal);
}

TEST(HistogramWorker, FixedBinWidthFollowsTheDataOnWholeBins) {
  const auto worker = NewData<TWorkerHistogram>();
  worker->SetMode(hmFixedBinWidth);
  worker->SetBinWidth(0.5);
  // Divided by 0.5, the samples are 2.4, 4, 5.2, 7.8 and 6.2, so bins 2, 4, 5, 7 and 6 get one
  // each and bin 3 stays empty.
  const TKXDataPtr h = worker->Process(HistogramInput({1.2, 2.0, 2.6, 3.9, 3.1}));
  EXPECT_EQ(h->GetArray()->GetLow(), 2);
  EXPECT_EQ(h->GetArray()->GetHigh(), 7);
  EXPECT_DOUBLE_EQ(worker->RangeMin(), 1.0);
  EXPECT_DOUBLE_EQ(worker->RangeMax(), 4.0);
  EXPECT_EQ(worker->DataSize(), 6);
  EXPECT_DOUBLE_EQ(HistogramAxisStart(h), 1.0);
  EXPECT_EQ(Values(h), (std::vector<double>{1, 0, 1, 1, 1, 1}));
}

TEST(HistogramWorker, ManualRangesGiveTheSameBinsInEitherOrder) {
  struct Case {
    THistogramMode mode;
    double lo, hi;
  };
  const std::vector<double> samples{-0.5, 0.0, 0.25, 0.5, 0.99, 1.0, 1.5};
  for (const Case c : {Case{hmFixedDataSize, 0, 1}, Case{hmFixedDataSize, 1, 0}, Case{hmFixedBinWidth, 0, 1},
                       Case{hmFixedBinWidth, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.lo << ".." << c.hi);
    const auto worker = FixedRangeHistogram(c.mode, c.lo, c.hi);
    // Each mode uses one of these two settings and derives the other, and both come to four bins
    // of 0.25.
    worker->SetDataSize(4);
    worker->SetBinWidth(0.25);
    const TKXDataPtr h = worker->Process(HistogramInput(samples));
    // 1.0 lies exactly on the upper end and counts in the last bin; -0.5 and 1.5 are outside.
    EXPECT_EQ(Values(h), (std::vector<double>{1, 1, 1, 2}));
  }
}

TEST(HistogramWorker, AThousandthOfABinBeyondEitherEndStillCounts) {
  struct Case {
    double sample;
    std::vector<double> counts;
  };
  // The bins are 1 wide, so the samples are bin positions: -0.0009 + 0.001 floors to 0 and counts,
  // -0.0011 + 0.001 floors to -1 and does not. At the upper end 2.0009 falls back to bin 1 and
  // 2.0011 stays at 2.
  for (const Case& c : {Case{-0.0009, {1, 0}}, Case{-0.0011, {0, 0}}, Case{2.0009, {0, 1}}, Case{2.0011, {0, 0}}}) {
    SCOPED_TRACE(c.sample);
    const auto worker = FixedRangeHistogram(hmFixedDataSize, 0, 2);
    worker->SetDataSize(2);
    EXPECT_EQ(Values(worker->Process(HistogramInput({c.sample}))), c.counts);
  }
}

TEST(HistogramWorker, CountsWidenOverAStreamAndKeepEarlierCounts) {
  const auto worker = FixedRangeHistogram(hmFixedDataSize, 0, 4);
  // Four bins over 0 to 4 give the default width 1 for both parts, so nothing drops the counts
  // between them.
  worker->SetDataSize(4);
  const TKXDataPtr first = worker->Process(HistogramInput(std::vector<double>(200, 1.5), kDataContinuous));
  EXPECT_EQ(first->GetArray()->GetElementType(), vtUInt8);
  const TKXDataPtr second =
      worker->Process(HistogramInput(std::vector<double>(100, 2.5), kDataContinuous | kDataContinuation | kDataFinal));
  // 200 stored and 100 new samples make 300, too many for UInt8, although no single bin exceeds
  // 200.
  EXPECT_EQ(second->GetArray()->GetElementType(), vtUInt16);
  EXPECT_EQ(Values(second), (std::vector<double>{0, 200, 100, 0}));
  // The second part must not write into the array that the first result holds.
  EXPECT_EQ(Values(first), (std::vector<double>{0, 200, 0, 0}));
}

TEST(HistogramWorker, APartBeyondTheStoredRowWidensItToTheUnion) {
  const auto worker = NewData<TWorkerHistogram>();
  worker->SetMode(hmFixedBinWidth);
  // This part stores bins 3 and 4; the next one spans 0 to 7 and must find them at their old
  // indices.
  worker->Process(HistogramInput({3.5, 4.5}, kDataContinuous));
  const TKXDataPtr h = worker->Process(HistogramInput({0.5, 7.5}, kDataContinuous | kDataContinuation));
  EXPECT_EQ(h->GetArray()->GetLow(), 0);
  EXPECT_EQ(Values(h), (std::vector<double>{1, 0, 0, 1, 1, 0, 0, 1}));
}

TEST(HistogramWorker, AllEqualSamplesKeepTheWidthAndFillOneBin) {
  const auto worker = NewData<TWorkerHistogram>();
  worker->SetDataSize(5);
  const TKXDataPtr h = worker->Process(HistogramInput({2, 2, 2}));
  // The range 2 to 2 would give width 0, which is ignored. With width 1 the row starts at bin 2,
  // where all three samples fall.
  EXPECT_EQ(worker->BinWidth(), 1.0);
  EXPECT_EQ(Values(h), (std::vector<double>{3, 0, 0, 0, 0}));
}

TEST(HistogramWorker, NonFiniteSamplesAreNotCountedButNormalizeByAllSamples) {
  const auto worker = FixedRangeHistogram(hmFixedDataSize, 0, 2);
  worker->SetDataSize(2);
  worker->SetNormalize(true);
  const double nan = std::nan("");
  const TKXDataPtr h = worker->Process(HistogramInput({0.5, nan, 1.5, INFINITY}));
  // Two of the four samples are counted, and each bin is 1 / 4 rather than 1 / 2.
  EXPECT_EQ(Values(h), (std::vector<double>{0.25, 0.25}));
  EXPECT_EQ(GetDataUnit(h), kUnknownUnit);
}

TEST(HistogramWorker, InputWithoutFiniteSamplesLeavesAnAutomaticRangeAndCountsNothing) {
  const auto worker = NewData<TWorkerHistogram>();
  worker->SetMode(hmFixedBinWidth);
  worker->SetNormalize(true);
  // Without a finite extent the default range 0 to 1 stays, although both ends are automatic.
  const TKXDataPtr h = worker->Process(HistogramInput({std::nan(""), -INFINITY}));
  EXPECT_EQ(worker->RangeMin(), 0);
  EXPECT_EQ(worker->RangeMax(), 1);
  for (double v : Values(h)) EXPECT_EQ(v, 0);
  const TKXDataPtr none = NewData<TWorkerHistogram>()->Process(HistogramInput({}));
  // An empty input still gives a full row of the default size, not a row without bins.
  EXPECT_EQ(none->GetArray()->GetLength(), 256);
}

TEST(HistogramWorker, BinsBeyondTheIndexRangeTouchNothingOutsideTheRow) {
  const auto worker = FixedRangeHistogram(hmFixedBinWidth, 0, 3);
  // 1e300 does not fit into any integer type, so the range must be tested before the bin becomes
  // an index.
  const TKXDataPtr h = worker->Process(HistogramInput({1e300, -1e300, 1.5}));
  EXPECT_EQ(Values(h), (std::vector<double>{0, 1, 0}));
}

TEST(HistogramWorker, ANewWidthOffsetOrUnitStartsAfreshButADataSizeDoesNot) {
  struct Case {
    const char* change;
    std::function<TKXDataPtr(TWorkerHistogram&)> second;
    double firstBinCount;
  };
  // A gain of 1 and an offset of 0 leave the value alone; the scaling serves to attach a unit.
  const auto part = [](double v, const QString& unit) {
    return ScaleData(HistogramInput({v}, kDataContinuous | kDataContinuation), 1, 0, unit);
  };
  const std::vector<Case> cases{
      {"nothing", [&](TWorkerHistogram& w) { return w.Process(part(0.5, "V")); }, 2},
      {"data size",
       [&](TWorkerHistogram& w) {
         // With a fixed width, processing sets the size back to the two bins of the range, and the
         // stored count stays.
         w.SetDataSize(7);
         return w.Process(part(0.5, "V"));
       },
       2},
      {"bin width",
       [&](TWorkerHistogram& w) {
         w.SetBinWidth(0.5);
         // Going back to the old width does not bring the counts back, as the first change has
         // dropped them.
         w.SetBinWidth(1);
         return w.Process(part(0.5, "V"));
       },
       1},
      {"unit", [&](TWorkerHistogram& w) { return w.Process(part(0.5, "A")); }, 1},
      {"offset",
       [&](TWorkerHistogram& w) {
         // The first bin now starts at 0.25 instead of 0. The sample 0.5 still falls into bin 0,
         // but the stored count belongs to another interval.
         w.SetRangeMin(0.25);
         return w.Process(part(0.5, "V"));
       },
       1},
  };
  // Each case starts with one sample in bin 0, so a first count of 2 means that it was kept and 1
  // that it was dropped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    const auto worker = FixedRangeHistogram(hmFixedBinWidth, 0, 2);
    worker->Process(ScaleData(HistogramInput({0.5}, kDataContinuous), 1, 0, "V"));
    const TKXDataPtr h = c.second(*worker);
    EXPECT_EQ(Values(h).front(), c.firstBinCount);
  }
}

TEST(HistogramWorker, EveryIntegerAndFloatTypeIsCountedAndOthersAreRefused) {
  for (TKXVarType type : {vtInt8, vtInt16, vtInt32, vtInt64, vtUInt8, vtUInt16, vtUInt32, vtFloat32, vtFloat64}) {
    SCOPED_TRACE(int(type));
    const std::vector<double> values{1, 2, 2};
    const ComPtr<IArrayNew> array = TKXArray::Create(type, 3, 0);
    {
      const data_arrays::TArrayData raw(array.get());
      // Writes the same three values in the element type under test, so one expected row serves
      // for each type.
      ASSERT_TRUE(ConvertRawSamples(values.data(), raw.Pointer(), vtFloat64, type, 3, 1, 0));
    }
    const auto input = NewData<TKXDataNumeric>();
    input->SetArray(array);
    input->SetFlags(kDataFinal);
    const auto worker = FixedRangeHistogram(hmFixedBinWidth, 0, 3);
    EXPECT_EQ(Values(worker->Process(input)), (std::vector<double>{0, 1, 2}));
  }
  const auto worker = NewData<TWorkerHistogram>();
  EXPECT_THROW(worker->Process(NumericOf(vtBool8, std::vector<uint8_t>{1, 0})), EKXDUnsupportedInputDataType);
  // Sections are not numeric data at all, hence the other exception.
  EXPECT_THROW(worker->Process(SectionData({{0, 1}}, LinearBase())), EKXDUnsupportedInputData);
  // Both inputs are refused before the worker adds to its count.
  EXPECT_EQ(worker->Count(), 0);
}

TEST(HistogramWorker, OutOfRangeWidthsAndSizesAreIgnored) {
  const auto worker = NewData<TWorkerHistogram>();
  // 1e-310 is positive but subnormal, below the smallest width accepted.
  for (double w : {0.0, -1.0, 1e-310, double(INFINITY), std::nan("")}) worker->SetBinWidth(w);
  for (int32_t n : {0, -3, 0x100001}) worker->SetDataSize(n);  // one bin past the most, not a text ID
  EXPECT_EQ(worker->BinWidth(), 1.0);
  EXPECT_EQ(worker->DataSize(), 256);
}
