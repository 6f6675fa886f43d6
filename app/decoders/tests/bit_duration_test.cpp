#include "decoders/uart/bit_duration_worker.h"

#include "decoders/levels/detect_levels_worker.h"
#include "decoders/tests/decoder_test_data.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Alternating bits: one section per two bit periods, as a 0x55 pattern gives.
template <class TSection>
std::vector<TSection> AlternatingSections(int64_t count, double samplesPerBit, int64_t first = 0) {
  std::vector<TSection> sections;
  for (int64_t k = 0; k < count; ++k) {
    const auto begin = decltype(TSection::nBegin)(first + std::llround(2 * double(k) * samplesPerBit));
    const auto end = decltype(TSection::nBegin)(first + std::llround((2 * double(k) + 1) * samplesPerBit) - 1);
    sections.push_back(TSection{begin, end});
  }
  return sections;
}

TKXDataPtr SectionsPart(const std::vector<TSection32>& sections, uint32_t flags, double delta = 1e-6) {
  return SectionData(sections, LinearBase(0, delta), flags);
}

// The high runs of a 0/1 line of runs of these lengths in samples, the first run high or low, as
// level detection finds them in one record (its base spans the record's samples).
TKXDataPtr RunsOfRecord(const std::vector<int32_t>& lengths, bool firstHigh) {
  std::vector<double> samples;
  bool high = firstHigh;
  for (const int32_t length : lengths) {
    samples.insert(samples.end(), size_t(length), high ? 1.0 : 0.0);
    high = !high;
  }
  return TWorkerDetectLevels::Perform(SignalOf(vtFloat64, samples, 1e-6), 0.6, 0.4);
}

}  // namespace

TEST(BitDuration, TheShortestDistancesOverTwoEdgesGiveTheBitDuration) {
  const TKXDataPtr sections = SectionsPart(AlternatingSections<TSection32>(40, 1e6 / 9600), kDataFinal);
  EXPECT_NEAR(EstimateBitDuration(sections, 2), 1 / 9600.0, 1e-2 / 9600);
}

TEST(BitDuration, EdgeDistancesNeedADistanceWithinTheEdges) {
  const TKXDataPtr sections = SectionsPart({{2, 4}, {10, 11}}, kDataFinal);
  for (int32_t distance : {0, 4, -1}) EXPECT_FALSE(SectionEdgeDistances(sections, distance)) << distance;
  const TKXDataPtr d = SectionEdgeDistances(sections, 1);
  ASSERT_TRUE(d);
  EXPECT_EQ(Values(d), (std::vector<double>{2, 6, 1}));
  EXPECT_EQ(Indexes(d->GetBase()), (std::vector<int64_t>{2, 4, 10, 11}));
  const auto ranged = QueryAs<IKXDataRanged>(d);
  EXPECT_EQ(ranged->GetMin(), 1);
  EXPECT_EQ(ranged->GetMax(), 6);
  EXPECT_FALSE(SectionEdgeDistances(SignalOf(vtFloat64, std::vector<double>{1, 2}), 1));
}

TEST(BitDuration, LongBitsOverManyEdgesDoNotWrapTheSums) {
  // 10^5-sample bits and 10^5 edges: the weighted sum of the shortest distances is 2 * 10^10.
  const std::vector<TSection64> sections = AlternatingSections<TSection64>(50000, 1e5);
  const TKXDataPtr data = CustomOf(ArrayOf(vtSection64, sections), LinearBase(0, 1e-6), kDataFinal);
  EXPECT_NEAR(EstimateBitDuration(data, 2), 0.1, 1e-9);
}

TEST(BitDuration, RunsCutByTheBordersOfTheRecordAreNoEdges) {
  // 100-sample bits; a record that begins or ends inside a high run cuts it short.
  struct Case {
    const char* name;
    std::vector<int32_t> runs;
    bool firstHigh;
  };
  for (const Case& c : {Case{"cut at the start", {30, 100, 100, 100, 200, 100, 100, 300}, true},
                        Case{"cut at the end", {300, 100, 200, 100, 100, 100, 100, 40}, false},
                        Case{"cut at both", {20, 100, 100, 200, 100, 100, 100, 100, 10}, true}}) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(EstimateBitDuration(RunsOfRecord(c.runs, c.firstHigh), 2), 100e-6, 1e-9);
  }
}

TEST(BitDuration, RunsOfSingleAndDoubleBitsMeasureTheSingleBit) {
  // Single high bits between double low bits: no two single bits side by side, and the bit is still
  // the longest duration that divides every run.
  EXPECT_NEAR(EstimateBitDuration(RunsOfRecord({300, 100, 200, 100, 200, 100, 300}, false), 2), 100e-6, 1e-9);
  EXPECT_NEAR(EstimateBitDuration(RunsOfRecord({300, 100, 200, 100, 100, 100, 300}, false), 2), 100e-6, 1e-9);
}

TEST(BitDuration, RunsOfNoWholeBitCountsMeasureNoBit) {
  // A line toggling every sample: no bit of two samples or more divides it.
  const TKXDataPtr sections = RunsOfRecord({300, 1, 1, 1, 1, 1, 1, 1, 300}, false);
  EXPECT_TRUE(std::isnan(EstimateBitDuration(sections, 2)));
  // The worker makes no estimate and passes the record on, for its owner to say so.
  const auto worker = NewData<TWorkerBitDuration>();
  worker->SetEdgeDistance(2);
  EXPECT_EQ(worker->Process(sections).get(), sections.get());
  EXPECT_FALSE(worker->BitDurationValid());
}

TEST(BitDuration, AGlitchInsideABitLeavesTheGridStanding) {
  // 17 samples a bit; a two-sample glitch splits the third run, and a bit of half of it would be
  // shorter than the glitch's neighbours are long.
  const TKXDataPtr sections =
      RunsOfRecord({300, 17, 34, 17, 8, 2, 7, 51, 17, 17, 34, 68, 17, 34, 17, 17, 51, 300}, false);
  EXPECT_NEAR(EstimateBitDuration(sections, 2), 17e-6, 0.2e-6);
}

TEST(BitDuration, TheWorkerCollectsPartsUntilItHasEnoughEdges) {
  const std::vector<TSection32> all = AlternatingSections<TSection32>(30, 1e6 / 9600);
  const std::vector<TSection32> head(all.begin(), all.begin() + 5), tail(all.begin() + 5, all.end());
  const auto worker = NewData<TWorkerBitDuration>();
  worker->SetEdgeDistance(2);
  EXPECT_FALSE(worker->Process(SectionsPart(head, kDataContinuous)));
  EXPECT_FALSE(worker->BitDurationValid());
  const TKXDataPtr estimated = worker->Process(
      CustomOf(ArrayOf(vtSection32, tail, 5), LinearBase(0, 1e-6), kDataContinuous | kDataContinuation));
  ASSERT_TRUE(estimated);
  EXPECT_EQ(estimated->GetArray()->GetLength(), 30);
  EXPECT_NEAR(worker->BitDuration(), 1 / 9600.0, 1e-2 / 9600);
  // Later parts pass through; a new block starts a new estimate.
  const TKXDataPtr later = CustomOf(ArrayOf(vtSection32, head, 30), LinearBase(0, 1e-6), kDataContinuation);
  EXPECT_EQ(worker->Process(later).get(), later.get());
  EXPECT_FALSE(worker->Process(SectionsPart(head, kDataContinuous)));
  EXPECT_FALSE(worker->BitDurationValid());
}

TEST(BitDuration, APartAfterAGapStartsTheCollectionAgain) {
  // Sections 0 to 4, then parts that would follow section 9: the five between were lost, and the
  // sections held before the gap with them.
  const std::vector<TSection32> all = AlternatingSections<TSection32>(40, 1e6 / 9600);
  const auto part = [&](int64_t from, int64_t to, uint32_t flags) {
    return CustomOf(ArrayOf(vtSection32, std::vector<TSection32>(all.begin() + from, all.begin() + to), from),
                    LinearBase(0, 1e-6), kDataContinuous | flags);
  };
  const auto worker = NewData<TWorkerBitDuration>();
  worker->SetEdgeDistance(2);
  EXPECT_FALSE(worker->Process(part(0, 5, 0)));
  EXPECT_FALSE(worker->Process(part(10, 14, kDataContinuation)));
  EXPECT_FALSE(worker->BitDurationValid());
  const TKXDataPtr estimated = worker->Process(part(14, 40, kDataContinuation));
  ASSERT_TRUE(estimated);
  EXPECT_EQ(estimated->GetArray()->GetLow(), 10);
  EXPECT_EQ(estimated->GetArray()->GetLength(), 30);
  EXPECT_NEAR(worker->BitDuration(), 1 / 9600.0, 1e-2 / 9600);
}

TEST(BitDuration, AShortFinalPartIsEstimatedAtOnce) {
  const auto worker = NewData<TWorkerBitDuration>();
  worker->SetEdgeDistance(2);
  EXPECT_TRUE(worker->Process(SectionsPart(AlternatingSections<TSection32>(4, 100), kDataFinal)));
  EXPECT_NEAR(worker->BitDuration(), 100e-6, 1e-9);
}

TEST(BitDuration, WideSectionListsAreMeasuredToo) {
  const auto worker = NewData<TWorkerBitDuration>();
  worker->SetEdgeDistance(2);
  const std::vector<TSection64> sections = AlternatingSections<TSection64>(20, 50, int64_t(1) << 32);
  EXPECT_TRUE(worker->Process(CustomOf(ArrayOf(vtSection64, sections), LinearBase(0, 1e-6), kDataFinal)));
  EXPECT_NEAR(worker->BitDuration(), 50e-6, 1e-9);
}

TEST(BitDuration, OtherInputPassesThroughWithoutAnEstimate) {
  const auto worker = NewData<TWorkerBitDuration>();
  const TKXDataPtr signal = SignalOf(vtFloat64, std::vector<double>{1, 2});
  EXPECT_EQ(worker->Process(signal).get(), signal.get());
  EXPECT_FALSE(worker->BitDurationValid());
  // Without a linear time base there is no estimate, and the worker keeps waiting.
  EXPECT_FALSE(worker->Process(SectionData(AlternatingSections<TSection32>(20, 50), nullptr, kDataFinal)));
}
