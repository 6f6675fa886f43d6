/*
 * Checks the two workers that carry state from record to record, the average and the maximum hold,
 * by feeding short records to one worker and comparing its values after each. Records come from
 * the helpers in spectra_test, which vary type, axis, scaling and range. Results depend on the
 * order of the Process calls, so each case takes a new worker and the expected rows are read as a
 * sequence. Further tests cover the clamping of the settings and the element type in which a hold
 * is kept.
 */
#include <gtest/gtest.h>

#include "analysis/spectra/max_hold_worker.h"
#include "analysis/spectra/saver_worker.h"
#include "analysis/spectra/tests/spectra_test_data.h"
#include "data/data_queries.h"

namespace {

using Rows = std::vector<std::vector<double>>;

// The outputs of one worker for a run of Float64 records; an empty row where it gave none.
template <class W>
Rows RunRecords(W& worker, const Rows& records) {
  Rows out;
  for (const auto& r : records) {
    const auto result = worker.Process(spectra_test::Doubles(r));
    // The empty row keeps out[i] beside records[i] even when the worker returns nothing.
    out.push_back(result ? spectra_test::Values(result) : std::vector<double>{});
  }
  return out;
}

TEST(WorkerAverage, RunningAndBlockMeansOverTheCount) {
  struct Case {
    const char* name;
    int32_t count;
    bool running, stop;
    Rows expected;
  };
  const Rows records{{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}, {7, 70}};
  // Up to the count both modes give the plain mean: (1+2+3+4)/4 = 2.5. After that the running mean
  // moves a quarter of the way to each record: 2.5 + (5-2.5)/4 = 3.125, then 3.125 + (7-3.125)/4 =
  // 4.09375. The block mean starts again with 5, then (5+7)/2 = 6. With stop set, the fifth and
  // sixth records give no result. A count of 1 returns each record itself.
  const Case cases[] = {
      {"running", 4, true, false, {{1, 10}, {1.5, 15}, {2, 20}, {2.5, 25}, {3.125, 31.25}, {4.09375, 40.9375}}},
      {"blocks", 4, false, false, {{1, 10}, {1.5, 15}, {2, 20}, {2.5, 25}, {5, 50}, {6, 60}}},
      {"stop", 4, true, true, {{1, 10}, {1.5, 15}, {2, 20}, {2.5, 25}, {}, {}}},
      {"one", 1, true, false, records},
  };
  for (const Case& c : cases) {
    const auto worker = NewData<TWorkerAverage>();
    worker->SetCount(c.count);
    worker->SetRunningAverage(c.running);
    worker->SetStopAfterCount(c.stop);
    const Rows out = RunRecords(*worker, records);
    ASSERT_EQ(out.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < out.size(); ++i) {
      ASSERT_EQ(out[i].size(), c.expected[i].size()) << c.name << " record " << i;
      for (size_t j = 0; j < out[i].size(); ++j) EXPECT_NEAR(out[i][j], c.expected[i][j], 1e-12) << c.name << " " << i;
    }
  }
}

// The first two records average to 3. Then the step changes to 2e-3, the start to 5 and the length
// to 3, one at a time, and each result is the new record alone. Without the restart the third
// result would be (2+4+8)/3. The count of 1 at the end shows that the last record began a new
// average.
TEST(WorkerAverage, AChangedAxisOrLengthRestarts) {
  const auto worker = NewData<TWorkerAverage>();
  worker->Process(spectra_test::Doubles({2, 2}));
  EXPECT_EQ(spectra_test::Values(worker->Process(spectra_test::Doubles({4, 4}))), (std::vector<double>{3, 3}));
  EXPECT_EQ(spectra_test::Values(worker->Process(spectra_test::Doubles({8, 8}, 2e-3))), (std::vector<double>{8, 8}));
  EXPECT_EQ(spectra_test::Values(worker->Process(spectra_test::Doubles({1, 1}, 2e-3, 5))), (std::vector<double>{1, 1}));
  EXPECT_EQ(spectra_test::Values(worker->Process(spectra_test::Doubles({6, 6, 6}, 2e-3, 5))),
            (std::vector<double>{6, 6, 6}));
  EXPECT_EQ(worker->CurrentCount(), 1u);
}

TEST(WorkerAverage, OnlyExpandAddsElementsThatStartAtZero) {
  const auto worker = NewData<TWorkerAverage>();
  worker->SetOnlyExpand(true);
  worker->Process(spectra_test::Doubles({2, 2}));
  // The third position counts as 0 in the first record, so its mean is (0+6)/2 = 3, the same as
  // (2+4)/2 in the other two.
  EXPECT_EQ(spectra_test::Values(worker->Process(spectra_test::Doubles({4, 4, 6}))), (std::vector<double>{3, 3, 3}));
}

// Raw 1 and 3 stand for 1 x 2 + 1 = 3 and 3 x 2 + 1 = 7, whose mean is 5. The first result still
// carries its scaling; from the second on the result holds plain values, so a scaling left on it
// would be applied twice. The unit has to survive that change.
TEST(WorkerAverage, ScaledRecordsAreAveragedInValues) {
  const auto worker = NewData<TWorkerAverage>();
  const auto scaled = [](int16_t v) {
    return spectra_test::Scaled(spectra_test::Record<int16_t>(vtInt16, {v, v}), 2, 1, QStringLiteral("mV"));
  };
  const auto first = worker->Process(scaled(1));
  EXPECT_EQ(spectra_test::Values(first), (std::vector<double>{3, 3}));
  EXPECT_TRUE(QueryAs<IKXDataScaled>(first));
  const auto second = worker->Process(scaled(3));
  EXPECT_EQ(spectra_test::Values(second), (std::vector<double>{5, 5}));
  EXPECT_FALSE(QueryAs<IKXDataScaled>(second));
  EXPECT_EQ(QueryAs<IKXDataNumeric>(second)->GetUnit(), QStringLiteral("mV"));
}

TEST(WorkerAverage, TheRangeIsTheUnionUntilOneRecordComesUnranged) {
  const auto worker = NewData<TWorkerAverage>();
  worker->Process(spectra_test::Ranged(spectra_test::Doubles({1, 1}), -1, 2));
  // The union takes the lower minimum, -3 of -1 and -3, and the higher maximum, 2 of 2 and 1.
  const auto both = QueryAs<IKXDataRanged>(worker->Process(spectra_test::Ranged(spectra_test::Doubles({1, 1}), -3, 1)));
  ASSERT_TRUE(both);
  EXPECT_EQ(both->GetMin(), -3);
  EXPECT_EQ(both->GetMax(), 2);
  EXPECT_FALSE(QueryAs<IKXDataRanged>(worker->Process(spectra_test::Doubles({1, 1}))));
  // A ranged record does not bring the range back: the average still contains a record whose range
  // is unknown.
  EXPECT_FALSE(QueryAs<IKXDataRanged>(worker->Process(spectra_test::Ranged(spectra_test::Doubles({1, 1}), -3, 1))));
}

TEST(WorkerSaver, CountIsClampedAndReportedOnChange) {
  const auto worker = NewData<TWorkerAverage>();
  QStringList reports;
  worker->SetOnPropertyChanged([&](TKXDataWorker*, const QString& name) { reports << name; });
  // Three of the five calls change the stored value: 0 gives 1, 250000 gives 100000, and 8 is
  // taken as it is. The second and fourth arrive at the value already stored and report nothing.
  // The first report also needs a starting count other than 1.
  const std::pair<int64_t, int32_t> cases[] = {{0, 1}, {-5, 1}, {250000, 100000}, {100000, 100000}, {8, 8}};
  for (const auto& [value, stored] : cases) {
    worker->SetCount(value);
    EXPECT_EQ(worker->Count(), stored) << value;
  }
  EXPECT_EQ(reports.size(), 3);
}

TEST(WorkerMaxDetector, HoldsTheMaximumWithAndWithoutFallOff) {
  const Rows records{{1, 5}, {3, 2}, {0, 0}};
  // A higher sample is taken at once. A lower one pulls the held value down by the factor times
  // the difference: 5 - 0.5 x (5-2) = 3.5, then 3.5 - 0.5 x 3.5 = 1.75. These fractions are exact
  // in binary, so the rows are compared without a tolerance.
  const std::pair<double, Rows> cases[] = {{0, {{1, 5}, {3, 5}, {3, 5}}}, {0.5, {{1, 5}, {3, 3.5}, {1.5, 1.75}}}};
  for (const auto& [f, expected] : cases) {
    const auto worker = NewData<TWorkerMaxDetector>();
    worker->SetFallOffFactor(f);
    EXPECT_EQ(RunRecords(*worker, records), expected) << f;
  }
}

TEST(WorkerMaxDetector, IntegerRecordsStayRawUntilValuesAreNeeded) {
  const auto held = [](double f, const TKXDataPtr& second) {
    const auto worker = NewData<TWorkerMaxDetector>();
    worker->SetFallOffFactor(f);
    worker->Process(spectra_test::Record<int16_t>(vtInt16, {1, 7}));
    return worker->Process(second);
  };
  const auto raw = held(0, spectra_test::Record<int16_t>(vtInt16, {4, 2}));
  EXPECT_EQ(raw->GetArray()->GetElementType(), vtInt16);
  EXPECT_EQ(spectra_test::Values(raw), (std::vector<double>{4, 7}));
  // The fall-off gives 7 - 0.1 x (7-2) = 6.5, which Int16 cannot hold, so the result turns to
  // Float64.
  const auto falling = held(0.1, spectra_test::Record<int16_t>(vtInt16, {4, 2}));
  EXPECT_EQ(falling->GetArray()->GetElementType(), vtFloat64);
  EXPECT_EQ(spectra_test::Values(falling), (std::vector<double>{4, 6.5}));
  // A record of another element type also moves the hold to Float64, even without a fall-off.
  const auto mixed = held(0, spectra_test::Record<float>(vtFloat32, {4, 2}));
  EXPECT_EQ(mixed->GetArray()->GetElementType(), vtFloat64);
  EXPECT_EQ(spectra_test::Values(mixed), (std::vector<double>{4, 7}));
}

TEST(WorkerMaxDetector, UInt64HasNoKernelOnEitherSide) {
  for (const auto& [f, message] :
       {std::pair{0.0, "Unsupported output data type: UInt64."},
        std::pair{0.5, "Unsupported combination of input and output data types: UInt64 -> Float64."}}) {
    const auto worker = NewData<TWorkerMaxDetector>();
    worker->SetFallOffFactor(f);
    // The first record has nothing to be compared with and passes; the type is refused only when a
    // second one must be merged.
    EXPECT_TRUE(worker->Process(spectra_test::Record<uint64_t>(vtUInt64, {1, 2})));
    try {
      worker->Process(spectra_test::Record<uint64_t>(vtUInt64, {3, 1}));
      ADD_FAILURE() << f;
    } catch (const EKXDUnsupportedDataType& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(message));
    }
  }
}

TEST(WorkerMaxDetector, TheFallOffIsClampedToAFraction) {
  const auto worker = NewData<TWorkerMaxDetector>();
  // The order matters: NaN is refused and leaves the 0.25 stored by the case before it.
  const std::pair<double, double> cases[] = {{1.5, 1}, {-1, 0}, {0.25, 0.25}, {std::nan(""), 0.25}};
  for (const auto& [value, stored] : cases) {
    worker->SetFallOffFactor(value);
    EXPECT_EQ(worker->FallOffFactor(), stored) << value;
  }
}

// An Int16 hold converted to values for a longer Float64 record: the added positions take the
// record's own values, negative ones included, on the converting path as on the copying one.
TEST(WorkerMaxDetector, OnlyExpandFillsAddedPositionsWithTheRecord) {
  const auto worker = NewData<TWorkerMaxDetector>();
  worker->SetOnlyExpand(true);
  worker->Process(spectra_test::Record<int16_t>(vtInt16, {-9, -9}));
  // The two held positions rise from -9 to -5 and the two added ones take -5 from the record. Had
  // they started at 0, the maximum would have stayed 0.
  EXPECT_EQ(spectra_test::Values(worker->Process(spectra_test::Doubles({-5, -5, -5, -5}))),
            (std::vector<double>{-5, -5, -5, -5}));
  // The hold is Float64 by now, so this growth needs no conversion. The old positions keep -5
  // against -7 and the fifth takes -6.
  EXPECT_EQ(spectra_test::Values(worker->Process(spectra_test::Doubles({-7, -7, -7, -7, -6}))),
            (std::vector<double>{-5, -5, -5, -5, -6}));
}
}  // namespace
