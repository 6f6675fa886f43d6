// SPDX-License-Identifier: GPL-3.0-or-later
// A signal cut into parts of one stream at random points gives the events of the whole signal,
// except where the rules for parts say otherwise: interpolation stops at a part's first sample,
// a position between arm and fire points is rounded relative to its part, and a part that
// reaches the trigger count limit ends the search.

#include "workers/trigger_position/tests/trigger_worker_test_support.h"

#include "data/data_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr int kLength = 3000;
constexpr double kDelta = 0.001;

// A noisy sine of amplitude 1000 with a quiet stretch in which only the time-out produces positions.
std::vector<double> TestSignal() {
  std::mt19937 rng(7);
  std::normal_distribution<double> noise(0, 40);
  std::vector<double> s(kLength);
  for (int i = 0; i < kLength; ++i)
    s[size_t(i)] = (i >= 1200 && i < 1800) ? noise(rng) * 0.5 : 1000 * std::sin(i * 0.065) + noise(rng);
  return s;
}

struct TInputKind {
  TKXVarType type;
  bool scaled;  // raw Int16 under gain 0.5 and offset 3
};

TKXDataPtr Part(const TInputKind& kind, const std::vector<double>& signal, int begin, int end, uint32_t flags) {
  static const TKXDataPtr axis = LinearBase(0, kDelta);
  std::vector<double> values(signal.begin() + begin, signal.begin() + end);
  switch (kind.type) {
    case vtFloat64: return SamplesOf(vtFloat64, values, begin, flags, axis);
    case vtFloat32: return SamplesOf(vtFloat32, std::vector<float>(values.begin(), values.end()), begin, flags, axis);
    default: {
      std::vector<int16_t> raw;
      for (double v : values) raw.push_back(int16_t(std::lrint(kind.scaled ? (v - 3) / 0.5 : v)));
      if (!kind.scaled) return SamplesOf(vtInt16, raw, begin, flags, axis);
      return ScaleData(RangedSamplesOf(vtInt16, raw, -32768, 32767, begin, flags, axis), 0.5, 3, QStringLiteral("V"));
    }
  }
}

struct TEvents {
  Positions positions;
  Directions directions;
};

// Runs the parts through one worker, checking that the event numbering and the part kinds go on.
TEvents RunParts(TWorkerTriggerPositions* worker, const TInputKind& kind, const std::vector<double>& signal,
                 const std::vector<int>& cuts) {
  TEvents events;
  int64_t nextNumber = 0;
  for (size_t k = 0; k + 1 < cuts.size(); ++k) {
    const bool first = k == 0, last = k + 2 == cuts.size();
    const uint32_t flags = (first ? 0 : kDataContinuation) | (last ? kDataFinal : 0);
    const TKXDataPtr result = worker->Process(Part(kind, signal, cuts[k], cuts[k + 1], flags));
    EXPECT_EQ(result->GetArray()->GetLow(), nextNumber);
    EXPECT_EQ(result->GetFlags(), flags);
    nextNumber = result->GetArray()->GetHigh() + 1;
    const Positions p = PositionsOf(result);
    const Directions d = DirectionsOf(result);
    events.positions.insert(events.positions.end(), p.begin(), p.end());
    events.directions.insert(events.directions.end(), d.begin(), d.end());
  }
  return events;
}

std::vector<int> RandomCuts(std::mt19937& rng) {
  std::uniform_int_distribution<int> at(0, kLength);
  std::vector<int> cuts{0, kLength};
  for (int i = 0; i < 12; ++i) cuts.push_back(at(rng));  // duplicates give empty parts
  std::sort(cuts.begin(), cuts.end());
  return cuts;
}

struct TSettings {
  TTriggerPositionsKind kind;
  double level, hysteresis, position, timeout;
  TIndexMode mode;
};

ComPtr<TWorkerTriggerPositions> WorkerFor(const TSettings& s) {
  const auto worker = NewTriggerWorker(s.kind, s.level, s.hysteresis);
  worker->SetPosition(s.position);
  worker->SetTimeout(s.timeout);
  worker->SetOutputIndexMode(s.mode);
  return worker;
}

const TInputKind kInputs[] = {{vtFloat64, false}, {vtFloat32, false}, {vtInt16, false}, {vtInt16, true}};

TEST(TriggerPositionsStream, PartsGiveTheEventsOfTheWhole) {
  const TSettings settings[] = {
      {tpkRising, 100, 50, 1, 0, imAutomatic},         {tpkRising, 100, 300, 0, 0.05, imAutomatic},
      {tpkFalling, -100, 50, 1, 0.05, imAutomatic},    {tpkEdge, 0, 200, 1, 0, imAutomatic},
      {tpkEdge, 0, 200, 0, 0.05, imAutomatic},         {tpkTop, 500, 300, 1, 0, imAutomatic},
      {tpkBottom, -500, 300, 1, 0.05, imAutomatic},    {tpkEdgeMidLevel, 0, 200, 1, 0, imAutomatic},
      {tpkEdgeMidLevel, 0, 200, 1, 0.05, imAutomatic},
  };
  const std::vector<double> signal = TestSignal();
  std::mt19937 rng(2024);
  for (const TInputKind& input : kInputs) {
    for (const TSettings& s : settings) {
      const TEvents whole = RunParts(WorkerFor(s).get(), input, signal, {0, kLength});
      ASSERT_GT(whole.positions.size(), 10u) << int(s.kind);
      for (int round = 0; round < 4; ++round) {
        const std::vector<int> cuts = RandomCuts(rng);
        const TEvents parts = RunParts(WorkerFor(s).get(), input, signal, cuts);
        EXPECT_EQ(parts.positions, whole.positions) << "kind " << int(s.kind) << " type " << int(input.type);
        EXPECT_EQ(parts.directions, whole.directions) << "kind " << int(s.kind) << " type " << int(input.type);
      }
    }
  }
}

// Interpolated crossings: a crossing at a part's first sample has no sample before it in the
// part and lies on that sample; every other crossing is the whole signal's.
TEST(TriggerPositionsStream, InterpolationStopsAtAPartsFirstSample) {
  const std::vector<double> signal = TestSignal();
  std::mt19937 rng(99);
  for (TTriggerPositionsKind kind : {tpkEdge, tpkEdgeMidLevel}) {
    for (TIndexMode mode : {imFloat32, imFloat64}) {
      const TSettings s{kind, 0, 200, 1, 0, mode};
      const TEvents whole = RunParts(WorkerFor(s).get(), kInputs[0], signal, {0, kLength});
      for (int round = 0; round < 4; ++round) {
        const std::vector<int> cuts = RandomCuts(rng);
        const TEvents parts = RunParts(WorkerFor(s).get(), kInputs[0], signal, cuts);
        ASSERT_EQ(parts.positions.size(), whole.positions.size());
        EXPECT_EQ(parts.directions, whole.directions);
        for (size_t i = 0; i < whole.positions.size(); ++i) {
          const double w = whole.positions[i], p = parts.positions[i];
          const bool atPartStart = std::binary_search(cuts.begin(), cuts.end(), int(p)) && p == std::ceil(w);
          EXPECT_TRUE(std::abs(p - w) < 1e-3 * std::max(1.0, std::abs(w)) || atPartStart)
              << "kind " << int(kind) << " mode " << int(mode) << ": " << p << " vs " << w;
        }
      }
    }
  }
}

// A position halfway between arm and fire points is rounded (halves to even) relative to its
// part, so it may differ from the whole signal's by one sample, never more.
TEST(TriggerPositionsStream, PositionsBetweenArmAndFireRoundWithinTheirPart) {
  const std::vector<double> signal = TestSignal();
  std::mt19937 rng(5);
  const TSettings s{tpkRising, 100, 300, 0.5, 0, imAutomatic};
  const TEvents whole = RunParts(WorkerFor(s).get(), kInputs[0], signal, {0, kLength});
  for (int round = 0; round < 4; ++round) {
    const TEvents parts = RunParts(WorkerFor(s).get(), kInputs[0], signal, RandomCuts(rng));
    ASSERT_EQ(parts.positions.size(), whole.positions.size());
    for (size_t i = 0; i < whole.positions.size(); ++i)
      EXPECT_LE(std::abs(parts.positions[i] - whole.positions[i]), 1) << i;
  }
}

// With a limit per part, a part that reaches it gives its first events only, ends the search and
// the numbering, and the next part starts a new search at its first sample. The reference runs an
// unlimited worker and starts it afresh after every part that reached the limit.
TEST(TriggerPositionsStream, APartAtTheLimitEndsTheSearch) {
  const std::vector<double> signal = TestSignal();
  const TSettings s{tpkRising, 100, 50, 1, 0, imAutomatic};
  constexpr uint32_t kLimit = 3;
  std::mt19937 rng(11);
  int filledParts = 0;
  for (int round = 0; round < 6; ++round) {
    const std::vector<int> cuts = RandomCuts(rng);
    const auto limited = WorkerFor(s);
    limited->SetMaxTriggerCount(kLimit);
    auto reference = WorkerFor(s);
    bool fresh = true;
    int64_t nextNumber = 0;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
      const bool last = k + 2 == cuts.size();
      const uint32_t flags = (k == 0 ? 0 : kDataContinuation) | (last ? kDataFinal : 0);
      const TKXDataPtr part = Part(kInputs[0], signal, cuts[k], cuts[k + 1], flags);
      const TKXDataPtr got = limited->Process(part);
      Positions expected = PositionsOf(reference->Process(part));
      const bool filled = expected.size() >= kLimit;
      if (filled) {
        expected.resize(kLimit);
        reference = WorkerFor(s);
        ++filledParts;
      }
      EXPECT_EQ(PositionsOf(got), expected) << "part " << k;
      EXPECT_EQ(got->GetArray()->GetLow(), fresh ? 0 : nextNumber) << "part " << k;
      EXPECT_EQ(got->GetFlags() & kDataFinal, filled || last ? kDataFinal : 0u) << "part " << k;
      fresh = filled;
      nextNumber = got->GetArray()->GetHigh() + 1;
    }
  }
  EXPECT_GT(filledParts, 5);
}

}  // namespace
