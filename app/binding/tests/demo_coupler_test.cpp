// SPDX-License-Identifier: GPL-3.0-or-later
// Coupled demo instruments: one start time and trigger moment for all members, events acted on
// only once every member has reported them, and the coupler's answers to new trigger times.
#include "binding/demo_coupler.h"

#include "core/resources/tests/app_environment.h"
#include "instruments/demo_hw.h"
#include "instruments/valid_hw_internal.h"
#include "signals/routines/kx_timers.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/settings_objects.h"
#include "signals/settings/trigger_interfaces.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace ss = scope_setting;

namespace {

// One bit each, so a single report can carry several of them or-ed together, as the late stop
// reports do. The shift is made on a uint64_t because bit 63 does not fit a plain int.
constexpr uint64_t kStarted = uint64_t(1) << 3, kStopped = uint64_t(1) << 4, kNewData = uint64_t(1) << 63;
const QString kTwoChannels = QStringLiteral("[Scope]\r\nChannelCount=2");

// Drives coupled demos by injecting change reports instead of waiting for real measurements. With
// the test's clock in place, time stands still at now until a test assigns a new value.
class DemoCouplerTest : public AppEnvironmentTest {
 protected:
  void TearDown() override {
    for (auto& demo : demos) {
      // Each demo leaves the coupler and is hidden before its reference is dropped, and the
      // coupler goes after its members. The clocks capture this fixture, so none of them should
      // outlast it.
      demo->SetCoupler(nullptr);
      demo->HideNotify();
    }
    demos.clear();
    coupler = nullptr;
    AppEnvironmentTest::TearDown();
  }
  // Members sharing the test's clock.
  void Couple(int count, bool ownClock = true) {
    // The lambda reads now at each call, so assigning now moves the coupler and its members
    // together. Without ownClock both get an empty TClock, for the test that measures in real
    // time.
    coupler = ComPtr<TDemoCoupler>(
        NewObject<TDemoCoupler>(ownClock ? TDemoCoupler::TClock([this] { return now; }) : TDemoCoupler::TClock()));
    for (int i = 0; i < count; ++i) {
      demos.push_back(ComPtr<TDemoHW>(
          NewObject<TDemoHW>(kTwoChannels, ownClock ? TDemoHW::TClock([this] { return now; }) : TDemoHW::TClock())));
      demos.back()->SetCoupler(coupler.get());
    }
  }
  // Raises flags on a settings object of the demo, as a change in the instrument would. The tests
  // report a start on the next settings and data or a stop on the current ones. A failed ASSERT
  // leaves only this helper, so the calling test goes on.
  static void Report(const ComPtr<TDemoHW>& demo, uint64_t flags, bool next = false) {
    const ComPtr<IInstrumentSettings> plane = next ? demo->GetNextInstrumentSettings() : demo->GetInstrumentSettings();
    auto* settings = dynamic_cast<TCustomSettings*>(plane.get());
    ASSERT_NE(settings, nullptr);
    settings->Changed(flags);
  }
  double now = 100;
  ComPtr<TDemoCoupler> coupler;
  std::vector<ComPtr<TDemoHW>> demos;
};

TEST_F(DemoCouplerTest, CoupledDemosMeasureWithOneStartAndTriggerMoment) {
  Couple(3, false);
  ASSERT_EQ(coupler->MemberCount(), 3);
  for (auto& demo : demos) {
    for (int32_t c = 0; c < 2; ++c) ASSERT_EQ(demo->PutNextValue(ss::Enabled, c, 1), S_OK);
    demo->RequestMeasurements(1);
  }
  QElapsedTimer clock;
  clock.start();
  // True while at least one member runs, so the wait ends with the last member, or after 10 s if
  // one hangs.
  auto running = [this] {
    for (auto& demo : demos)
      if (demo->Running()) return true;
    return false;
  };
  while (running() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  ASSERT_FALSE(running()) << "no coupled measurement within 10 s";
  for (auto& demo : demos) {
    EXPECT_EQ(demo->GetStartTime(), coupler->StartTime());
    // Stopping clears the trigger time; the delivered data keep theirs.
    EXPECT_EQ(demo->TriggerTimeOfStart(), coupler->TriggerTime());
  }
  EXPECT_GE(coupler->TriggerTime(), coupler->StartTime());
}

TEST_F(DemoCouplerTest, ActsOnlyWhenEveryMemberReported) {
  Couple(2);
  // Two different start times, neither equal to now, show whether the coupler has restarted a
  // member: a restart overwrites both with 100.
  demos[0]->SetStartTime(1);
  demos[1]->SetStartTime(2);
  Report(demos[0], kNewData);
  EXPECT_EQ(demos[1]->GetStartTime(), 2) << "one member's data alone starts nothing";
  EXPECT_FALSE(coupler->Timer()->Enabled());
  Report(demos[1], kNewData);
  EXPECT_EQ(demos[0]->GetStartTime(), now);
  EXPECT_EQ(demos[1]->GetStartTime(), now);
  EXPECT_EQ(demos[0]->GetTriggerTime(), demos[1]->GetTriggerTime());
  EXPECT_TRUE(coupler->Timer()->Enabled());
  // The collected flags were cleared: one more report alone starts nothing.
  now = 200;
  // Had the first round's flags been kept, member 1's old report would complete the set here and
  // move its start from 100 to 200.
  Report(demos[0], kNewData);
  EXPECT_EQ(demos[1]->GetStartTime(), 100);
}

TEST_F(DemoCouplerTest, StopsOnlyWhenEveryMemberStopped) {
  Couple(2);
  Report(demos[0], kStarted, true);
  Report(demos[1], kStarted, true);
  ASSERT_TRUE(coupler->Timer()->Enabled());
  // One stop leaves the set incomplete, so the timer has to keep running until member 1 reports as
  // well.
  Report(demos[0], kStopped);
  EXPECT_TRUE(coupler->Timer()->Enabled());
  Report(demos[1], kStopped);
  EXPECT_FALSE(coupler->Timer()->Enabled());
}

TEST_F(DemoCouplerTest, AStopReportedAfterARestartDoesNotStopTheCoupler) {
  Couple(2);
  Report(demos[0], kStarted, true);
  Report(demos[1], kStarted, true);
  // The series ends; member 0's report arrives, then both are started again before member 1's
  // report of the same end arrives.
  Report(demos[0], kNewData | kStarted | kStopped);
  // The restart has to discard the stop already collected from member 0. Otherwise member 1's late
  // report would complete the pair and switch off the timer of the series that has just begun.
  Report(demos[0], kStarted, true);
  Report(demos[1], kStarted, true);
  Report(demos[1], kNewData | kStarted | kStopped);
  EXPECT_TRUE(coupler->Timer()->Enabled()) << "both members were started again";
  Report(demos[0], kStopped);
  Report(demos[1], kStopped);
  EXPECT_FALSE(coupler->Timer()->Enabled()) << "a later stop of both still stops";
}

TEST_F(DemoCouplerTest, NewTriggerTimes) {
  Couple(2);
  Report(demos[0], kStarted, true);
  Report(demos[1], kStarted, true);
  // Both starts are in, so the coupler has chosen a trigger moment; the offers below are measured
  // against it.
  const double trigger = coupler->TriggerTime();
  ASSERT_GT(trigger, 0);
  coupler->NewTriggerTime(trigger + 1, false);
  EXPECT_EQ(coupler->TriggerTime(), trigger) << "a later moment is ignored";
  // A forced trigger now waits for the data of one record after it.
  coupler->NewTriggerTime(now, true);
  EXPECT_EQ(coupler->TriggerTime(), now);
  ASSERT_TRUE(coupler->Timer()->Enabled());
  // The expected wait is worked out from the next settings: delay, the part of the record after
  // the trigger, 0.03 s, and 1 µs per sample. With no delay, 10000 samples, no pre-samples and 1
  // MHz that is 0.01 + 0.03 + 0.01 = 0.05 s, an interval of 50. The lower bound of 1 keeps a tiny
  // wait from rounding to 0.
  const auto next = demos[0]->GetNextInstrumentSettings();
  const auto nextTrigger = QueryAs<IInstrumentTrigger>(demos[0].get())->GetNextSettings();
  const double n = double(next->GetDataSize());
  const double wait =
      nextTrigger->GetDelay() + n * (1 - nextTrigger->GetPreSamples()) / next->GetSampleFrequency() + 0.03 + n * 1e-6;
  EXPECT_EQ(coupler->Timer()->Interval(), std::max<uint32_t>(uint32_t(std::lround(wait * 1000)), 1));
  // A moment already past restarts every member at the present time.
  demos[0]->SetTriggerTime(-1);
  now = 150;
  // The moment offered is 90, earlier than the trigger at 100, so it is not ignored as a later one
  // would be. It lies 60 behind the clock, and the start times of the coupler and both members
  // move to 150.
  coupler->NewTriggerTime(now - 60, false);
  EXPECT_EQ(coupler->StartTime(), 150);
  EXPECT_EQ(demos[0]->GetStartTime(), 150);
  EXPECT_EQ(demos[1]->GetStartTime(), 150);
}

TEST_F(DemoCouplerTest, AMemberThatGoesAwayLeavesTheCoupler) {
  Couple(2);
  // Hiding alone takes the member out, without SetCoupler(nullptr). The set to be completed
  // shrinks to one, so member 0's report is enough. TearDown makes both calls on this demo again,
  // so they have to bear repetition.
  demos[1]->HideNotify();
  EXPECT_EQ(coupler->MemberCount(), 1);
  Report(demos[0], kNewData);
  EXPECT_EQ(demos[0]->GetStartTime(), now) << "the remaining member acts alone";
}

}  // namespace
