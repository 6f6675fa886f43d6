// SPDX-License-Identifier: GPL-3.0-or-later
// Several edge streams on one common index base.

#include "decoders/edges/same_index_base_worker.h"

#include "decoders/tests/decoder_test_data.h"

#include "arrays/implicit_array_kinds.h"
#include "data/array_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

namespace {

TKXDataPtr AxisOf(int64_t from, int64_t to, int64_t timeStamp = 0) {
  const ComPtr<IKXDataFactory> axis = CreateDataFactory(CropDataFromTo(LinearBase(0, 1, timeStamp), from, to, 1, 0, 0));
  axis->SetFlags(kDataContinuous | kDataFinal);
  return axis->Build();
}

// An edge stream over the time-base positions from..to: levels at the change positions, an
// index base over a range section over the time base.
TKXDataPtr EdgeStreamOf(const std::vector<int64_t>& positions, const std::vector<bool>& levels, int64_t from,
                        int64_t to, uint32_t parts, bool wide = false, bool withSection = true, int64_t low = 0,
                        const TKXDataPtr& axis = nullptr) {
  // Parts of one measured record: each part's time base is a crop of the record's.
  const TKXDataPtr record = axis ? axis : AxisOf(0, 40);
  const TKXDataPtr root = CropDataFromTo(record, from, to, 1, 0, 0);
  const TKXDataPtr below = withSection ? CreateSectionData(from, to, root, kDataContinuous | parts, 0, 0) : root;
  std::vector<int32_t> narrow(positions.begin(), positions.end());
  const ComPtr<IArrayNew> index = wide ? ArrayOf(vtIndex64, positions, low) : ArrayOf(vtIndex32, narrow, low);
  std::vector<int16_t> raw;
  for (bool level : levels) raw.push_back(level ? int16_t(-1) : int16_t(0));
  return CustomOf(ArrayOf(vtBool16, raw, low), CustomOf(index, below, kDataContinuous | parts),
                  kDataContinuous | parts);
}

struct TCommonResult {
  std::vector<int64_t> Positions;
  std::vector<std::vector<bool>> Levels;
  std::vector<int64_t> Lows;
  std::vector<uint32_t> Parts;  // part flags of output 0
};

std::vector<bool> LevelsOf(const TKXDataPtr& data) {
  const ComPtr<IArrayNew> array = data->GetArray();
  const int64_t n = data_arrays::ArrayCount(array.get());
  std::vector<bool> levels;
  if (n == 0) return levels;
  const data_arrays::TArrayData raw(array.get());
  for (int64_t k = 0; k < n; ++k) levels.push_back(raw.As<int16_t>()[k] != 0);
  return levels;
}

// Runs the worker on the calls given (one input set per call) and joins what it outputs.
TCommonResult RunCommonBase(TWorkerSameIndexBase& worker, const std::vector<TKXDataList>& calls) {
  TCommonResult result;
  for (const TKXDataList& inputs : calls) {
    std::vector<TKXDataPtr> outputs(inputs.size());
    std::vector<TKXDataPtr*> outputSlots;
    for (TKXDataPtr& out : outputs) outputSlots.push_back(&out);
    worker.Process(inputs, outputSlots);
    if (!outputs[0]) continue;
    result.Levels.resize(outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i) {
      if (!outputs[i]) {
        ADD_FAILURE() << "output " << i << " missing";
        return result;
      }
      EXPECT_EQ(outputs[i]->GetBase().get(), outputs[0]->GetBase().get());  // one shared base
      const std::vector<bool> levels = LevelsOf(outputs[i]);
      result.Levels[i].insert(result.Levels[i].end(), levels.begin(), levels.end());
    }
    const TKXDataPtr base = outputs[0]->GetBase();
    for (int64_t p : Indexes(base)) result.Positions.push_back(p);
    result.Lows.push_back(outputs[0]->GetArray()->GetLow());
    result.Parts.push_back(outputs[0]->GetFlags() & (kDataContinuation | kDataFinal));
  }
  return result;
}

TCommonResult RunCommonBase(const std::vector<TKXDataList>& calls) {
  const ComPtr<TWorkerSameIndexBase> worker = NewData<TWorkerSameIndexBase>();
  return RunCommonBase(*worker, calls);
}

TEST(SameIndexBase, BeforeItsFirstChangeALineShowsItsFirstValue) {
  const TCommonResult r = RunCommonBase(
      {{EdgeStreamOf({10, 30}, {true, false}, 0, 40, kDataFinal), EdgeStreamOf({20}, {true}, 0, 40, kDataFinal)}});
  EXPECT_EQ(r.Positions, (std::vector<int64_t>{10, 20, 30}));
  ASSERT_EQ(r.Levels.size(), 2u);
  EXPECT_EQ(r.Levels[0], (std::vector<bool>{true, true, false}));
  EXPECT_EQ(r.Levels[1], (std::vector<bool>{true, true, true}));
  EXPECT_EQ(r.Parts, (std::vector<uint32_t>{kDataFinal}));
}

TEST(SameIndexBase, PartsOfAStreamGiveTheWholeResultWithContinuingIndexes) {
  // The same lines as one record and in two parts cut at 25: the second part's first common
  // position (30) holds line 1 from the value output before.
  const TCommonResult whole = RunCommonBase(
      {{EdgeStreamOf({10, 30}, {true, false}, 0, 40, kDataFinal), EdgeStreamOf({20}, {true}, 0, 40, kDataFinal)}});
  const TCommonResult parts =
      RunCommonBase({{EdgeStreamOf({10}, {true}, 0, 25, 0), EdgeStreamOf({20}, {true}, 0, 25, 0)},
                     {EdgeStreamOf({30}, {false}, 26, 40, kDataContinuation | kDataFinal, false, true, 1),
                      EdgeStreamOf({}, {}, 26, 40, kDataContinuation | kDataFinal, false, true, 1)}});
  EXPECT_EQ(parts.Positions, whole.Positions);
  EXPECT_EQ(parts.Levels, whole.Levels);
  EXPECT_EQ(parts.Lows, (std::vector<int64_t>{0, 2}));
  EXPECT_EQ(parts.Parts, (std::vector<uint32_t>{0, kDataContinuation | kDataFinal}));
}

// Random changes of some lines over the positions 0..40, and the union and levels they give,
// worked out position by position.
struct TRandomChangeLines {
  std::vector<std::vector<int64_t>> positions;
  std::vector<std::vector<bool>> levels;
  TCommonResult expected;

  TRandomChangeLines(std::mt19937& rng, size_t lines) : positions(lines), levels(lines) {
    std::set<int64_t> all;
    for (size_t j = 0; j < lines; ++j) {
      for (int64_t p = 0; p <= 40; ++p)
        if (rng() % 3 == 0) {
          positions[j].push_back(p);
          levels[j].push_back(rng() % 2 == 0);
          all.insert(p);
        }
      if (positions[j].empty()) {
        positions[j].push_back(int64_t(rng() % 41));
        levels[j].push_back(true);
        all.insert(positions[j].back());
      }
    }
    expected.Positions.assign(all.begin(), all.end());
    expected.Levels.resize(lines);
    for (size_t j = 0; j < lines; ++j)
      for (int64_t p : expected.Positions) {
        const auto last = std::upper_bound(positions[j].begin(), positions[j].end(), p);
        expected.Levels[j].push_back(
            levels[j][last == positions[j].begin() ? 0 : size_t(last - positions[j].begin()) - 1]);
      }
  }

  TKXDataPtr Whole(size_t j) const { return EdgeStreamOf(positions[j], levels[j], 0, 40, kDataFinal); }
  // Line j's stream in two parts cut after position cut.
  std::pair<TKXDataPtr, TKXDataPtr> CutInTwo(size_t j, int64_t cut) const {
    const auto split = size_t(std::upper_bound(positions[j].begin(), positions[j].end(), cut) - positions[j].begin());
    const auto at = std::ptrdiff_t(split);
    return {EdgeStreamOf({positions[j].begin(), positions[j].begin() + at}, {levels[j].begin(), levels[j].begin() + at},
                         0, cut, 0),
            EdgeStreamOf({positions[j].begin() + at, positions[j].end()}, {levels[j].begin() + at, levels[j].end()},
                         cut + 1, 40, kDataContinuation | kDataFinal, false, true, int64_t(split))};
  }
};

// Random change positions on one, two and three lines, whole and cut in two parts, against the
// union and levels worked out position by position.
TEST(SameIndexBase, RandomLinesGiveTheUnionWithEachLinesLastLevel) {
  std::mt19937 rng(88);
  for (int round = 0; round < 60; ++round) {
    const size_t lines = 1 + size_t(round % 3);
    const TRandomChangeLines random(rng, lines);
    const auto& [positions, levels, expected] = random;
    TKXDataList whole;
    for (size_t j = 0; j < lines; ++j) whole.push_back(random.Whole(j));
    const TCommonResult one = RunCommonBase({whole});
    EXPECT_EQ(one.Positions, expected.Positions) << round;
    EXPECT_EQ(one.Levels, expected.Levels) << round;

    const int64_t cut = int64_t(rng() % 40);
    TKXDataList first, second;
    for (size_t j = 0; j < lines; ++j) {
      const auto [before, after] = random.CutInTwo(j, cut);
      first.push_back(before);
      second.push_back(after);
    }
    const TCommonResult parts = RunCommonBase({first, second});
    EXPECT_EQ(parts.Positions, expected.Positions) << round << " cut at " << cut;
    EXPECT_EQ(parts.Levels, expected.Levels) << round << " cut at " << cut;
  }
}

// One line arriving in two parts beside whole lines: the others' changes beyond its first part
// wait for its second, keeping their levels across the wait.
TEST(SameIndexBase, RandomLinesBesideALineInTwoPartsGiveTheWholeUnion) {
  std::mt19937 rng(188);
  for (int round = 0; round < 60; ++round) {
    const size_t lines = 2 + size_t(round % 2), cutLine = size_t(rng() % lines);
    const TRandomChangeLines random(rng, lines);
    // Cut after the line's first change: before it the line has no level yet.
    const int64_t firstChange = random.positions[cutLine].front();
    if (firstChange >= 40) continue;
    const int64_t cut = firstChange + int64_t(rng() % uint64_t(40 - firstChange));
    TKXDataList first, second(lines);
    for (size_t j = 0; j < lines; ++j) first.push_back(random.Whole(j));
    std::tie(first[cutLine], second[cutLine]) = random.CutInTwo(cutLine, cut);
    const TCommonResult parts = RunCommonBase({first, second});
    EXPECT_EQ(parts.Positions, random.expected.Positions) << round << " line " << cutLine << " cut at " << cut;
    EXPECT_EQ(parts.Levels, random.expected.Levels) << round << " line " << cutLine << " cut at " << cut;
  }
}

// Edge polarities arrive as arrays of two alternating values; they give what the same values
// stored one by one give, whatever the parity of the first index.
TEST(SameIndexBase, AlternatingLevelsGiveWhatTheirStoredValuesGive) {
  std::mt19937 rng(288);
  for (int round = 0; round < 40; ++round) {
    const TRandomChangeLines random(rng, 2);
    const int64_t cut = int64_t(rng() % 40);
    const bool firstHigh = rng() % 2 == 0;
    std::vector<TKXDataList> stored(2), alternating(2);
    for (size_t j = 0; j < 2; ++j) {
      std::vector<bool> levels;
      for (size_t k = 0; k < random.positions[j].size(); ++k) levels.push_back(((k & 1) == 0) == firstHigh);
      const auto split = size_t(std::upper_bound(random.positions[j].begin(), random.positions[j].end(), cut) -
                                random.positions[j].begin());
      const auto at = std::ptrdiff_t(split);
      const std::vector<int64_t> before(random.positions[j].begin(), random.positions[j].begin() + at);
      const std::vector<int64_t> after(random.positions[j].begin() + at, random.positions[j].end());
      const std::vector<bool> levelsBefore(levels.begin(), levels.begin() + at),
          levelsAfter(levels.begin() + at, levels.end());
      stored[0].push_back(EdgeStreamOf(before, levelsBefore, 0, cut, 0));
      stored[1].push_back(
          EdgeStreamOf(after, levelsAfter, cut + 1, 40, kDataContinuation | kDataFinal, false, true, int64_t(split)));
      // The same streams with their values replaced by the alternating array of the same items.
      for (size_t part = 0; part < 2; ++part) {
        const TKXDataPtr& s = stored[part].back();
        const int64_t low = part == 0 ? 0 : int64_t(split);
        const int64_t n = int64_t(part == 0 ? before.size() : after.size());
        // Item i of the stream is high at even i exactly when its first item is.
        const TWordBool high{0xFFFF}, lowLevel{0};
        const TWordBool even = firstHigh ? high : lowLevel, odd = firstHigh ? lowLevel : high;
        alternating[part].push_back(
            CustomOf(ComPtr<IArrayNew>(new TArrayAlternating<TWordBool>(even, odd, int32_t(n), int32_t(low))),
                     s->GetBase(), s->GetFlags()));
      }
    }
    const TCommonResult expected = RunCommonBase(stored), got = RunCommonBase(alternating);
    EXPECT_EQ(got.Positions, expected.Positions) << round;
    EXPECT_EQ(got.Levels, expected.Levels) << round;
  }
}

TEST(SameIndexBase, OnlyTheRangeEveryInputCoversIsOutput) {
  // Line 0 reaches 40, line 1 only 25: the change at 30 waits for line 1's next part.
  const ComPtr<TWorkerSameIndexBase> worker = NewData<TWorkerSameIndexBase>();
  const TCommonResult first =
      RunCommonBase(*worker, {{EdgeStreamOf({10, 30}, {true, false}, 0, 40, 0), EdgeStreamOf({20}, {true}, 0, 25, 0)}});
  EXPECT_EQ(first.Positions, (std::vector<int64_t>{10, 20}));
  const TCommonResult second =
      RunCommonBase(*worker, {{nullptr, EdgeStreamOf({35}, {false}, 26, 40, kDataContinuation, false, true, 1)}});
  EXPECT_EQ(second.Positions, (std::vector<int64_t>{30, 35}));
  ASSERT_EQ(second.Levels.size(), 2u);
  EXPECT_EQ(second.Levels[0], (std::vector<bool>{false, false}));
  EXPECT_EQ(second.Levels[1], (std::vector<bool>{true, false}));
  EXPECT_EQ(second.Lows, (std::vector<int64_t>{2}));
}

TEST(SameIndexBase, ALineWithoutChangesNeedsItsRangeSection) {
  const TCommonResult quiet = RunCommonBase(
      {{EdgeStreamOf({10, 30}, {true, false}, 0, 40, kDataFinal), EdgeStreamOf({}, {}, 0, 40, kDataFinal)}});
  EXPECT_EQ(quiet.Positions, (std::vector<int64_t>{10, 30}));
  const ComPtr<TWorkerSameIndexBase> worker = NewData<TWorkerSameIndexBase>();
  TKXDataPtr a, b;
  EXPECT_THROW(worker->Process({EdgeStreamOf({10}, {true}, 0, 40, kDataFinal),
                                EdgeStreamOf({}, {}, 0, 40, kDataFinal, false, false)},
                               {&a, &b}),
               EKXDMissingInputRangeSection);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}

TEST(SameIndexBase, ChangesAtOnePositionGiveOneCommonPosition) {
  const TCommonResult r = RunCommonBase(
      {{EdgeStreamOf({5, 9}, {true, false}, 0, 20, kDataFinal), EdgeStreamOf({5}, {false}, 0, 20, kDataFinal)}});
  EXPECT_EQ(r.Positions, (std::vector<int64_t>{5, 9}));
  EXPECT_EQ(r.Levels[0], (std::vector<bool>{true, false}));
  EXPECT_EQ(r.Levels[1], (std::vector<bool>{false, false}));
}

TEST(SameIndexBase, WidePositionsBeyondThirtyOneBitsMerge) {
  const int64_t far = (int64_t(1) << 31) + 100;
  const TCommonResult r = RunCommonBase(
      {{EdgeStreamOf({far + 1, far + 7}, {true, false}, far, far + 10, kDataFinal, true, true, 0,
                     AxisOf(far, far + 10)),
        EdgeStreamOf({far + 4}, {true}, far, far + 10, kDataFinal, true, true, 0, AxisOf(far, far + 10))}});
  EXPECT_EQ(r.Positions, (std::vector<int64_t>{far + 1, far + 4, far + 7}));
  EXPECT_EQ(r.Levels[1], (std::vector<bool>{true, true, true}));
}

TEST(SameIndexBase, ANewTimeBaseStartsAfresh) {
  // The second call's axis does not continue the first (another measurement): nothing of the
  // first call is held, and its output starts at index 0 without the continuation flag.
  const ComPtr<TWorkerSameIndexBase> worker = NewData<TWorkerSameIndexBase>();
  const TKXDataPtr other = AxisOf(0, 9, 7);
  const TCommonResult r =
      RunCommonBase(*worker, {{EdgeStreamOf({10}, {true}, 0, 40, 0), EdgeStreamOf({20, 30}, {true, false}, 0, 25, 0)},
                              {EdgeStreamOf({3}, {true}, 0, 9, kDataFinal, false, true, 0, other),
                               EdgeStreamOf({6}, {true}, 0, 9, kDataFinal, false, true, 0, other)}});
  EXPECT_EQ(r.Positions, (std::vector<int64_t>{10, 20, 3, 6}));
  EXPECT_EQ(r.Lows, (std::vector<int64_t>{0, 0}));
  EXPECT_EQ(r.Parts, (std::vector<uint32_t>{0, kDataFinal}));
}

TEST(SameIndexBase, WrongInputCountsAreRefused) {
  const ComPtr<TWorkerSameIndexBase> worker = NewData<TWorkerSameIndexBase>();
  TKXDataPtr a;
  EXPECT_THROW(worker->Process({}, {}), EKXDUnsupportedInputCount);
  EXPECT_THROW(
      worker->Process({EdgeStreamOf({1}, {true}, 0, 5, kDataFinal), EdgeStreamOf({1}, {true}, 0, 5, kDataFinal)}, {&a}),
      EKXDUnsupportedInputCount);
  EXPECT_FALSE(a);
}

}  // namespace
