/*
 * Tests how samples are divided into sections, using the mean worker because a mean shows which
 * samples went into it. Sections come from a second input of positions or a coarser linear axis,
 * or, with a single input, from the mode that was set: the data so far, periods, the trimmed span
 * between triggers, or chunks. A stream is a run of Process calls on one worker, where the section
 * input goes with the first part and later calls pass null or nothing. The worker therefore
 * carries state between calls, and the flags and order of the parts decide what it still holds.
 */
#include "workers/measurements/data_trigger_worker.h"

#include "workers/measurements/mean_worker.h"
#include "workers/measurements/tests/measurement_test_support.h"

#include <cmath>
#include <string>

namespace {

// A square wave of the given period: the first half -1, the second +1.
std::vector<double> Square(int periods, int period, double low = -1, double high = 1) {
  std::vector<double> v;
  for (int p = 0; p < periods; ++p)
    for (int i = 0; i < period; ++i) v.push_back(i < period / 2 ? low : high);
  return v;
}

// A ramp with the given slope, so that every mean tells its section.
std::vector<double> Ramp(int n) {
  std::vector<double> v(size_t(n), 0);
  // Sample i has the value i, so the section a..b has the mean (a + b) / 2: 0..9 gives 4.5 and
  // 10..19 gives 14.5.
  for (int i = 0; i < n; ++i) v[size_t(i)] = i;
  return v;
}

// Null outputs are skipped, so the list can be shorter than the number of calls.
std::vector<TDataBlockType> Kinds(const std::vector<TKXDataPtr>& outputs) {
  std::vector<TDataBlockType> kinds;
  for (const auto& o : outputs)
    if (o) kinds.push_back(GetDataPartKind(o));
  return kinds;
}

struct Reports {
  std::vector<std::string> names;
  void Listen(TKXDataWorker& worker) {
    // The callback keeps a plain pointer to this object, so it must neither move nor go away while
    // the worker can still report.
    worker.SetOnPropertyChanged([this](TKXDataWorker*, const QString& n) { names.push_back(n.toStdString()); });
  }
};

TEST(DataTriggerWorker, PropertiesReportEveryRealChange) {
  const auto worker = NewData<TWorkerMean>();
  Reports reports;
  reports.Listen(*worker);
  EXPECT_EQ(worker->GetLevel(), 0);
  EXPECT_EQ(worker->GetHysteresis(), 0.5);
  worker->SetAutoDetectLevels(true);
  worker->SetSingleInputMode(cwdtsimPerPeriod);
  worker->SetSingleInputMode(cwdtsimPerPeriod);
  // Neither -1 nor NaN is reported, and 0.5 is the value already held, so "Hysteresis" is missing
  // from the names expected below.
  worker->SetHysteresis(-1);
  worker->SetHysteresis(std::nan(""));
  worker->SetHysteresis(0.5);
  // The search worker's own report comes through as well as the direct one.
  worker->SetLevel(2);
  // A level set by hand ends the automatic detection, which is why "AutoDetectLevels" is reported
  // a second time, ahead of the level.
  EXPECT_FALSE(worker->GetAutoDetectLevels());
  EXPECT_EQ(worker->GetLevel(), 2);
  worker->SetLevel(2);
  EXPECT_EQ(reports.names,
            (std::vector<std::string>{"AutoDetectLevels", "SingleInputMode", "AutoDetectLevels", "Level", "Level"}));
}

TEST(DataTriggerWorker, NullOrEmptyInputGivesNoResult) {
  const auto worker = NewData<TWorkerMean>();
  EXPECT_FALSE(worker->Process(TKXDataList{nullptr}));
  // A valid section input does not make up for missing samples.
  EXPECT_FALSE(worker->Process(TKXDataList{nullptr, PositionsOn({0, 2})}));
  const auto noArray = NewData<TKXDataNumeric>();
  EXPECT_FALSE(worker->Process(TKXDataList{noArray}));
}

TEST(DataTriggerWorker, UnsupportedSectionInputLeavesTheBufferedData) {
  const auto worker = NewData<TWorkerMean>();
  const auto part0 = BlockOf<double>(vtFloat64, {1, 2, 3}, 0, 0);
  // The part goes on at index 3, right after part0, and the continuation flag ties it to the
  // samples already held.
  const auto part1 = BlockOf<double>(vtFloat64, {4, 5, 6}, 3, kDataContinuation | kDataFinal);
  // Floating-point samples instead of positions: this input cannot describe sections.
  const TKXDataPtr badSections = BlockOf<double>(vtFloat64, {0, 1});
  try {
    worker->Process({part0, badSections});
    FAIL() << "no error";
  } catch (const EKXDUnsupportedInputBase& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unsupported input base."));
  }
  // The first part is still held: the sections cover it.
  EXPECT_EQ(ValuesOf(worker->Process({part1, PositionsOn({0, 6})})), (std::vector<double>{3.5}));
}

TEST(DataTriggerWorker, IndependentBlocksDoNotMix) {
  const auto worker = NewData<TWorkerMean>();
  EXPECT_EQ(ValuesOf(worker->Process({BlockOf<double>(vtFloat64, {1, 3})})), (std::vector<double>{2}));
  // The block starts at index 2, right behind the first one, but carries no continuation flag. Had
  // the two been joined, the mean would be (1 + 3 + 10 + 30) / 4 = 11.
  EXPECT_EQ(ValuesOf(worker->Process({BlockOf<double>(vtFloat64, {10, 30}, 2)})), (std::vector<double>{20}));
}

TEST(DataTriggerWorker, AllDataOfAStreamIsOneGrowingSection) {
  const auto worker = NewData<TWorkerMean>();
  const auto outputs = ProcessAll(*worker, StreamOf(vtFloat64, Ramp(30), {10, 20}));
  // With no section input each part extends the same section: 0..9, then 0..19, then 0..29. Every
  // output replaces the one before, hence the kind dbtBlock for each.
  EXPECT_EQ(Collect(outputs), (std::vector<double>{4.5, 9.5, 14.5}));
  EXPECT_EQ(Kinds(outputs), (std::vector<TDataBlockType>{dbtBlock, dbtBlock, dbtBlock}));
}

TEST(DataTriggerWorker, SectionStreamOutputsAreLabelledStartContinuationEnd) {
  const auto worker = NewData<TWorkerMean>();
  const TKXDataPtr sections = PositionsOn({0, 10, 20, 30});
  // The parts are 0..11, 12..24 and 25..29, and the sections end at 9, 19 and 29. Each part thus
  // completes exactly one section, whose first samples may have come with the part before.
  const auto parts = StreamOf(vtFloat64, Ramp(30), {12, 25});
  std::vector<TKXDataPtr> outputs;
  for (size_t k = 0; k < parts.size(); ++k) outputs.push_back(worker->Process({parts[k], k ? nullptr : sections}));
  EXPECT_EQ(Collect(outputs), (std::vector<double>{4.5, 14.5, 24.5}));
  EXPECT_EQ(Kinds(outputs), (std::vector<TDataBlockType>{dbtStreamStart, dbtStream, dbtStreamEnd}));
}

TEST(DataTriggerWorker, NoCompleteSectionGivesAnEmptyResultOnlyAtAStart) {
  const auto worker = NewData<TWorkerMean>();
  const auto parts = StreamOf(vtFloat64, Ramp(100), {10, 20});
  // The part holds samples 0..9 while the first section ends at 49, so nothing can be output yet.
  // The empty result still tells the receiver that there is a valid stream.
  const TKXDataPtr first = worker->Process({parts[0], PositionsOn({0, 50, 100})});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetArray()->GetLength(), 0);
  EXPECT_EQ(first->GetFlags(), kDataContinuous | kDataFinal);
  // Until a section was output the stream is still at its start.
  EXPECT_TRUE(worker->Process({parts[1], nullptr}));

  const auto later = NewData<TWorkerMean>();
  // Here the section 0..4 is complete at once, with the mean 2. The next part, 10..19, completes
  // nothing, and past the start of the output that gives null instead of an empty result.
  EXPECT_EQ(ValuesOf(later->Process({parts[0], PositionsOn({0, 5, 50, 100})})), (std::vector<double>{2}));
  EXPECT_FALSE(later->Process({parts[1], nullptr}));
}

TEST(DataTriggerWorker, CoarserLinearSectionsAggregateTheirSampleIntervals) {
  const auto worker = NewData<TWorkerMean>();
  // Three points at 0, 10 and 20, each standing for an interval of 10, so each takes in ten
  // samples of the finer axis.
  const TKXDataPtr coarse = CropData(LinearBase(0, 10), 0, 3, 1, kExtendToNeighbour, kExtendToNeighbour);
  EXPECT_EQ(ValuesOf(worker->Process({BlockOf(vtFloat64, Ramp(30)), coarse})), (std::vector<double>{4.5, 14.5, 24.5}));
  // A step of 0 cannot be mapped: no fault escapes, the data are dropped and nothing comes out.
  const auto flat = NewData<TKXDataLinear>(true);
  flat->SetDelta(0);
  TKXDataPtr result;
  EXPECT_NO_THROW(result = worker->Process({BlockOf(vtFloat64, Ramp(30)), flat}));
  EXPECT_FALSE(result);
}

TEST(DataTriggerWorker, OneSectionPerPeriodBetweenRisingCrossings) {
  const auto worker = NewData<TWorkerMean>();
  worker->SetSingleInputMode(cwdtsimPerPeriod);
  // The search fires one sample after arming: at 6, 16, 26 and 36, three whole periods.
  const TKXDataPtr result = worker->Process({BlockOf(vtFloat64, Square(4, 10, -1, 3))});
  // The period 6..15 holds five samples of 3 and five of -1: (15 - 5) / 10 = 1. The trigger at 36
  // closes the third period and starts none that is complete.
  EXPECT_EQ(ValuesOf(result), (std::vector<double>{1, 1, 1}));
  EXPECT_EQ(Indexes(result->GetBase()), (std::vector<int64_t>{6, 16, 26}));
}

TEST(DataTriggerWorker, PeriodsOfAStreamSplitAnywhereMatchTheWhole) {
  std::mt19937 rng(3);
  // The noise swings by at most 0.4, less than the default hysteresis of 0.5, so it cannot by
  // itself produce extra triggers around the level 0.
  std::uniform_real_distribution<double> noise(-0.2, 0.2);
  std::vector<double> samples;
  for (int i = 0; i < 400; ++i) samples.push_back(std::sin(2 * M_PI * i / 37.0) * 2 + noise(rng));
  const auto whole = NewData<TWorkerMean>();
  whole->SetSingleInputMode(cwdtsimPerPeriod);
  const std::vector<double> expected = ValuesOf(whole->Process({BlockOf(vtFloat64, samples)}));
  // Rising crossings near 37, 74 and so on up to 370 make ten triggers, hence at least nine whole
  // periods. The check keeps the comparison below from passing on an empty list.
  ASSERT_GE(expected.size(), 9u);
  for (int round = 0; round < 30; ++round) {
    const auto worker = NewData<TWorkerMean>();
    worker->SetSingleInputMode(cwdtsimPerPeriod);
    // Between 2 and 8 parts, so the cuts also fall inside periods and close to crossings, where
    // the state of the search has to carry over.
    const std::vector<double> got =
        Collect(ProcessAll(*worker, StreamOf(vtFloat64, samples, RandomCuts(rng, samples.size(), 2 + round % 7))));
    ASSERT_EQ(got.size(), expected.size()) << "round " << round;
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], expected[k], 1e-12) << "round " << round;
  }
}

TEST(DataTriggerWorker, TrimmedToTheFirstAndLastTrigger) {
  const auto worker = NewData<TWorkerMean>();
  worker->SetSingleInputMode(cwdtsimTrimmed);
  std::vector<double> samples = Square(4, 10, -1, 3);
  samples.push_back(100);  // beyond the last trigger: not part of the trimmed section
  // From the first trigger (6) to the last (36), both included.
  EXPECT_EQ(ValuesOf(worker->Process({BlockOf(vtFloat64, samples)})), (std::vector<double>{33.0 / 31}));
}

TEST(DataTriggerWorker, AutoDetectedLevelsFollowTheSignal) {
  const auto worker = NewData<TWorkerMean>();
  worker->SetSingleInputMode(cwdtsimPerPeriod);
  worker->SetAutoDetectLevels(true);
  Reports reports;
  reports.Listen(*worker);
  auto ranged = NewData<TKXDataRanged>();
  const std::vector<double> samples = Square(4, 10, 10, 20);
  ranged->SetArray(ArrayOf(vtFloat64, samples));
  ranged->SetBase(CropData(Axis(), 0, int64_t(samples.size()), 1, kExtendToNeighbour, kExtendToNeighbour));
  ranged->SetFlags(kDataFinal);
  // The declared range 0..40 is deliberately wider than the signal's 10..20, and it is the range
  // that sets the width of the histogram bins.
  ranged->SetMin(0);
  ranged->SetMax(40);
  const TKXDataPtr result = worker->Process({ranged});
  // Levels found by the worker itself leave the detection switched on, unlike a call of SetLevel.
  EXPECT_TRUE(worker->GetAutoDetectLevels());
  // The mean from the first to the last crossing of the plain mean (15).
  EXPECT_DOUBLE_EQ(worker->GetLevel(), 470.0 / 31);
  // 5 % of the central span (histogram bins of 0.8 around 10 .. 20), to a step of 0.1.
  EXPECT_DOUBLE_EQ(worker->GetHysteresis(), 0.6);
  EXPECT_EQ(ValuesOf(result), (std::vector<double>{15, 15, 15}));
  EXPECT_NE(std::find(reports.names.begin(), reports.names.end(), "Level"), reports.names.end());
}

TEST(DataTriggerWorker, OneSectionPerChunkOnAChunkAxis) {
  const auto worker = NewData<TWorkerMean>();
  worker->SetSingleInputMode(cwdtsimPerChunk);
  const auto outputs = ProcessAll(*worker, StreamOf(vtFloat64, Ramp(30), {10, 20}));
  // Each chunk is averaged alone, so the second value is 14.5 and not the 9.5 of a section that
  // grows from the start.
  EXPECT_EQ(Collect(outputs), (std::vector<double>{4.5, 14.5, 24.5}));
  // Each value lies at its chunk's start on an axis with one point per chunk.
  for (size_t k = 0; k < outputs.size(); ++k) {
    const auto axis = QueryAs<IKXDataLinear>(outputs[k]->GetBase());
    ASSERT_TRUE(axis) << k;
    // The index is taken from the output itself, because a later output need not start at 0.
    EXPECT_EQ(axis->GetValue(outputs[k]->GetArray()->GetLow()), 10.0 * double(k)) << k;
  }
}

}  // namespace
