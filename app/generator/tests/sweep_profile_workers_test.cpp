// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep's frequency profiles on a time base: the ramp's linear values, the exponential
// profile with both ends, the refused bases and element types, and a worker run as a task.
#include "generator/sweep_profile_workers.h"

#include "core/tasks/task_system.h"
#include "data/tests/data_test_helpers.h"
#include "generator/kx_data_worker_tasks.h"
#include "generator/tests/test_application.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

TKXDataPtr SweepTimeBase() { return LinearBase(0, 1e-6); }

// Reads through the numeric interface, so the same helper serves a ramp held as linear data and a
// profile held as an array of either float type. The caller names the count; with 0 the interface
// is never touched and the result is empty.
std::vector<double> ProfileValues(const TKXDataPtr& data, int64_t count) {
  std::vector<double> values;
  const auto numeric = QueryAs<IKXDataNumeric>(data);
  for (int64_t i = 0; i < count; ++i) values.push_back(numeric->GetValue(i));
  return values;
}

}  // namespace

// Sample i is start + i * delta, so 1000 with a delta of 0.5 gives 1000, 1000.5, 1001, 1001.5.
// These values have exact binary forms, which is why the comparison needs no tolerance.
TEST(SweepProfileWorkers, TheRampStepsByItsDelta) {
  const ComPtr<TWorkerSoRamp> ramp(NewObject<TWorkerSoRamp>());
  ramp->SetBase(SweepTimeBase());
  ramp->SetStart(1000);
  ramp->SetDelta(0.5);
  ramp->SetLength(4);
  const TKXDataPtr profile = ramp->Process();
  ASSERT_TRUE(QueryAs<IKXDataLinear>(profile));
  EXPECT_EQ(ProfileValues(profile, 4), (std::vector<double>{1000, 1000.5, 1001, 1001.5}));
  EXPECT_TRUE(profile->GetFlags() & kDataContinuous);
}

// Sample i is start * (stop / start)^(i / (length - 1)): with three samples the middle one is 1000
// * sqrt(2), about 1414.2. Length 1 has no such exponent, as length - 1 is 0, and must give the
// start alone. Length 0 must still give a data object, with an empty array.
TEST(SweepProfileWorkers, TheExponentialProfileReachesBothEnds) {
  struct Case {
    int64_t length;
    std::vector<double> expected;
  } cases[] = {{3, {1000, 1000 * std::sqrt(2.0), 2000}}, {1, {1000}}, {0, {}}};
  for (const TKXVarType type : {vtFloat32, vtFloat64}) {
    for (const Case& c : cases) {
      const ComPtr<TWorkerSoExponential> exponential(NewObject<TWorkerSoExponential>());
      exponential->SetBase(SweepTimeBase());
      exponential->SetElementType(type);
      exponential->SetStart(1000);
      exponential->SetStop(2000);
      exponential->SetLength(c.length);
      const TKXDataPtr profile = exponential->Process();
      ASSERT_TRUE(profile);
      EXPECT_EQ(profile->GetArray()->GetLength(), c.length);
      EXPECT_EQ(profile->GetArray()->GetElementType(), type);
      const std::vector<double> values = ProfileValues(profile, c.length);
      // Near 2000 neighbouring 32-bit floats lie about 0.00012 apart, so 1e-3 leaves room for
      // rounding in both element types.
      for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], c.expected[i], 1e-3) << c.length << " " << i;
    }
  }
}

TEST(SweepProfileWorkers, RefusesAnExplicitBaseAndOtherElementTypes) {
  const ComPtr<TWorkerSoRamp> ramp(NewObject<TWorkerSoRamp>());
  // The positions 0, 1, 2 are evenly spaced but stored as samples, and that alone makes the base
  // unsuitable. The refusal comes from Process, not from SetBase.
  ramp->SetBase(NumericOf<double>(vtFloat64, {0, 1, 2}));
  EXPECT_THROW(ramp->Process(), EKXDUnsupportedInputBase);
  const ComPtr<TWorkerSoExponential> exponential(NewObject<TWorkerSoExponential>());
  exponential->SetBase(NumericOf<double>(vtFloat64, {0, 1, 2}));
  EXPECT_THROW(exponential->Process(), EKXDUnsupportedInputBase);
  // With a valid base back in place, the element type is the only reason left to refuse.
  exponential->SetBase(SweepTimeBase());
  exponential->SetElementType(vtInt16);
  exponential->SetLength(2);
  try {
    exponential->Process();
    ADD_FAILURE() << "Int16 was taken";
  } catch (const EKXDUnsupportedDataType& error) {
    EXPECT_STREQ(error.what(), "Unsupported data.");
  }
}

// Three full blocks of 65536 samples and a rest of 5 have three boundaries between them, hence
// three checks.
TEST(SweepProfileWorkers, ALongProfileChecksForCancellingBetweenBlocks) {
  const ComPtr<TWorkerSoExponential> exponential(NewObject<TWorkerSoExponential>());
  exponential->SetBase(SweepTimeBase());
  exponential->SetStart(10);
  exponential->SetStop(20);
  exponential->SetLength(3 * 65536 + 5);
  int checks = 0;
  exponential->SetCancelCheck([&] { ++checks; });
  ASSERT_TRUE(exponential->Process());
  EXPECT_EQ(checks, 3);
  // A type local to this test cannot be thrown by the worker itself, so catching it proves that
  // the callback's exception leaves Process unchanged.
  struct TProfileCancelled {};
  exponential->SetCancelCheck([] { throw TProfileCancelled(); });
  EXPECT_THROW(exponential->Process(), TProfileCancelled);
}

TEST(SweepProfileWorkers, AWorkerTaskComputesOnThePoolAndDeliversOnTheMainThread) {
  EnsureGeneratorTestApplication();
  InitializeTaskSystem(2);
  const ComPtr<TWorkerSoRamp> ramp(NewObject<TWorkerSoRamp>());
  ramp->SetBase(SweepTimeBase());
  ramp->SetStart(5);
  // No delta is set here, so the expected 5, 6, 7 also rely on a default step of 1.
  ramp->SetLength(3);
  auto* task = new TKxDataWorkerTaskSO(ComPtr<IKXDataWorker>(ramp.get()));
  std::thread::id computedOn, deliveredOn;
  TKXDataPtr delivered;
  // Both callbacks are set before Start, because a pool thread may finish the work at once.
  task->SetOnReadyDirect([&](TKxCustomTask*) { computedOn = std::this_thread::get_id(); });
  task->SetOnReady([&](TKxCustomTask* sender) {
    deliveredOn = std::this_thread::get_id();
    delivered = static_cast<TKxDataWorkerTaskSO*>(sender)->Output();
  });
  task->Start();
  QElapsedTimer waited;
  waited.start();
  while (!delivered && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // The task system is shut down before the first ASSERT, which would return from the test on
  // failure and leave the pool running.
  FinalizeTaskSystem();
  ASSERT_TRUE(delivered);
  EXPECT_EQ(ProfileValues(delivered, 3), (std::vector<double>{5, 6, 7}));
  EXPECT_EQ(deliveredOn, std::this_thread::get_id());
  EXPECT_NE(computedOn, std::this_thread::get_id());
}
