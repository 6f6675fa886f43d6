// SPDX-License-Identifier: GPL-3.0-or-later
// The time-base and trigger steps: sample frequencies off and past the list, the record-length
// memory, the time resolution kept in one notification and computed without overflow, time per
// division in stream mode, percentage steps, the shared time-out memory and the properties
// button following the window.
#include "core/resources/tests/app_environment.h"
#include "coregui/uibase/own_action_manager.h"
#include "coregui/uibase/usage_trace.h"
#include "instruments/demo_hw.h"
#include "signals/settings/instrument_interfaces.h"
#include "toolbars/tests/fake_scope.h"
#include "toolbars/time_base_actions.h"
#include "toolbars/trigger_actions.h"
#include "ui/attachments/form_attachments.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace ss = scope_setting;

// Frequencies are fixed-point numbers with 24 fractional bits: 1 Hz is 16777216 and 1 kHz is
// 16777216000. The cast cuts off what lies below one count.
constexpr int64_t Hz(double hertz) { return int64_t(hertz * 16777216.0); }

// Counts the notifications of one settings object.
struct TNotificationCounter {
  int calls = 0;
  // Gathers the bits of all calls, so it does not tell which call brought which bit. Only together
  // with `calls` equal to 1 does it prove that one notification carried them all.
  TSettingMask seen = 0;
  static void Changed(void* data, IInterface*, uint64_t mask) {
    auto* self = static_cast<TNotificationCounter*>(data);
    ++self->calls;
    self->seen |= mask;
  }
  // The handler is the object's address and a static function, so each call builds the same pair,
  // and removing needs no stored copy. The counter has to stay alive for as long as it is
  // registered.
  TNotifySettingMask Handler() { return {this, &TNotificationCounter::Changed}; }
};

class TimeBaseTriggerActionsTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    // The recorder is global and captures the fixture, so TearDown has to replace it before the
    // fixture goes.
    TUsageStatistics::SetRecorder([this](TUsageTraceKind, const QString& name, const QVariant& value) {
      traced.push_back({name, value});
    });
    scope = ComPtr<TFakeScope>(NewObject<TFakeScope>());
    trigger = ComPtr<TFakeTrigger>(NewObject<TFakeTrigger>());
  }
  void TearDown() override {
    // The actions go first, while the instruments they are bound to still exist and the recorder
    // is still in place.
    actions.reset();
    TUsageStatistics::SetRecorder({});
    AppEnvironmentTest::TearDown();
  }
  template <class T>
  T* Bound(IInterface* object) {
    auto* action = new T;
    actions->AddAction(action);
    action->Bind(object);
    return action;
  }
  // Lists what was written to one setting, in order, including trials that the instrument did not
  // take. The log grows until a test clears it.
  std::vector<int64_t> Writes(TSettingIndex setting) const {
    std::vector<int64_t> values;
    for (const auto& [s, n] : scope->next.writes)
      if (s == setting) values.push_back(n);
    return values;
  }

  std::unique_ptr<TOwnActionManager> actions = std::make_unique<TOwnActionManager>();
  ComPtr<TFakeScope> scope;
  ComPtr<TFakeTrigger> trigger;
  std::vector<std::pair<QString, QVariant>> traced;
};

TEST_F(TimeBaseTriggerActionsTest, SampleFrequencyStepsBelowAndOffTheList) {
  scope->next.SetList(ss::SampleFrequencies, ss::SampleFrequencyCount, {Hz(10000), Hz(5000), Hz(1000)});
  scope->next.values[ss::SampleFrequency] = Hz(1000);
  auto* down = Bound<TActionScopeSampleFrequencyDown>(scope.get());
  auto* up = Bound<TActionScopeSampleFrequencyUp>(scope.get());
  // At the lowest entry, with an instrument that keeps 1 kHz: five 1-2-5 trials, then it gives up.
  scope->next.kept = SettingBit(ss::SampleFrequency);
  down->Execute();
  EXPECT_EQ(Writes(ss::SampleFrequency), std::vector<int64_t>({Hz(500), Hz(200), Hz(100), Hz(50), Hz(20)}));
  // An instrument that takes the first trial stops the trials.
  scope->next.kept = 0;
  scope->next.writes.clear();
  // The refused trials left the value at 1 kHz, so the first trial is 500 Hz again.
  down->Execute();
  EXPECT_EQ(Writes(ss::SampleFrequency), std::vector<int64_t>({Hz(500)}));
  // Off the list, up steps along 1-2-5 although the list has higher entries.
  scope->next.values[ss::SampleFrequency] = Hz(2000);
  scope->next.writes.clear();
  up->Execute();
  EXPECT_EQ(Writes(ss::SampleFrequency), std::vector<int64_t>({Hz(5000)}));
  // On the list, both follow it; at the top, up is disabled.
  scope->GetNext()->Put(ss::SampleFrequency, Hz(5000));
  up->Execute();
  EXPECT_EQ(scope->next.values[ss::SampleFrequency], Hz(10000));
  EXPECT_FALSE(up->isEnabled());
  EXPECT_TRUE(down->isEnabled());
  EXPECT_EQ(traced.back().first, QStringLiteral("InstrumentToolbar.Fake.SampleFrequencyUp"));
}

TEST_F(TimeBaseTriggerActionsTest, RecordLengthReturnsFromALimitToWhereItCameFrom) {
  // The next 1-2-5 length after 50000 would be 100000, which the maximum cuts to 65536. As that is
  // no 1-2-5 value, the way back needs the remembered 50000; from there the steps are ordinary
  // ones again.
  scope->next.values[ss::DataSize] = 50000;
  scope->next.values[ss::DataSizeMax] = 65536;
  auto* down = Bound<TActionScopeDataSizeDown>(scope.get());
  auto* up = Bound<TActionScopeDataSizeUp>(scope.get());
  const struct {
    TKxInstrumentAction* action;
    int64_t expected;
  } steps[] = {{up, 65536}, {down, 50000}, {down, 20000}, {up, 50000}};
  for (const auto& step : steps) {
    step.action->Execute();
    EXPECT_EQ(scope->next.values[ss::DataSize], step.expected);
  }
  scope->GetNext()->Put(ss::DataSize, 65536);
  EXPECT_FALSE(up->isEnabled());
  scope->GetNext()->Put(ss::DataSize, 1);
  EXPECT_FALSE(down->isEnabled());
  EXPECT_TRUE(up->isEnabled());
  // The two actions of one instrument share the memory; another instrument has its own.
  const ComPtr<TFakeScope> other(NewObject<TFakeScope>());
  other->next.values[ss::DataSize] = 50000;
  other->next.values[ss::DataSizeMax] = 65536;
  // This step leaves 50000 remembered for the other instrument. If the memory were common to both,
  // the step down below would return to 50000 and not to 32768, half of 65536.
  Bound<TActionScopeDataSizeUp>(other.get())->Execute();
  scope->next.values[ss::DataSize] = 65536;
  down->Execute();
  EXPECT_EQ(scope->next.values[ss::DataSize], 32768) << "nothing remembered for this instrument";
}

TEST_F(TimeBaseTriggerActionsTest, TimeResolutionKeepsTheMeasurementTimeInOneNotification) {
  scope->next.SetList(ss::SampleFrequencies, ss::SampleFrequencyCount, {Hz(1e6), Hz(5e5)});
  scope->next.values[ss::SampleFrequency] = Hz(1e6);
  scope->next.values[ss::DataSize] = 10000;
  // High enough that the maximum cuts neither of the record lengths below.
  scope->next.values[ss::DataSizeMax] = 1000000000;
  auto* down = Bound<TActionScopeTimeResolutionDown>(scope.get());
  auto* up = Bound<TActionScopeTimeResolutionUp>(scope.get());
  TNotificationCounter counter;
  scope->GetNext()->AddChangeHandler(counter.Handler());
  // 10000 samples at 1 MHz last 10 ms, and so do 5000 at 500 kHz. Both settings have to change
  // together, since a listener told after the first write would see a measurement time of 20 ms.
  down->Execute();
  EXPECT_EQ(scope->next.values[ss::SampleFrequency], Hz(5e5));
  EXPECT_EQ(scope->next.values[ss::DataSize], 5000);
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(counter.seen, SettingBit(ss::SampleFrequency) | SettingBit(ss::DataSize));
  // Off the list at 1 MHz with a million samples: n times f' overflows 64 bits of hertz x 2^24.
  scope->next.SetList(ss::SampleFrequencies, ss::SampleFrequencyCount, {Hz(1e7), Hz(5e6)});
  scope->next.values[ss::SampleFrequency] = Hz(1e6);
  scope->next.values[ss::DataSize] = 1000000;
  // The time stays at 1 s: a million samples at 1 MHz, two million at 2 MHz. The product of the
  // old length and the new frequency is about 3.4e19, while a signed 64-bit number ends near
  // 9.2e18.
  up->Execute();
  EXPECT_EQ(scope->next.values[ss::SampleFrequency], Hz(2e6));
  EXPECT_EQ(scope->next.values[ss::DataSize], 2000000);
  // The counter lives on this test's stack but the scope belongs to the fixture, so the handler
  // must be gone before the test returns.
  scope->GetNext()->RemoveChangeHandler(counter.Handler());
}

TEST_F(TimeBaseTriggerActionsTest, AnUnreadableNewSampleFrequencyLeavesTheRecordLength) {
  scope->next.SetList(ss::SampleFrequencies, ss::SampleFrequencyCount, {Hz(1e6), Hz(5e5)});
  scope->next.values[ss::SampleFrequency] = Hz(1e6);
  scope->next.values[ss::DataSize] = 10000;
  scope->next.values[ss::DataSizeMax] = 100000;
  // Reading the sample frequency fails once it has been written, so the step cannot learn which
  // frequency the instrument took and has nothing to compute the new length from.
  scope->next.unreadableOnceWritten = SettingBit(ss::SampleFrequency);
  Bound<TActionScopeTimeResolutionDown>(scope.get())->Execute();
  EXPECT_EQ(scope->next.values[ss::DataSize], 10000);
  // An unchanged value alone would also fit a write of the same 10000; the empty log rules that
  // out.
  EXPECT_TRUE(Writes(ss::DataSize).empty());
  EXPECT_EQ(scope->NextSettings().HoldCount(), 0) << "the hold is released";
}

TEST_F(TimeBaseTriggerActionsTest, TimePerDivisionIsDisabledInStreamMode) {
  const ComPtr<TDemoHW> demo(NewObject<TDemoHW>(QStringLiteral("QV3")));
  IInstrument* instrument = static_cast<IInstrument*>(demo.get());
  auto* down = Bound<TActionScopeTimePerDivDown>(instrument);
  auto* up = Bound<TActionScopeTimePerDivUp>(instrument);
  const ComPtr<IInstrumentSettings> next = instrument->GetNextInstrumentSettings();
  next->SetMode(mmBlock);
  // The counter-check: in block mode at least one of the two is on, so their being off below is
  // due to stream mode.
  EXPECT_TRUE(down->isEnabled() || up->isEnabled());
  for (int64_t size : {int64_t(1000), int64_t(50000)}) {
    next->SetMode(mmStream);
    next->SetDataSize(size);
    EXPECT_FALSE(down->isEnabled()) << size;
    EXPECT_FALSE(up->isEnabled()) << size;
  }
  // The demo instrument is local to this test and goes before TearDown runs, so the actions bound
  // to it have to go here. Nothing can be bound after this, as the manager is null.
  actions.reset();
  demo->HideNotify();
}

TEST_F(TimeBaseTriggerActionsTest, PercentageStepsLandOnMultiplesOfTheStep) {
  // 2^52 stands for 100 %. kStep is 2.5 % of it rounded down and kPreStep 5 % rounded up, so their
  // multiples miss the round percentages by a few counts: 20 * kStep is 8 below 50 %, 10 *
  // kPreStep is 2 above it.
  constexpr int64_t kFull = int64_t(1) << 52, kStep = 0x666666666666, kPreStep = 0xCCCCCCCCCCCD;
  auto* levelDown = Bound<TActionTriggerLevelDown>(trigger.get());
  auto* levelUp = Bound<TActionTriggerLevelUp>(trigger.get());
  auto* preUp = Bound<TActionTriggerPreSamplesUp>(trigger.get());
  const struct {
    TKxInstrumentAction* action;
    TSettingIndex setting;
    int64_t from, to;
  } cases[] = {
      {levelUp, 11, kFull / 2, 21 * kStep},  // 50 % -> 52.5 %
      {levelUp, 11, kFull - 5, kFull},       // never beyond 100 %
      {levelDown, 11, kFull / 100, 0},       // 1 % -> 0
      {levelUp, 11, kStep + 50, 2 * kStep},  // on the 2.5 % mark within 100 counts
      {levelDown, 11, kStep + 50, 0},       {preUp, 3, kFull / 2, 11 * kPreStep},  // 50 % -> 55 %
  };
  // The tolerance around a mark decides some cases. 50 % lies 2 counts below 10 * kPreStep, and a
  // plain step to the next multiple would stop there, at 50 % again; taken as on the mark, it goes
  // to 11 * kPreStep. Likewise, down from kStep + 50 gives 0 and not kStep.
  for (const auto& c : cases) {
    trigger->next.values[c.setting] = c.from;
    c.action->Execute();
    EXPECT_EQ(trigger->next.values[c.setting], c.to) << c.from;
  }
  trigger->GetNext()->Put(11, kFull);
  EXPECT_FALSE(levelUp->isEnabled());
  trigger->GetNext()->Put(11, 0);
  EXPECT_FALSE(levelDown->isEnabled());
  EXPECT_TRUE(levelUp->isEnabled());
}

TEST_F(TimeBaseTriggerActionsTest, TimeOutButtonsShareOneMemory) {
  // Time-outs have 32 fractional bits, so 2^32 is one second. Infinite is stored as minus one
  // second.
  constexpr int64_t kSecond = int64_t(1) << 32;
  trigger->next.values[5] = 10 * kSecond;
  auto* zero = Bound<TActionTriggerTimeOut0>(trigger.get());
  auto* one = Bound<TActionTriggerTimeOut1>(trigger.get());
  auto* infinite = Bound<TActionTriggerTimeOutInf>(trigger.get());
  const struct {
    TKxInstrumentAction* action;
    int64_t expected;
    QVariant trace;
  } presses[] = {
      {zero, 0, 0.0},              // 10 s -> 0 s, 10 s remembered
      {zero, 10 * kSecond, 10.0},  // again: back to 10 s
      {zero, 0, 0.0},
      {one, kSecond, 1.0},  // 1 s, 0 s remembered
      {one, 0, 0.0},
      {infinite, -kSecond, QStringLiteral("Infinite")},
  };
  // The presses build on each other: each starts from the value and the memory the one before
  // left, so their order matters. A press on the button whose time is already set goes back to the
  // remembered one. The trace gets seconds as a number, or a word for infinite.
  for (const auto& press : presses) {
    press.action->Execute();
    EXPECT_EQ(trigger->next.values[5], press.expected);
    EXPECT_EQ(traced.back().first, QStringLiteral("InstrumentToolbar.Fake.Trigger.TimeOut"));
    EXPECT_EQ(traced.back().second, press.trace);
  }
  EXPECT_TRUE(infinite->Checked());
  EXPECT_FALSE(zero->Checked());
}

TEST_F(TimeBaseTriggerActionsTest, ThePropertiesButtonFollowsTheAttachedWindow) {
  auto* properties = Bound<TActionTriggerProperties>(trigger.get());
  auto* other = Bound<TActionTriggerProperties>(ComPtr<TFakeTrigger>(NewObject<TFakeTrigger>()).get());
  {
    QWidget form;
    // The window is attached to this one trigger, so the button bound to the other trigger has to
    // stay up.
    TFormAttachement::GetFor<TFormAttachement>(trigger.get())->SetForm(&form);
    EXPECT_TRUE(properties->Checked());
    EXPECT_FALSE(other->Checked());
  }
  // The form was destroyed at the end of the block without being detached first, so the button has
  // to notice the destruction itself.
  EXPECT_FALSE(properties->Checked()) << "the window went, whoever closed it";
}

}  // namespace
