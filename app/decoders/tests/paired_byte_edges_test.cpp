// SPDX-License-Identifier: GPL-3.0-or-later
// Two byte lines read together give, part by part, what an edge detector per line and the common
// index base of their edges give: the same positions and levels, numbering, part flags, ranges
// and time bases, for any levels and cuts of the stream.

#include "decoders/edges/paired_byte_edges.h"
#include "decoders/edges/same_index_base_worker.h"
#include "processing/pulse/edge_detection_worker.h"

#include "decoders/tests/decoder_test_data.h"

#include "arrays/data_exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>

namespace {

// What one call gives on its common base, in values that compare.
struct TCommonPart {
  bool Given = false;
  std::vector<int64_t> Positions;
  std::vector<bool> Levels[2];
  int64_t Low = 0, BaseLow = 0;
  uint32_t Flags[2] = {}, BaseFlags = 0;
  TKXVarType PositionType = vtUndefined;
  TSection64 Range = kEmptyRange, Root = kEmptyRange;
  bool operator==(const TCommonPart&) const = default;
};

// Where two differ, the test says how.
void PrintTo(const TCommonPart& APart, std::ostream* AOut) {
  if (!APart.Given) {
    *AOut << "none";
    return;
  }
  *AOut << APart.Positions.size() << " positions from " << (APart.Positions.empty() ? -1 : APart.Positions[0])
        << ", low " << APart.Low << ", flags " << APart.Flags[0] << "/" << APart.BaseFlags << ", range "
        << APart.Range.nBegin << ".." << APart.Range.nEnd << ", root " << APart.Root.nBegin << ".." << APart.Root.nEnd;
}

std::vector<bool> LevelsOf(const TKXDataPtr& AData) {
  std::vector<bool> levels;
  const ComPtr<IArrayNew> array = AData->GetArray();
  if (data_arrays::ArrayCount(array.get()) == 0) return levels;
  const data_arrays::TArrayData raw(array.get());
  for (int64_t k = 0; k < data_arrays::ArrayCount(array.get()); ++k) levels.push_back(raw.As<int16_t>()[k] != 0);
  return levels;
}

TCommonPart PartOf(const TKXDataPtr& A, const TKXDataPtr& B) {
  TCommonPart part;
  if (!A || !B) return part;
  part.Given = true;
  const TKXDataPtr base = A->GetBase();
  EXPECT_EQ(base.get(), B->GetBase().get());  // one shared base
  part.Positions = Indexes(base);
  part.Levels[0] = LevelsOf(A);
  part.Levels[1] = LevelsOf(B);
  part.Low = A->GetArray()->GetLow();
  part.BaseLow = base->GetArray()->GetLow();
  part.Flags[0] = A->GetFlags();
  part.Flags[1] = B->GetFlags();
  part.BaseFlags = base->GetFlags();
  part.PositionType = base->GetArray()->GetElementType();
  EXPECT_TRUE(TryGetRangeSection(base->GetBase(), part.Range));
  const ComPtr<IArrayNew> root = GetRootBase(A, false)->GetArray();
  part.Root = {root->GetLow(), root->GetHigh()};
  return part;
}

// Each line's levels as the decoder gives them to its detectors.
struct TLevels {
  double High, Low;
};

// A detector per line and the common base of their edges, as the I2C decoder runs them.
std::vector<TCommonPart> Detected(const std::vector<TKXDataList>& AParts, const TLevels (&ALevels)[2]) {
  ComPtr<TWorkerDetectEdges> detectors[2] = {NewData<TWorkerDetectEdges>(), NewData<TWorkerDetectEdges>()};
  for (int i = 0; i < 2; ++i) {
    detectors[i]->SetHighLevel(ALevels[i].High);
    detectors[i]->SetLowLevel(ALevels[i].Low);
  }
  const ComPtr<TWorkerSameIndexBase> common = NewData<TWorkerSameIndexBase>();
  std::vector<TCommonPart> parts;
  for (const TKXDataList& lines : AParts) {
    TKXDataPtr out[2];
    common->Process({detectors[0]->Process(lines[0]), detectors[1]->Process(lines[1])}, {&out[0], &out[1]});
    parts.push_back(PartOf(out[0], out[1]));
  }
  return parts;
}

// The lines read together, in one call a part or in the two steps.
std::vector<TCommonPart> Paired(const std::vector<TKXDataList>& AParts, const TLevels (&ALevels)[2], bool ASteps) {
  TPairedByteEdges paired;
  const double high[2] = {ALevels[0].High, ALevels[1].High}, low[2] = {ALevels[0].Low, ALevels[1].Low};
  std::vector<TCommonPart> parts;
  for (const TKXDataList& lines : AParts) {
    const TKXDataPtr pair[2] = {lines[0], lines[1]};
    const TKXDataList out =
        ASteps ? paired.CommonEdges(paired.ReadWords(pair, high, low)) : paired.Process(pair, high, low);
    parts.push_back(PartOf(out[0], out[1]));
  }
  return parts;
}

// Both lines cut at the same samples.
std::vector<TKXDataList> PartsOf(const TKXDataPtr& A, const TKXDataPtr& B, const std::vector<int64_t>& ACuts) {
  const std::vector<TKXDataPtr> a = CutRecord(A, ACuts), b = CutRecord(B, ACuts);
  std::vector<TKXDataList> parts;
  for (size_t k = 0; k < a.size(); ++k) parts.push_back({a[k], b[k]});
  return parts;
}

TKXDataPtr ByteLine(const std::vector<uint8_t>& ASamples, int64_t ATimeStamp = 0) {
  return NumericOf(vtUInt8, ASamples, 0, LinearBase(0, 1e-6, ATimeStamp), kDataFinal | kDataContinuous);
}

// Samples that wander over the byte range, so that they cross any levels, reach neither for a
// while and sit at a level; AFlat holds the line at one value from that sample on.
std::vector<uint8_t> WanderingBytes(std::mt19937& ARandom, size_t ACount, int AStep, size_t AFlat = SIZE_MAX) {
  std::vector<uint8_t> samples;
  int value = int(ARandom() % 256);
  for (size_t k = 0; k < ACount; ++k) {
    if (k < AFlat) value = std::clamp(value + int(ARandom() % (2 * AStep + 1)) - AStep, 0, 255);
    samples.push_back(uint8_t(value));
  }
  return samples;
}

std::vector<uint8_t> LogicBytes(std::mt19937& ARandom, size_t ACount, uint32_t AOneIn) {
  std::vector<uint8_t> samples;
  uint8_t level = uint8_t(ARandom() & 1);
  for (size_t k = 0; k < ACount; ++k) {
    if (ARandom() % AOneIn == 0) level ^= 1;
    samples.push_back(level);
  }
  return samples;
}

std::vector<int64_t> EveryCut(int64_t ATotal, int64_t AFirst, int64_t AStep) {
  std::vector<int64_t> cuts;
  for (int64_t at = AFirst; at < ATotal; at += AStep) cuts.push_back(at);
  return cuts;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct TLevelCase {
  const char* Name;
  TLevels Levels[2];
};
// Logic levels (every sample reaches one), hysteresis, levels given high below low (reported
// inverted), no hysteresis (a sample at the level switches every time), levels that are no
// number (no edges), a line whose levels it never reaches.
const TLevelCase kLevelCases[] = {
    {"logic", {{0.6, 0.4}, {0.6, 0.4}}},         {"hysteresis", {{150, 100}, {140, 90}}},
    {"inverted", {{100, 150}, {120, 60}}},       {"no hysteresis", {{128, 128}, {100.4, 100.4}}},
    {"not a number", {{kNaN, 100}, {150, 100}}}, {"never reached", {{300, 280}, {150, 100}}},
};

TEST(PairedByteEdges, GiveWhatTheDetectorsAndTheCommonBaseGive) {
  std::mt19937 random(2027);
  constexpr size_t kSamples = 3000;
  const std::vector<int64_t> cutsOf[] = {{},
                                         EveryCut(kSamples, 1, 63),
                                         EveryCut(kSamples, 64, 64),
                                         EveryCut(kSamples, 65, 65),
                                         EveryCut(kSamples, 100, 1000),
                                         {5, 6, 7, 128, 129, 1500}};
  for (const TLevelCase& c : kLevelCases)
    for (int round = 0; round < 4; ++round) {
      const bool logic = c.Levels[0].High < 1;
      // A line that starts between the levels, one that goes flat halfway.
      const TKXDataPtr a = ByteLine(logic ? LogicBytes(random, kSamples, 5) : WanderingBytes(random, kSamples, 40));
      const TKXDataPtr b = ByteLine(logic ? LogicBytes(random, kSamples, 13)
                                          : WanderingBytes(random, kSamples, 25, round % 2 ? kSamples / 2 : SIZE_MAX));
      for (const std::vector<int64_t>& cuts : cutsOf) {
        SCOPED_TRACE(testing::Message() << c.Name << ", round " << round << ", " << cuts.size() + 1 << " parts");
        const std::vector<TKXDataList> parts = PartsOf(a, b, cuts);
        const std::vector<TCommonPart> expected = Detected(parts, c.Levels);
        EXPECT_EQ(Paired(parts, c.Levels, false), expected);
        EXPECT_EQ(Paired(parts, c.Levels, true), expected);
      }
    }
}

// Streams one after another, a measurement that another's parts continue without a time base that
// continues it (the common base starts its numbering afresh, the detectors keep their state), a
// line that has no edge for parts on end.
TEST(PairedByteEdges, FollowTheStreamsAsTheCommonBaseDoes) {
  std::mt19937 random(184);
  const TLevels logic[2] = {{0.6, 0.4}, {0.6, 0.4}};
  std::vector<uint8_t> quiet(700, 1);
  for (size_t k = 600; k < quiet.size(); k += 7) quiet[k] = 0;
  const TKXDataPtr first[2] = {ByteLine(LogicBytes(random, 700, 9)), ByteLine(quiet)};
  const TKXDataPtr second[2] = {ByteLine(LogicBytes(random, 900, 4), 7), ByteLine(LogicBytes(random, 900, 30), 7)};
  std::vector<TKXDataList> calls = PartsOf(first[0], first[1], {100, 200, 300});
  for (const TKXDataList& part : PartsOf(second[0], second[1], {250, 500})) calls.push_back(part);
  // The middle of the second measurement, as parts that continue the first.
  std::vector<TKXDataList> cut = PartsOf(second[0], second[1], {100, 400, 600});
  calls.insert(calls.begin() + 2, cut.begin() + 1, cut.end() - 1);
  const std::vector<TCommonPart> expected = Detected(calls, logic);
  EXPECT_EQ(Paired(calls, logic, false), expected);
  EXPECT_EQ(Paired(calls, logic, true), expected);
}

TEST(PairedByteEdges, RefuseLinesTheyCannotReadTogether) {
  const std::vector<uint8_t> bytes(200, 1);
  const std::vector<TKXDataPtr> cut = CutRecord(ByteLine(bytes), {100});
  const TKXDataPtr line = cut[0];
  const TKXDataPtr words = CutRecord(
      NumericOf(vtInt16, std::vector<int16_t>(200, 1), 0, LinearBase(0, 1e-6), kDataFinal | kDataContinuous), {100})[0];
  const struct {
    const char* Name;
    TKXDataPtr A, B;
  } cases[] = {{"one line", line, nullptr},
               {"other samples", cut[0], cut[1]},
               {"other samples than bytes", line, words},
               {"no samples", line, NumericOf(vtUInt8, std::vector<uint8_t>{}, 0, LinearBase(0, 1e-6))},
               {"time bases of two measurements", CutRecord(ByteLine(bytes, 1), {100})[0],
                CutRecord(ByteLine(bytes, 2), {100})[0]}};
  const double high[2] = {0.6, 0.6}, low[2] = {0.4, 0.4};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_FALSE(TPairedByteEdges::Reads(c.A, c.B));
    TPairedByteEdges paired;
    const TKXDataPtr pair[2] = {c.A, c.B};
    EXPECT_THROW(paired.Process(pair, high, low), EKXDUnsupportedInputData);
  }
  EXPECT_TRUE(TPairedByteEdges::Reads(line, line));
}

}  // namespace
