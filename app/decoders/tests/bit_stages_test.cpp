// SPDX-License-Identifier: GPL-3.0-or-later
// Frame groups, bit sampling and destuffing.

#include "decoders/levels/destuff_bits_worker.h"
#include "decoders/levels/detect_levels_worker.h"
#include "decoders/levels/section_to_bits_worker.h"
#include "decoders/levels/split_sections_worker.h"

#include "decoders/tests/decoder_test_data.h"

#include <gtest/gtest.h>

namespace {

std::vector<TKXDataPtr> GroupsOf(const TKXDataPtr& nested) {
  std::vector<TKXDataPtr> groups;
  if (!nested) return groups;
  const ComPtr<IArrayNew> a = nested->GetArray();
  for (int64_t i = a->GetLow(); i <= a->GetHigh(); ++i) groups.push_back(GetNestedElement(a.get(), i));
  return groups;
}

TKXDataPtr RunsOnAxis(const std::vector<TSection32>& runs, int64_t axisHigh,
                      uint32_t flags = kDataFinal | kDataContinuous) {
  return SectionData(runs, CropDataFromTo(LinearBase(), 0, axisHigh, 1, 0, 0), flags);
}

TEST(SplitSections, GapsLongerThanTheMinimumDistanceEndAGroup) {
  // m = 3: the gap 5 - 2 = 3 does not split, 12 - 6 = 6 does.
  const TKXDataPtr groups = TWorkerSplitSections::Perform(RunsOnAxis({{0, 2}, {5, 6}, {12, 13}}, 30), 3);
  const auto g = GroupsOf(groups);
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(Sections(g[0]), (std::vector<TSection64>{{0, 2}, {5, 6}}));
  TSection64 range;
  ASSERT_TRUE(TryGetRangeSection(g[0]->GetBase(), range));
  EXPECT_EQ(range, (TSection64{0, 9}));  // extended by 3 samples after the last run
  EXPECT_EQ(g[0]->GetFlags() & (kDataContinuation | kDataFinal), kDataFinal);
  EXPECT_EQ(Sections(g[1]), (std::vector<TSection64>{{12, 13}}));
}

TEST(SplitSections, TheLastGroupOfARecordIsEmittedEvenCloseToItsEnd) {
  // The last frame ends 2 samples before the end of the base: not provably complete by a gap,
  // but the record ends there.
  EXPECT_EQ(GroupsOf(TWorkerSplitSections::Perform(RunsOnAxis({{0, 2}, {12, 13}}, 15), 3)).size(), 2u);
  // Without a base too.
  EXPECT_EQ(GroupsOf(TWorkerSplitSections::Perform(SectionData({{0, 2}, {12, 13}}, nullptr), 3)).size(), 2u);
  // Within a stream the group waits for the next part.
  const TKXDataPtr first = RunsOnAxis({{0, 2}, {12, 13}}, 15, kDataContinuous);
  EXPECT_EQ(GroupsOf(TWorkerSplitSections::Perform(first, 3)).size(), 1u);
}

// Three bursts of runs 1 to 3 samples long, 12 and more idle samples apart.
const std::vector<double> kBurstSamples = {0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0,
                                           1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0};
const std::vector<std::vector<int64_t>> kBurstCuts = {
    {}, {2}, {4}, {21}, {24, 25}, {10, 30, 41}, {3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45}};

TEST(SplitSections, AStreamGivesTheGroupsOfTheWholeRecordWithContinuingIndexes) {
  const TKXDataPtr whole = SignalOf(vtFloat64, kBurstSamples);
  std::vector<std::vector<TSection64>> expected;
  for (const auto& cut : kBurstCuts) {
    const ComPtr<TWorkerDetectLevels> levels = NewData<TWorkerDetectLevels>();
    levels->SetActiveLevel(0.5);
    levels->SetInactiveLevel(0.5);
    const ComPtr<TWorkerSplitSections> split = NewData<TWorkerSplitSections>();
    split->SetMinDistance(6);
    std::vector<std::vector<TSection64>> groups;
    int64_t nextLow = 0;
    for (const TKXDataPtr& part : CutRecord(whole, cut)) {
      const TKXDataPtr runs = levels->Process(part);
      const TKXDataPtr out = runs ? split->Process(runs) : nullptr;
      if (!out) continue;
      EXPECT_EQ(out->GetArray()->GetLow(), nextLow);
      nextLow = out->GetArray()->GetHigh() + 1;
      for (const TKXDataPtr& g : GroupsOf(out)) {
        std::vector<TSection64> runsAndRange = Sections(g);
        TSection64 range;
        EXPECT_TRUE(TryGetRangeSection(g->GetBase(), range));
        runsAndRange.push_back(range);
        groups.push_back(runsAndRange);
      }
    }
    if (cut.empty()) {
      expected = groups;
      ASSERT_EQ(expected.size(), 3u);
      EXPECT_EQ(expected[0].back(), (TSection64{1, 12}));  // extended by 6 samples after the last run
    }
    EXPECT_EQ(groups, expected) << cut.size();
  }
}

TEST(SplitSections, RefusesRunsWithoutATimeAxisAndOtherData) {
  const ComPtr<TWorkerSplitSections> worker = NewData<TWorkerSplitSections>();
  const TKXDataPtr onIndexes = SectionData({{0, 1}}, IndexData({0, 1}, nullptr));
  EXPECT_THROW(worker->Process(onIndexes), EKXDUnsupportedInputBase);
  EXPECT_THROW(worker->Process(NumericOf(vtFloat64, std::vector<double>{1})), EKXDUnsupportedInputDataType);
  EXPECT_FALSE(TWorkerSplitSections::Perform(onIndexes, 1));
}

std::vector<int> BitsOf(const TKXDataPtr& data) {
  ComPtr<IArrayNew> bits = data->GetArray();
  if (bits->GetElementType() == vtIKXArray) bits = TypedArray<ComPtr<IArrayNew>>(bits)->GetItem(0);
  std::vector<int> values;
  const auto typed = TypedArray<TWordBool>(bits);
  for (int64_t i = bits->GetLow(); i <= bits->GetHigh(); ++i) values.push_back(typed->GetItem(i).value ? 1 : 0);
  return values;
}

// One frame as the splitter hands it on: runs over a range section from the first run's begin.
TKXDataPtr FrameRuns(const std::vector<TSection32>& runs, int64_t rangeEnd) {
  return SectionData(runs, MakeRangeSection(LinearBase(), runs.front().nBegin, rangeEnd, 0, 0));
}

TEST(SectionToBits, TheSamplePointDecidesTheLeadingIdleBit) {
  const TKXDataPtr frame = FrameRuns({{100, 129}}, 139);  // 3 bits active, 1 idle at 10 samples per bit
  for (const auto& [position, expected] :
       {std::pair{0.5, std::vector<int>{1, 1, 1, 0}}, std::pair{0.0, std::vector<int>{0, 1, 1, 1, 1}}}) {
    const ComPtr<TWorkerSectionToBitsReSync> worker = NewData<TWorkerSectionToBitsReSync>();
    worker->SetBitDuration(10);
    worker->SetSamplePosition(position);
    EXPECT_EQ(BitsOf(worker->Process(frame)), expected) << position;
  }
}

TEST(SectionToBits, EveryRunRestartsTheGridSoASlowTransmitterStillGivesItsBits) {
  for (double length : {10.0, 10.2}) {
    // 10 active bits, then 5 idle, then one more active bit.
    const int32_t end = int32_t(10 * length) - 1, next = int32_t(15 * length);
    const TKXDataPtr frame = FrameRuns({{0, end}, {next, next + int32_t(length) - 1}}, next + int32_t(length) - 1);
    const std::vector<int> bits = BitsOf(TWorkerSectionToBitsReSync::Perform(frame, 10, true));
    std::vector<int> expected(10, 0);
    expected.insert(expected.end(), 5, 1);
    expected.push_back(0);
    EXPECT_EQ(bits, expected) << length;
  }
}

TEST(SectionToBits, AStreamCarriesTheGridIntoTheNextPart) {
  const TKXDataPtr whole = SignalOf(vtFloat64, kBurstSamples);
  std::vector<int> expected;
  for (const auto& cut : kBurstCuts) {
    const ComPtr<TWorkerDetectLevels> levels = NewData<TWorkerDetectLevels>();
    levels->SetActiveLevel(0.5);
    levels->SetInactiveLevel(0.5);
    const ComPtr<TWorkerSectionToBitsReSync> sampler = NewData<TWorkerSectionToBitsReSync>();
    sampler->SetBitDuration(2);
    std::vector<int> bits;
    for (const TKXDataPtr& part : CutRecord(whole, cut)) {
      const TKXDataPtr runs = levels->Process(part);
      if (!runs) continue;
      for (int b : BitsOf(sampler->Process(runs))) bits.push_back(b);
    }
    if (cut.empty()) expected = bits;
    EXPECT_EQ(bits, expected) << cut.size();
  }
  EXPECT_GE(expected.size(), kBurstSamples.size() / 2);
}

TEST(SectionToBits, ASamplePointOnAnEdgeIsReadForTheRunBeforeItOrTurned) {
  // At two samples a bit, runs of 3 samples (1.5 bits) end on a sample point: the grid gives the
  // point to the run, the turned reading to the gap after it, which keeps at least one bit. The
  // last run's edges are read on their own. At 2.5 samples a bit no point lies on an edge.
  const TTiedBits grid = TTiedBits::AsTheGrid, turned = TTiedBits::Turned;
  const struct {
    std::vector<TSection32> runs;
    int64_t rangeEnd;
    double samplesPerBit;
    TFrameTies ties;
    bool tied;
    std::vector<int16_t> bits;
  } cases[] = {
      {{{0, 2}, {4, 5}}, 9, 2, {}, true, {1, 1, 1, 0, 0}},
      {{{0, 2}, {4, 5}}, 9, 2, {turned, grid, grid}, true, {1, 0, 1, 0, 0}},
      {{{0, 1}, {3, 5}}, 9, 2, {}, true, {1, 0, 1, 1, 0}},
      {{{0, 1}, {3, 5}}, 9, 2, {grid, grid, turned}, true, {1, 0, 1, 0, 0}},
      // 5 samples from one run's start to the next: the point on the last run's first sample.
      {{{0, 1}, {5, 6}}, 10, 2, {}, true, {1, 0, 0, 1, 0, 0}},
      {{{0, 1}, {5, 6}}, 10, 2, {grid, turned, grid}, true, {1, 0, 1, 0, 0}},
      {{{0, 1}, {5, 6}}, 10, 2, {turned, grid, turned}, true, {1, 0, 0, 1, 0, 0}},
      {{{0, 4}, {8, 10}}, 12, 2.5, {turned, turned, turned}, false, {1, 1, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    const ComPtr<TWorkerSectionToBitsReSync> worker = NewData<TWorkerSectionToBitsReSync>();
    std::vector<int16_t> bits;
    EXPECT_EQ(worker->FrameBits(c.runs.data(), true, int64_t(c.runs.size()), {c.runs.front().nBegin, c.rangeEnd},
                                c.samplesPerBit, bits, INT32_MAX, c.ties),
              c.tied);
    for (int16_t& b : bits) b = b ? 1 : 0;
    EXPECT_EQ(bits, c.bits) << c.runs.front().nEnd << " " << c.runs.back().nBegin << " " << int(c.ties.Runs)
                            << int(c.ties.LastRunStart) << int(c.ties.LastRunEnd);
  }
}

TEST(SectionToBits, BitsShorterThanASampleAreRefusedBeforeAnythingIsAllocated) {
  const TKXDataPtr frame = FrameRuns({{0, 1000}}, 100000000);
  EXPECT_THROW(TWorkerSectionToBitsReSync::Perform(frame, 1e-3, true), EKXDUnsupportedInputData);
}

TKXDataPtr BitData(const std::vector<int>& bits) {
  std::vector<int16_t> words;
  for (int b : bits) words.push_back(b ? -1 : 0);
  return NumericOf(vtBool16, words);
}

TEST(DestuffBits, RemovesStuffBitsAndStopsAtTheTrailingRun) {
  struct Case {
    std::vector<int> in;
    bool strict;
    std::vector<int> out;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 1, 0, 1}, false, {0, 0, 0, 0, 0, 0, 1}},
      // Five equal bits next to the trailing run: nothing after them is destuffed.
      {{1, 0, 0, 0, 0, 0, 1, 1}, false, {1, 0, 0, 0, 0, 0, 1, 1}},
      // Six equal bits where a stuff bit belongs: lenient keeps that level only, strict empties.
      {{1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1}, false, {1, 0, 0, 0, 0, 0, 0, 0}},
      {{1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1}, true, {}},
      {{1, 1, 1, 1, 1, 1, 1}, false, {1, 1, 1, 1, 1, 1, 1}},
      {{1, 1, 1, 1, 1, 1, 1, 1, 1}, false, {1, 1, 1, 1, 1, 1, 1, 1}},
      {{1}, false, {1}},
      {{}, false, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BitsOf(TWorkerDestuffBits::Perform(BitData(c.in), 5, c.strict)), c.out) << c.in.size() << c.strict;
}

}  // namespace
