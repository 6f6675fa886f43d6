// SPDX-License-Identifier: GPL-3.0-or-later
// Synchronised inputs wait for one another: parts that cannot be joined to what an input has
// collected queue behind it instead of being lost, and an input that never meets the others
// ends with an error rather than an ever-growing cache.

#include "workers/worker_base.h"

#include "data/tests/data_test_helpers.h"

#include <gtest/gtest.h>

namespace {

class SyncedPair : public TKXDataWorkerMISO {
 public:
  std::vector<TKXDataList> seen;
  SyncedPair() {
    FSyncInputs = true;
    FSyncInputCountMin = 2;
  }

 protected:
  void DoProcess() override {
    seen.push_back({GetInput(0), GetInput(1)});
    GetOutput(0) = NumericOf<double>(vtFloat64, {1});
  }
};

std::vector<double> Ramp(int from, int count) {
  std::vector<double> v;
  for (int i = 0; i < count; ++i) v.push_back(from + i);
  return v;
}

TKXDataPtr OnAxis(int from, int count, uint32_t flags = kDataFinal) {
  return NumericOf(vtFloat64, Ramp(from, count), from, LinearBase(), flags);
}

// Samples at uneven places: their base is a list of positions, which cannot be appended to.
TKXDataPtr AtPlaces(int from, int count) {
  std::vector<int32_t> places;
  for (int i = 0; i < count; ++i) places.push_back(3 * (from + i));
  return NumericOf(vtFloat64, Ramp(from, count), from, IndexData(places, LinearBase(), kDataFinal, from));
}

std::pair<int64_t, int64_t> RangeOf(const TKXDataPtr& d) { return {d->GetArray()->GetLow(), d->GetArray()->GetHigh()}; }

TEST(SyncInputs, PartsThatCannotJoinWaitTheirTurn) {
  const auto worker = NewData<SyncedPair>();
  EXPECT_FALSE(worker->Process(TKXDataList{AtPlaces(0, 100), nullptr}));
  EXPECT_FALSE(worker->Process(TKXDataList{AtPlaces(100, 100), nullptr}));
  EXPECT_TRUE(worker->Process(TKXDataList{AtPlaces(200, 100), OnAxis(0, 200)}));
  EXPECT_TRUE(worker->Process(TKXDataList{nullptr, OnAxis(200, 100)}));
  ASSERT_EQ(worker->seen.size(), 2u);
  EXPECT_EQ(RangeOf(worker->seen[0][0]), std::make_pair(int64_t(0), int64_t(99)));
  EXPECT_EQ(RangeOf(worker->seen[0][1]), std::make_pair(int64_t(0), int64_t(99)));
  EXPECT_EQ(RangeOf(worker->seen[1][0]), std::make_pair(int64_t(100), int64_t(199)));
  EXPECT_EQ(Values(worker->seen[1][0]), Ramp(100, 100)) << "the second part came through whole";
  EXPECT_EQ(RangeOf(worker->seen[1][1]), std::make_pair(int64_t(100), int64_t(199)));
}

TEST(SyncInputs, ContinuationPartsOnOneAxisAreHandedOutInOrder) {
  const auto worker = NewData<SyncedPair>();
  EXPECT_FALSE(worker->Process(TKXDataList{OnAxis(0, 50, 0), nullptr}));
  EXPECT_FALSE(worker->Process(TKXDataList{OnAxis(50, 50, kDataContinuation | kDataFinal), nullptr}));
  EXPECT_TRUE(worker->Process(TKXDataList{nullptr, OnAxis(0, 100)}));
  worker->Process(TKXDataList{OnAxis(100, 1), nullptr});
  // Joined or one after the other, the first input's samples come through once and in order.
  int64_t next = 0;
  for (const TKXDataList& run : worker->seen) {
    EXPECT_EQ(RangeOf(run[0]).first, next);
    EXPECT_EQ(RangeOf(run[1]), RangeOf(run[0]));
    next = RangeOf(run[0]).second + 1;
  }
  EXPECT_EQ(next, 100);
}

TEST(SyncInputs, AnInputThatNeverArrivesEndsTheWait) {
  const auto worker = NewData<SyncedPair>();
  bool raised = false;
  for (int i = 0; i < 2000 && !raised; ++i) {
    try {
      EXPECT_FALSE(worker->Process(TKXDataList{AtPlaces(i, 1), nullptr}));
    } catch (const EKXDSyncInputsOverflow& e) {
      raised = true;
      EXPECT_GT(i, 1000);
      EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Input 0 "))) << e.what();
    }
  }
  EXPECT_TRUE(raised);
  // The wait starts afresh.
  EXPECT_TRUE(worker->Process(TKXDataList{OnAxis(0, 10), OnAxis(0, 10)}));
}

}  // namespace
