#include "workers/trigger_position/tests/trigger_worker_test_support.h"

#include "arrays/element_block.h"
#include "data/data_queries.h"
#include "objectmodel/values/math_errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

TEST(TriggerPositionsWorker, FindsEventsOfEachKind) {
  const std::vector<double> pulses{-1, 1, 1, -1, 1, 1};
  const struct Case {
    TTriggerPositionsKind kind;
    double level, hysteresis, position;
    std::vector<double> samples;
    Positions positions;
    Directions directions;
  } cases[] = {
      {tpkRising, 0, 0, 1, pulses, {2, 5}, {true, true}},
      {tpkRising, 0, 0, 0, pulses, {1, 4}, {true, true}},
      {tpkRising, 0, 0, 1, {-1, 1, -1, 1, -1}, {}, {}},  // every arm point falls back before firing
      {tpkFalling, 0, 0, 1, {1, -1, -1, 1, -1, -1}, {2, 5}, {false, false}},
      {tpkEdge, 5, 2, 1, {0, 10, 0, 10}, {1, 2, 3}, {true, false, true}},
      {tpkEdge, 5, 2, 1, {10, 0, 10, 0}, {1, 2, 3}, {false, true, false}},
      {tpkTop, 2, 2, 1, {-1, 3, 5, 4, -1, 1, 3, -1}, {2, 6}, {true, true}},
      {tpkBottom, -2, 2, 1, {1, -3, -5, -4, 1}, {2}, {false}},
  };
  for (const Case& c : cases) {
    const auto worker = NewTriggerWorker(c.kind, c.level, c.hysteresis);
    worker->SetPosition(c.position);
    const TKXDataPtr result = worker->Process(SamplesOf(vtFloat64, c.samples));
    ASSERT_TRUE(result) << int(c.kind);
    EXPECT_EQ(PositionsOf(result), c.positions) << int(c.kind);
    EXPECT_EQ(DirectionsOf(result), c.directions) << int(c.kind);
    EXPECT_EQ(result->GetBase()->GetArray()->GetElementType(), vtIndex32);
    EXPECT_EQ(result->GetFlags() & kDataFinal, kDataFinal);
    EXPECT_EQ(result->GetBase()->GetTimeStamp(), 0);
  }
}

// Each edge's direction is the side on which the search fired, wherever its position lies
// between arm and fire points.
TEST(TriggerPositionsWorker, EdgeDirectionsAreTheSidesTheSearchFiredOn) {
  const std::vector<double> ramps{0, 4, 8, 8, 6, 2, 0, 4, 8};
  const struct Case {
    TTriggerPositionsKind kind;
    double position;
    std::vector<double> samples;
    Positions positions;
    Directions directions;
  } cases[] = {
      {tpkEdge, 1, ramps, {2, 5, 8}, {true, false, true}},
      {tpkEdge, 0, ramps, {1, 4, 7}, {true, false, true}},
      {tpkEdge, 0.5, ramps, {2, 4, 8}, {true, false, true}},
      {tpkEdge, 0, {10, 6, 2, 4, 8}, {1, 3}, {false, true}},
      {tpkEdgeMidLevel, 0, {0, 5, 8, 5, 0}, {1, 3}, {true, false}},  // crossings on the level itself
      {tpkEdgeMidLevel, 1, {9, 5, 0, 5, 9}, {1, 3}, {false, true}},
  };
  for (const Case& c : cases) {
    const auto worker = NewTriggerWorker(c.kind, 5, 2);
    worker->SetPosition(c.position);
    const TKXDataPtr result = worker->Process(SamplesOf(vtFloat64, c.samples));
    ASSERT_TRUE(result);
    EXPECT_EQ(PositionsOf(result), c.positions) << int(c.kind) << " position " << c.position;
    EXPECT_EQ(DirectionsOf(result), c.directions) << int(c.kind) << " position " << c.position;
  }
  // Raw samples 0, 10, 0, 10 under gain -1: the directions speak of the raw samples.
  const auto raw = RangedSamplesOf<int16_t>(vtInt16, {0, 10, 0, 10}, -100, 100);
  const TKXDataPtr result = NewTriggerWorker(tpkEdge, -5, 2)->Process(ScaleData(raw, -1, 0, QStringLiteral("V")));
  EXPECT_EQ(PositionsOf(result), (Positions{1, 2, 3}));
  EXPECT_EQ(DirectionsOf(result), (Directions{true, false, true}));
}

// A time-out is no edge: it keeps the side of the edge before it and does not turn the ones after.
TEST(TriggerPositionsWorker, TimeOutsStayOutOfTheEdgeAlternation) {
  for (TTriggerPositionsKind kind : {tpkEdge, tpkEdgeMidLevel}) {
    const auto worker = NewTriggerWorker(kind, 5, 2);
    worker->SetTimeout(3);  // samples one second apart
    const TKXDataPtr result = worker->Process(SamplesOf<double>(vtFloat64, {0, 10, 10, 10, 10, 10, 0, 0, 10}));
    ASSERT_TRUE(result);
    EXPECT_EQ(PositionsOf(result), (Positions{1, 4, 6, 8})) << int(kind);
    EXPECT_EQ(DirectionsOf(result), (Directions{true, true, false, true})) << int(kind);
    const TKXDataPtr quiet = worker->Process(SamplesOf<double>(vtFloat64, {6, 6, 6, 6, 6, 0, 10}));
    EXPECT_EQ(PositionsOf(quiet), (Positions{2, 5, 6})) << int(kind) << " time-out before any edge";
    EXPECT_EQ(DirectionsOf(quiet), (Directions{false, false, true})) << int(kind);
  }
}

TEST(TriggerPositionsWorker, NegativeGainSearchesTheMirroredRawSlope) {
  // Physical -1, 1, 1, -1, 1, 1 stored upside down.
  const auto raw = RangedSamplesOf<double>(vtFloat64, {1, -1, -1, 1, -1, -1}, -10, 10);
  const TKXDataPtr scaled = ScaleData(raw, -1, 0, QStringLiteral("V"));
  const TKXDataPtr result = NewTriggerWorker(tpkRising, 0, 0)->Process(scaled);
  EXPECT_EQ(PositionsOf(result), (Positions{2, 5}));
  EXPECT_EQ(DirectionsOf(result), (Directions{false, false})) << "directions speak of the raw samples";
}

TEST(TriggerPositionsWorker, LevelsAsFractionsOfTheDeclaredRange) {
  const std::vector<double> samples{-10, 0.2, 0.2, -10, 10, 10};
  const struct {
    double level;
    Positions positions;
  } cases[] = {{0.5, {2, 5}}, {0.75, {5}}, {1.5, {5}}, {-0.5, {}}};  // held to 0..1: levels 10 and -10
  for (const auto& c : cases) {
    const auto worker = NewTriggerWorker(tpkRising, c.level, 0);
    worker->SetLevelsAsPercentage(true);
    EXPECT_EQ(PositionsOf(worker->Process(RangedSamplesOf(vtFloat64, samples, -10, 10))), c.positions) << c.level;
  }
  // Without a declared range the level is a value in the input's unit.
  const auto worker = NewTriggerWorker(tpkRising, 0.5, 0);
  worker->SetLevelsAsPercentage(true);
  EXPECT_EQ(PositionsOf(worker->Process(SamplesOf(vtFloat64, samples))), (Positions{5}));
}

TEST(TriggerPositionsWorker, IndicesOfTheInputAndNumberingAcrossAStream) {
  const auto worker = NewTriggerWorker(tpkRising, 0, 0);
  const TKXDataPtr first = worker->Process(SamplesOf<double>(vtFloat64, {-1, 1, 1, -1, 1}, 1000, 0));
  EXPECT_EQ(PositionsOf(first), (Positions{1002}));
  EXPECT_EQ(first->GetBase()->GetArray()->GetLow(), 0);
  EXPECT_EQ(first->GetFlags(), 0u);
  // The pulse arms at the end of one part and fires in the next.
  const TKXDataPtr second = worker->Process(SamplesOf<double>(vtFloat64, {1, -1, 1, 1}, 1005, kDataContinuation));
  EXPECT_EQ(PositionsOf(second), (Positions{1005, 1008}));
  EXPECT_EQ(second->GetBase()->GetArray()->GetLow(), 1);
  EXPECT_EQ(second->GetArray()->GetLow(), 1);
  const TKXDataPtr empty = worker->Process(SamplesOf<double>(vtFloat64, {}, 1009, kDataContinuation | kDataFinal));
  EXPECT_EQ(empty->GetArray()->GetLength(), 0);
  EXPECT_EQ(empty->GetArray()->GetElementType(), vtBool16);
  EXPECT_EQ(empty->GetArray()->GetLow(), 3);
  EXPECT_EQ(empty->GetBase()->GetArray()->GetLow(), 3);
  EXPECT_EQ(empty->GetFlags(), uint32_t(kDataContinuation | kDataFinal));
  // A new stream numbers from 0 again.
  EXPECT_EQ(worker->Process(SamplesOf<double>(vtFloat64, {-1, 1, 1}, 2000))->GetArray()->GetLow(), 0);
}

TEST(TriggerPositionsWorker, TimeoutFillsGapsLongerThanItsLength) {
  // Pulses that fire at the given indices of a quiet signal (arm one sample before).
  const auto firing = [](std::vector<int> fires, int length) {
    std::vector<double> s(size_t(length), -1.0);
    for (int f : fires) s[size_t(f - 1)] = s[size_t(f)] = 1;
    return s;
  };
  const struct {
    std::vector<int> fires;
    int length;
    uint32_t maxCount;
    Positions positions;
  } cases[] = {
      {{}, 35, 0, {9, 19, 29}},       // counted from one before the first sample
      {{5, 15}, 20, 0, {5, 15}},      // a gap of exactly the time-out inserts nothing
      {{5, 16}, 20, 0, {5, 15, 16}},  // one sample longer inserts one
      {{30}, 45, 0, {9, 19, 29, 30, 40}},
      {{30}, 45, 4, {9, 19, 29, 30}},  // a full array keeps the first positions in order
      {{30}, 45, 3, {9, 19, 29}},
      {{12, 15}, 45, 3, {9, 12, 15}},
      {{12, 15}, 45, 2, {9, 12}},  // room made by dropping the last found position
  };
  for (const auto& c : cases) {
    const auto worker = NewTriggerWorker(tpkRising, 0, 0);
    worker->SetTimeout(0.01);
    worker->SetMaxTriggerCount(c.maxCount);
    const TKXDataPtr input = SamplesOf(vtFloat64, firing(c.fires, c.length), 0, kDataFinal, LinearBase(0, 0.001));
    EXPECT_EQ(PositionsOf(worker->Process(input)), c.positions) << c.length << " " << c.maxCount;
  }
}

// A long record's room for positions is left unset and, at this size, lies on storage that
// earlier values left dirty: only the positions found and the time-outs merged between them come
// out, also where the merge moves found positions to the room's end and reads them back.
TEST(TriggerPositionsWorker, TheUnsetRoomOfALongRecordNeverShowsInItsPositions) {
  constexpr int32_t kLength = 1 << 22, kTimeout = 10;
  const std::vector<int> fires{5, 40, 1000, kLength - 100, kLength - 3};
  std::vector<double> samples(size_t(kLength), -1.0);
  for (int f : fires) samples[size_t(f - 1)] = samples[size_t(f)] = 1;
  // The positions of a quiet signal's time-outs, counted from one sample before the first.
  const auto expected = [&](int64_t low) {
    Positions out;
    int64_t last = -1;
    for (int f : fires) {
      for (; f - last > kTimeout; last += kTimeout) out.push_back(double(low + last + kTimeout));
      out.push_back(double(low + f));
      last = f;
    }
    for (; kLength - 1 - last > kTimeout; last += kTimeout) out.push_back(double(low + last + kTimeout));
    return out;
  };
  const struct {
    int64_t low;
    size_t positionSize;
  } cases[] = {{0, sizeof(TIndex32)}, {int64_t(1) << 33, sizeof(TIndex64)}};
  for (const auto& c : cases) {
    const TKXDataPtr input = SamplesOf(vtFloat64, samples, c.low, kDataFinal, LinearBase(0, 0.001));
    const auto worker = NewTriggerWorker(tpkRising, 0, 0);
    worker->SetTimeout(0.001 * kTimeout);
    {
      const size_t room = size_t(kLength + 1) * c.positionSize;
      TKxValues<uint8_t> dirty = TKxValues<uint8_t>::Unset(int64_t(room));
      std::fill_n(dirty.Data(), room, uint8_t(0x5A));
    }
    const TKXDataPtr result = worker->Process(input);
    ASSERT_TRUE(result) << c.low;
    EXPECT_EQ(PositionsOf(result), expected(c.low)) << c.low;
  }
}

TEST(TriggerPositionsWorker, MaxTriggerCountEndsTheSearchOfTheBlock) {
  const std::vector<double> fiveEvents{-1, 1, 1, -1, 1, 1, -1, 1, 1, -1, 1, 1, -1, 1, 1};
  const auto worker = NewTriggerWorker(tpkRising, 0, 0);
  worker->SetMaxTriggerCount(2);
  const TKXDataPtr first = worker->Process(SamplesOf(vtFloat64, fiveEvents, 0, 0));
  EXPECT_EQ(PositionsOf(first), (Positions{2, 5}));
  EXPECT_EQ(first->GetFlags() & kDataFinal, kDataFinal);
  const TKXDataPtr next = worker->Process(SamplesOf(vtFloat64, fiveEvents, 15, kDataContinuation));
  EXPECT_EQ(PositionsOf(next), (Positions{17, 20}));
  EXPECT_EQ(next->GetArray()->GetLow(), 0) << "a filled block ends the search and its numbering";

  // A limit beyond the 32-bit range is the largest capacity, not a negative one, and sizes no
  // more room than the block can fill.
  worker->SetMaxTriggerCount(std::numeric_limits<uint32_t>::max());
  const TKXDataPtr all = worker->Process(SamplesOf(vtFloat64, fiveEvents));
  EXPECT_EQ(PositionsOf(all), (Positions{2, 5, 8, 11, 14}));
}

TEST(TriggerPositionsWorker, IndexModeAppliesToTheEdgeKindsOnly) {
  const std::vector<double> samples{0, 4, 8, 4, 0};
  const struct {
    TTriggerPositionsKind kind;
    TIndexMode mode;
    TKXVarType type;
    Positions positions;
  } cases[] = {
      {tpkEdge, imFloat64, vtIndexFloat64, {1.75, 3.25}},
      {tpkEdge, imFloat32, vtIndexFloat32, {1.75, 3.25}},
      {tpkEdge, imAutomatic, vtIndex32, {2, 4}},
      {tpkRising, imFloat64, vtIndex32, {2}},
  };
  for (const auto& c : cases) {
    const auto worker = NewTriggerWorker(c.kind, 5, 2);
    worker->SetOutputIndexMode(c.mode);
    const TKXDataPtr result = worker->Process(SamplesOf(vtFloat64, samples));
    EXPECT_EQ(result->GetBase()->GetArray()->GetElementType(), c.type) << int(c.kind) << int(c.mode);
    EXPECT_EQ(PositionsOf(result), c.positions) << int(c.kind) << int(c.mode);
  }
}

TEST(TriggerPositionsWorker, IntegerLevelsBeyondTheElementRangeAreNeverMet) {
  // Cut to 16 bits these levels would lie inside the signal's swing and fire at every period.
  const std::vector<int16_t> samples{-30000, 30000, 100, -30000, 30000, 100, -30000};
  const struct {
    TTriggerPositionsKind kind;
    double level;
  } cases[] = {{tpkRising, 40000}, {tpkFalling, -40000}, {tpkEdge, 70000}, {tpkEdgeMidLevel, 70000}};
  for (const auto& c : cases) {
    const TKXDataPtr result = NewTriggerWorker(c.kind, c.level, 0)->Process(SamplesOf(vtInt16, samples));
    EXPECT_EQ(PositionsOf(result), Positions{}) << c.level;
  }
  // Held at the element's limit, the level is still met by samples at that limit.
  const std::vector<int16_t> toTop{-100, 32767, 32767};
  EXPECT_EQ(PositionsOf(NewTriggerWorker(tpkRising, 40000, 0)->Process(SamplesOf(vtInt16, toTop))), (Positions{2}));
}

TEST(TriggerPositionsWorker, LevelsWithoutAnIntegerFailOnIntegerSamplesOnly) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double level : {nan, 1e30}) {
    const auto worker = NewTriggerWorker(tpkRising, level, 0);
    EXPECT_THROW(worker->Process(SamplesOf<int32_t>(vtInt32, {-1, 1, 1})), EInvalidOp) << level;
    EXPECT_TRUE(PositionsOf(worker->Process(SamplesOf<float>(vtFloat32, {-1, 1, 1}))).empty()) << level;
  }
  // On ranged input the level is held to the range first and converts.
  const auto ranged = RangedSamplesOf<int32_t>(vtInt32, {-1, 1, 1}, -5, 5);
  EXPECT_EQ(PositionsOf(NewTriggerWorker(tpkRising, 1e30, 0)->Process(ranged)), Positions{});
}

TEST(TriggerPositionsWorker, RejectsWhatItCannotSearch) {
  const auto worker = NewTriggerWorker(tpkRising, 0, 0);
  try {
    worker->Process(SamplesOf<uint64_t>(vtUInt64, {0, 1, 2}));
    ADD_FAILURE() << "UInt64 samples have no kernel";
  } catch (const EKXDUnsupportedInputDataType& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Unsupported input data type: "))) << e.what();
  }
  // No time axis under the samples, or no numbers: no result and no error.
  EXPECT_FALSE(
      worker->Process(SamplesOf<double>(vtFloat64, {-1, 1, 1}, 0, kDataFinal, SectionData({{0, 9}}, nullptr))));
  EXPECT_FALSE(worker->Process(SamplesOf<double>(vtFloat64, {-1, 1, 1}, 0, kDataFinal, nullptr)));
  EXPECT_FALSE(worker->Process(CustomOf(ArrayOf<double>(vtFloat64, {-1, 1, 1}), LinearBase())));
  worker->SetTriggerKind(tpkNone);
  EXPECT_FALSE(worker->Process(SamplesOf<double>(vtFloat64, {-1, 1, 1})));
}

TEST(TriggerPositionsWorker, IndexRecordBaseGivesPlacesOnTheAxisUnderIt) {
  // Samples at uneven places 100, 200, 300 of a linear axis.
  const TKXDataPtr axis = LinearBase(0, 0.5);
  const TKXDataPtr places = CustomOf(ArrayOf<TIndex64>(vtIndex64, {{100}, {200}, {300}}), axis);
  for (TIndexMode mode : {imAutomatic, imFloat64}) {
    const auto worker = NewTriggerWorker(tpkEdge, 5, 2);
    worker->SetOutputIndexMode(mode);  // sub-sample positions do not apply over such a base
    worker->SetPosition(0.5);          // nor does a position between arm and fire
    const TKXDataPtr result = worker->Process(SamplesOf<double>(vtFloat64, {0, 10, 0}, 0, kDataFinal, places));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->GetBase()->GetArray()->GetElementType(), vtIndex64);
    EXPECT_EQ(PositionsOf(result), (Positions{200, 300}));
    EXPECT_EQ(DirectionsOf(result), (Directions{true, false})) << "looked up at the sample, not the place";
    EXPECT_TRUE(SameData(result->GetBase()->GetBase(), axis));
  }
}

TEST(TriggerPositionsWorker, PropertiesReportRealChangesByName) {
  const auto worker = NewData<TWorkerTriggerPositions>();
  EXPECT_EQ(worker->GetTriggerKind(), tpkRising);
  EXPECT_EQ(worker->GetPosition(), 1.0);
  QStringList changed;
  worker->SetOnPropertyChanged([&](TKXDataWorker*, const QString& name) { changed << name; });
  worker->SetLevel(0);
  worker->SetLevel(2.5);
  worker->SetHysteresis(std::numeric_limits<double>::quiet_NaN());
  worker->SetHysteresis(std::numeric_limits<double>::quiet_NaN());
  worker->SetTriggerKind(tpkEdge);
  worker->SetMaxTriggerCount(7);
  worker->SetTimeout(-1);
  worker->SetOutputIndexMode(imFloat32);
  worker->SetLevelsAsPercentage(true);
  worker->SetPosition(1);
  EXPECT_EQ(changed, (QStringList{"Level", "Hysteresis", "Hysteresis", "TriggerKind", "MaxTriggerCount", "Timeout",
                                  "OutputIndexMode", "LevelsAsPercentage"}));
  EXPECT_EQ(worker->GetTimeout(), -1) << "kept exactly as written";
  const TKXDataPtr empty = worker->GetEmptyResult();
  EXPECT_EQ(empty->GetArray()->GetElementType(), vtIndex32);
  EXPECT_EQ(empty->GetFlags(), kDataFinal);
}

}  // namespace
