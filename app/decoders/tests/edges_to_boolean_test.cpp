// SPDX-License-Identifier: GPL-3.0-or-later
// Data lines sampled at clock edges.

#include "decoders/synchronous/edges_to_boolean_worker.h"
#include "decoders/synchronous/synchronous_data_decoder_worker.h"

#include "decoders/tests/decoder_test_data.h"

#include "data/array_services.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Lines already on one common index base: the levels of each line at the positions.
TKXDataList AlignedLines(const std::vector<int32_t>& positions, const std::vector<std::vector<int16_t>>& levels,
                         uint32_t parts = kDataFinal, int64_t low = 0) {
  // The index is made once and handed to each line, so the lines share one base object. Equal
  // positions in separate objects would not do, as the mixed lines further down show.
  const TKXDataPtr index = IndexData(positions, LinearBase(), kDataContinuous | parts, low);
  TKXDataList lines;
  for (const auto& line : levels)
    lines.push_back(CustomOf(ArrayOf(vtBool16, line, low), index, kDataContinuous | parts));
  // `low` is the first array index of the lines and of their index, so a continuation part can
  // carry on the numbering of the part before it.
  return lines;
}

// What a run of calls gives, joined: the sampled positions, one column of bits per output slot,
// and the array low of each call that had a result.
struct TSampled {
  std::vector<int64_t> Positions;
  std::vector<std::vector<int16_t>> Bits;
  std::vector<int64_t> Lows;
};

// Sends the calls in order through the one worker, so the clock level it keeps at the end of a
// part is there for the next. `outputCount` has to be at least 1, because the first output decides
// whether a call gave anything.
TSampled Sample(TWorkerEdgesToBoolean& worker, const std::vector<TKXDataList>& calls, size_t outputCount = 1) {
  TSampled r;
  r.Bits.resize(outputCount);
  for (const TKXDataList& inputs : calls) {
    std::vector<TKXDataPtr> outputs(outputCount);
    std::vector<TKXDataPtr*> targets;
    for (TKXDataPtr& o : outputs) targets.push_back(&o);
    worker.Process(inputs, targets);
    // A call without a first output adds no positions, bits or low, so `Lows` can be shorter than
    // `calls`.
    if (!outputs[0]) continue;
    r.Lows.push_back(outputs[0]->GetArray()->GetLow());
    for (int64_t p : Indexes(outputs[0]->GetBase())) r.Positions.push_back(p);
    for (size_t k = 0; k < outputCount; ++k) {
      const ComPtr<IArrayNew> a = outputs[k]->GetArray();
      const int64_t n = data_arrays::ArrayCount(a.get());
      // A result can be there and hold no samples; the raw access below is then left out.
      if (n == 0) continue;
      const data_arrays::TArrayData raw(a.get());
      // Any value other than zero counts as true and is written as 1, so the expected bits need
      // not know how the worker stores true.
      for (int64_t i = 0; i < n; ++i) r.Bits[k].push_back(raw.As<int16_t>()[i] ? 1 : 0);
    }
  }
  return r;
}

TEST(EdgesToBoolean, TheSelectedClockEdgesSampleTheDataLine) {
  struct TCase {
    TEdgesToBooleanClockEdge Edge;
    std::vector<int64_t> Positions;
    std::vector<int16_t> Bits;
  };
  // Clock 0 0 1 0 1, data 0 1 1 1 1; the data change at 15 comes before the edge at 20.
  for (const TCase& c :
       {TCase{ceRising, {20, 40}, {1, 1}}, TCase{ceFalling, {30}, {1}}, TCase{ceBoth, {20, 30, 40}, {1, 1, 1}}}) {
    // A fresh worker for each edge setting: a clock level kept from the case before would
    // otherwise reach into this one.
    const ComPtr<TWorkerEdgesToBoolean> worker = NewData<TWorkerEdgesToBoolean>();
    worker->SetClockEdge(c.Edge);
    // The clock turns true at 20 and 40 and false at 30. The position 15 is in the base only for
    // the data change, so it must not appear among the sampled positions.
    const TSampled r = Sample(*worker, {AlignedLines({10, 15, 20, 30, 40}, {{0, 0, -1, 0, -1}, {0, -1, -1, -1, -1}})});
    EXPECT_EQ(r.Positions, c.Positions) << int(c.Edge);
    EXPECT_EQ(r.Bits[0], c.Bits) << int(c.Edge);
  }
}

TEST(EdgesToBoolean, ADataChangeAtTheClockEdgeIsSampledWithItsNewLevel) {
  // The clock edge stays at its default, which samples rising edges.
  const ComPtr<TWorkerEdgesToBoolean> worker = NewData<TWorkerEdgesToBoolean>();
  // Clock and data both turn true at 8. The bit is 1, so the data level is taken at the edge's own
  // position and not from position 0, where it is still 0.
  const TSampled r = Sample(*worker, {AlignedLines({0, 8}, {{0, -1}, {0, -1}})});
  EXPECT_EQ(r.Bits[0], (std::vector<int16_t>{1}));
}

TEST(EdgesToBoolean, AnEdgeBetweenTwoPartsIsSampledOnceInTheSecond) {
  const ComPtr<TWorkerEdgesToBoolean> worker = NewData<TWorkerEdgesToBoolean>();
  // The first part starts high: position 0 of a stream is never sampled.
  const TSampled r = Sample(*worker, {AlignedLines({0, 5}, {{-1, 0}, {0, 0}}, 0),
                                      AlignedLines({9, 12}, {{-1, 0}, {-1, -1}}, kDataContinuation | kDataFinal, 2)});
  // The first part ends with the clock low at 5 and the second begins with it high at 9, so the
  // edge shows only if the worker keeps the last level. The falls at 5 and 12 give nothing with
  // the default edge.
  EXPECT_EQ(r.Positions, (std::vector<int64_t>{9}));
  EXPECT_EQ(r.Bits[0], (std::vector<int16_t>{1}));
  // The first part gives a result without samples, whose low is 0. As no bit came before it, the
  // bit of the second part has index 0 too, although its input begins at 2.
  EXPECT_EQ(r.Lows, (std::vector<int64_t>{0, 0}));
}

TEST(EdgesToBoolean, OutputsFollowTheSmallerOfDataLinesAndSlots) {
  const ComPtr<TWorkerEdgesToBoolean> worker = NewData<TWorkerEdgesToBoolean>();
  // Three data lines meet two slots. The clock rises at 4, where the data lines are 1, 0 and 1;
  // the first two fill the slots and the third is dropped.
  const TSampled r = Sample(*worker, {AlignedLines({1, 4, 7}, {{0, -1, 0}, {-1, -1, 0}, {0, 0, 0}, {-1, -1, -1}})}, 2);
  EXPECT_EQ(r.Bits, (std::vector<std::vector<int16_t>>{{1}, {0}}));
  // Lines on another base are not sampled.
  TKXDataList mixed = AlignedLines({1, 4}, {{0, -1}, {0, -1}});
  // The replacement has the same positions, 1 and 4, but its own index object. Having no output
  // therefore shows that the base object is compared and not its contents.
  mixed[1] = AlignedLines({1, 4}, {{0, -1}})[0];
  EXPECT_TRUE(Sample(*worker, {mixed}).Positions.empty());
}

// Random clock and two data lines (true as any value other than zero) sampled whole and in two
// parts, for every clock edge, against the edges worked out position by position.
TEST(EdgesToBoolean, RandomLinesInOneOrTwoPartsGiveTheEdgesOfThePositions) {
  // The fixed seed makes a failing round repeat with the same lines.
  std::mt19937 rng(88);
  // The two zeros make low levels frequent enough for edges in both directions. 0x100 has a low
  // byte of zero, so a test of that byte alone would take it for false.
  const int16_t kLevels[] = {0, 0, -1, 1, 0x100};
  for (int round = 0; round < 90; ++round) {
    const auto edge = TEdgesToBooleanClockEdge(round % 3);
    // From 1 to 40 positions; with a single one there is no edge to expect.
    const size_t count = 1 + rng() % 40;
    std::vector<int32_t> positions;
    std::vector<std::vector<int16_t>> levels(3);
    for (size_t p = 0; p < count; ++p) {
      // The positions rise strictly: step p lies between 3p and 3p + 2, below the 3p + 3 where the
      // next can begin.
      positions.push_back(int32_t(3 * p + rng() % 3));
      for (std::vector<int16_t>& line : levels) line.push_back(kLevels[rng() % 5]);
    }
    TSampled expected;
    expected.Bits.resize(2);
    // Starts at 1, since position 0 has no level before it to compare with.
    for (size_t p = 1; p < count; ++p) {
      // Levels are compared as true or false, so a step from -1 to 1 is no edge.
      const bool before = levels[0][p - 1] != 0, now = levels[0][p] != 0;
      if (edge == ceRising ? !before && now : edge == ceFalling ? before && !now : before != now) {
        expected.Positions.push_back(positions[p]);
        for (size_t k = 0; k < 2; ++k) expected.Bits[k].push_back(levels[k + 1][p] != 0 ? 1 : 0);
      }
    }
    const ComPtr<TWorkerEdgesToBoolean> worker = NewData<TWorkerEdgesToBoolean>();
    worker->SetClockEdge(edge);
    const TSampled whole = Sample(*worker, {AlignedLines(positions, levels)}, 2);
    EXPECT_EQ(whole.Positions, expected.Positions) << round;
    EXPECT_EQ(whole.Bits, expected.Bits) << round;

    // The first part holds a position at least: it gives the clock level the second starts from.
    const auto cut = std::ptrdiff_t(1 + rng() % count);
    // `cut` runs from 1 to `count`. At `count` the second part is empty, and a continuation
    // without positions must add nothing.
    std::vector<std::vector<int16_t>> first, second;
    for (const std::vector<int16_t>& line : levels) {
      first.emplace_back(line.begin(), line.begin() + cut);
      second.emplace_back(line.begin() + cut, line.end());
    }
    // The second part has `cut` as its low, so its indexes follow those of the first part. The
    // joined result must then equal that of the whole record.
    const TSampled parts =
        Sample(*worker,
               {AlignedLines({positions.begin(), positions.begin() + cut}, first, 0),
                AlignedLines({positions.begin() + cut, positions.end()}, second, kDataContinuation | kDataFinal, cut)},
               2);
    EXPECT_EQ(parts.Positions, expected.Positions) << round << " cut at " << cut;
    EXPECT_EQ(parts.Bits, expected.Bits) << round << " cut at " << cut;
  }
}

}  // namespace

namespace {

TEST(SynchronousDataDecoder, ThresholdsOfTheClockAndEveryEdgeWithBoth) {
  // A 0 V / 3.3 V clock with a slow rise: it is high from 2.0 V on and low again at 0.8 V.
  const std::vector<double> clock = {0, 0, 1.0, 1.9, 2.0, 3.3, 3.3, 1.0, 0.8, 0, 0, 3.3, 3.3, 0, 0};
  // The data switches at the same sample as the clock at 4 and at 8, so these edges also show that
  // the new data level is taken.
  const std::vector<double> data = {0, 0, 0, 0, 3.3, 3.3, 3.3, 3.3, 0, 0, 0, 0, 3.3, 3.3, 3.3};
  struct TCase {
    TEdgesToBooleanClockEdge Edge;
    std::vector<int64_t> Positions;
    std::vector<int16_t> Bits;
  };
  // At 3 the clock is 1.9 V and still low; at 7 it is 1.0 V and still high. Rising edges are thus
  // at 4 and 11, with data at 3.3 V and 0 V, giving 1 and 0. Both edges add 8 and 13, with 0 and
  // 1.
  for (const TCase& c : {TCase{ceRising, {4, 11}, {1, 0}}, TCase{ceBoth, {4, 8, 11, 13}, {1, 0, 0, 1}}}) {
    const ComPtr<TWorkerSynchronousDataDecoder> decoder = NewData<TWorkerSynchronousDataDecoder>();
    decoder->SetClockEdge(c.Edge);
    TKXDataPtr bits;
    // The thresholds are not set here, so the result rests on the decoder's defaults.
    decoder->Process({SignalOf(vtFloat64, clock), SignalOf(vtFloat64, data)}, {&bits});
    // Stops the test on a null result, which is dereferenced next.
    ASSERT_TRUE(bits);
    EXPECT_EQ(Indexes(bits->GetBase()), c.Positions) << int(c.Edge);
    std::vector<int16_t> got;
    const ComPtr<IArrayNew> a = bits->GetArray();
    const data_arrays::TArrayData raw(a.get());
    for (int64_t i = 0; i < data_arrays::ArrayCount(a.get()); ++i) got.push_back(raw.As<int16_t>()[i] ? 1 : 0);
    EXPECT_EQ(got, c.Bits) << int(c.Edge);
  }
}

}  // namespace
