// SPDX-License-Identifier: GPL-3.0-or-later
// The valid instrument's measuring cycle with the test driver: starts paced by the one-shot
// start timer, counted series, connection tests, overflow and Earthlock messages.
#include "instruments/tests/test_frequencies.h"
#include "instruments/tests/test_valid_hw.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "instruments/control_settings.h"
#include "signals/routines/kx_timers.h"
#include "signals/signal.h"

#include <gtest/gtest.h>

namespace ss = scope_setting;
namespace ts = trigger_setting;

namespace {

// Builds an instrument ready for block measurements with channel 0 enabled. The test driver
// finishes a measurement only when a test calls Complete, so each step of the cycle can be checked
// without waiting.
class ValidHWMeasuring : public ValidHWTest {
 protected:
  // 10 000 samples at 1 MHz without pre-trigger part: 10 ms after the trigger.
  ComPtr<TTestValidHW> BuildBlock(const QString& extra = QString()) {
    auto hw = Build("[Scope]\nChannelCount=2\nMeasureModes=BLOCK;STREAM\n" + extra);
    // Frequencies are stored as scaled integers: 1000000 * kHz reads back as 1e6 from
    // GetSampleFrequency, that is 1 MHz.
    EXPECT_EQ(hw->PutNextValue(ss::SampleFrequency, -1, 1000000 * kHz), S_OK);
    EXPECT_EQ(hw->PutNextValue(ss::DataSize, -1, 10000), S_OK);
    EXPECT_EQ(hw->SetTRNextIndex(ts::PreSamples, -1, 0), S_OK);
    EXPECT_EQ(hw->PutNextValue(ss::Enabled, 0, 1), S_OK);
    // With interval 0 the next start follows directly on Complete; a test of the pacing sets its
    // own interval afterwards.
    hw->ControlSettingsObject()->SetInterval(0);
    return hw;
  }
};

// The interval counts from start to start, so the time the record itself takes after the trigger
// is subtracted: 1000 - 10 = 990 ms. The test calls StartTimerElapsed itself instead of waiting
// for the timer.
TEST_F(ValidHWMeasuring, TheNextStartWaitsForTheIntervalLessThePostTriggerTime) {
  auto hw = BuildBlock();
  hw->ControlSettingsObject()->SetInterval(1000);
  hw->RequestMeasurements(-1);
  EXPECT_EQ(hw->starts, 1);
  EXPECT_TRUE(hw->Running());
  EXPECT_EQ(hw->GetPostTriggerDuration(), 10);
  hw->Complete();
  ASSERT_TRUE(hw->StartTimer());
  EXPECT_TRUE(hw->StartTimer()->Enabled());
  EXPECT_EQ(hw->StartTimer()->Interval(), 990u);
  EXPECT_FALSE(hw->IsStartTimerUsedForConnectionTest());
  EXPECT_EQ(hw->starts, 1);
  hw->StartTimerElapsed();
  EXPECT_EQ(hw->starts, 2);
  // Ending the run must also switch off the pending start timer, or it would start a measurement
  // after the stop.
  hw->SetSetting4(0);
  EXPECT_FALSE(hw->Running());
  EXPECT_FALSE(hw->StartTimer()->Enabled());
  EXPECT_EQ(hw->stops, 1);
}

TEST_F(ValidHWMeasuring, WithIntervalZeroTheNextMeasurementStartsAtOnce) {
  auto hw = BuildBlock();
  hw->RequestMeasurements(-1);
  hw->Complete();
  EXPECT_EQ(hw->starts, 2);
  EXPECT_FALSE(hw->StartTimer()->Enabled());
  EXPECT_EQ(hw->taken, 1);
}

// The request starts the first of three; the first two calls of Complete each start another, and
// the third stops the run. NewStart holds only until the first completion.
TEST_F(ValidHWMeasuring, ACountOfThreeGivesThreeMeasurements) {
  auto hw = BuildBlock();
  int32_t countNotices = 0;
  // The handler is a data pointer plus a function without captures. Its pointer refers to a local
  // variable, so the same pair has to be removed before the test returns.
  const TNotifySettingMask handler{&countNotices, [](void* n, IInterface*, uint64_t mask) {
                                     if (mask & SettingBit(ss::CountChange)) ++*static_cast<int32_t*>(n);
                                   }};
  hw->NextSettings()->AddChangeHandler(handler);
  hw->RequestMeasurements(3);
  EXPECT_TRUE(hw->NewStart());
  hw->Complete();
  EXPECT_FALSE(hw->NewStart());
  EXPECT_EQ(countNotices, 0);
  hw->Complete();
  EXPECT_EQ(countNotices, 1);  // one is left
  EXPECT_EQ(hw->starts, 3);
  hw->Complete();
  EXPECT_EQ(hw->starts, 3);
  EXPECT_FALSE(hw->Running());
  EXPECT_EQ(hw->stops, 1);
  EXPECT_EQ(hw->taken, 3);
  EXPECT_EQ(hw->Channel(0)->dataReady, 3);
  EXPECT_EQ(hw->Channel(1)->dataReady, 0);  // not enabled
  hw->NextSettings()->RemoveChangeHandler(handler);
}

// The second request neither interrupts the running series nor lengthens it; it sets StartNext.
// When the first two measurements are done, the flag is used up and two more follow, which makes
// four starts.
TEST_F(ValidHWMeasuring, AStartDuringASeriesStartsItAgainOnce) {
  auto hw = BuildBlock();
  hw->RequestMeasurements(2);
  hw->RequestMeasurements(2);
  EXPECT_TRUE(hw->StartNext());
  hw->Complete();
  hw->Complete();
  EXPECT_TRUE(hw->Running());
  EXPECT_FALSE(hw->StartNext());
  hw->Complete();
  hw->Complete();
  EXPECT_FALSE(hw->Running());
  EXPECT_EQ(hw->starts, 4);
}

TEST_F(ValidHWMeasuring, BlockMeasurementsRaiseNewDataAsFinalParts) {
  auto hw = BuildBlock();
  hw->RequestMeasurements(-1);
  TTestValidChannel* channel = hw->Channel(0);
  channel->signalChanges.clear();
  hw->Complete();
  ASSERT_FALSE(channel->signalChanges.empty());
  // The mask keeps the top three bits, so a wrong continuation flag would show as well. Only the
  // last notification is checked, as others may come before it.
  EXPECT_EQ(channel->signalChanges.back() & 0xE0000000, change::NewData | change::FinalPart);
  hw->Complete();
  EXPECT_EQ(channel->signalChanges.back() & 0xE0000000, change::NewData | change::FinalPart);
  hw->SetSetting4(0);
}

TEST_F(ValidHWMeasuring, StreamMeasurementsAfterTheFirstAreContinuations) {
  auto hw = BuildBlock();
  ASSERT_EQ(hw->PutNextValue(ss::Mode, -1, 1), S_OK);
  hw->RequestMeasurements(-1);
  TTestValidChannel* channel = hw->Channel(0);
  hw->Complete();
  // Drops what the first part of the stream raised; the continuation flag is expected from the
  // second part on.
  channel->signalChanges.clear();
  hw->Complete();
  ASSERT_FALSE(channel->signalChanges.empty());
  EXPECT_EQ(channel->signalChanges.back() & 0xE0000000, change::NewData | change::ContinuationPart);
  hw->SetSetting4(0);
}

// Follows the values through the table's levels: written to next, they reach the device level at
// the start and the current level only when the measurement completes.
TEST_F(ValidHWMeasuring, TheDriverGetsTheChangedSettingsOnStart) {
  auto hw = BuildBlock();
  hw->RequestMeasurements(1);
  ASSERT_FALSE(hw->applied.empty());
  EXPECT_EQ(hw->Value(htHW, sgDevice, ss::SampleFrequency, -1), 1000000 * kHz);
  EXPECT_EQ(hw->Value(htHW, sgDevice, ss::DataSize, -1), 10000);
  EXPECT_EQ(hw->Value(htHW, sgDevice, ss::Enabled, 0), 1);
  bool instrumentApplied = false;
  // Looks for at least one call that carried the frequency for the instrument (index -1), since
  // the driver may get its settings in several calls.
  for (const TAppliedSettings& a : hw->applied)
    instrumentApplied |= a.index == -1 && a.kind == htHW && (a.mask & SettingBit(ss::SampleFrequency));
  EXPECT_TRUE(instrumentApplied);
  hw->Complete();
  EXPECT_EQ(hw->Value(htHW, sgCur, ss::DataSize, -1), 10000);
  EXPECT_EQ(hw->CurrentSettings()->GetSampleFrequency(), 1e6);
}

TEST_F(ValidHWMeasuring, ChangingTheSampleFrequencyWhileMeasuringRestarts) {
  auto hw = BuildBlock();
  hw->RequestMeasurements(-1);
  // A running measurement cannot take the new frequency, so it is stopped and started again within
  // this call.
  EXPECT_EQ(hw->PutNextValue(ss::SampleFrequency, -1, 500000 * kHz), S_OK);
  EXPECT_EQ(hw->stops, 1);
  EXPECT_EQ(hw->starts, 2);
  // Puts the driver back to waiting for its trigger, the state in which the new level below leads
  // to a third start.
  hw->triggered = false;
  EXPECT_EQ(hw->SetTRNextIndex(ts::Level, 0, int64_t(1) << 50), S_OK);  // applied or restarted
  EXPECT_EQ(hw->starts, 3);
  EXPECT_EQ(hw->SetTRNextIndex(ts::ForceTrigger, -1, 0), S_OK);
  EXPECT_EQ(hw->forced, 1);
  hw->SetSetting4(0);
}

// While idle the shared start timer runs a test every 100 ms. Once measuring, a test takes the
// place of every third start: two measurements complete, the third test runs, and its completion
// starts the next measurement.
TEST_F(ValidHWMeasuring, ConnectionTestsEveryTwoMeasurementsAndEvery100msWhileIdle) {
  auto hw = BuildBlock("HasConnectionTest=1\n[ChDefault]\nHasConnectionTest=1\n");
  ComPtr<IInstrumentConnectionTest> test = hw->GetConnectionTest();
  ASSERT_TRUE(test);
  test->SetInterval(2);
  EXPECT_EQ(hw->ConnectionTestInterval(), 2);
  EXPECT_TRUE(hw->StartTimer()->Enabled());
  EXPECT_EQ(hw->StartTimer()->Interval(), 100u);
  EXPECT_TRUE(hw->IsStartTimerUsedForConnectionTest());
  hw->StartTimerElapsed();
  EXPECT_EQ(hw->connectionTests, 1);
  // The results are listed by channel: the first goes to channel 0, the second to channel 1.
  hw->connectionResults = {tsTrue, tsFalse};
  hw->ConnectionTestCompleted();
  EXPECT_EQ(hw->Channel(0)->ConnectionTestObject()->GetConnected(), tsTrue);
  EXPECT_EQ(hw->Channel(1)->ConnectionTestObject()->GetConnected(), tsFalse);
  EXPECT_TRUE(hw->StartTimer()->Enabled());
  EXPECT_EQ(hw->StartTimer()->Interval(), 100u);
  // A start request waits for the next scheduling.
  hw->RequestMeasurements(-1);
  // The timer is already set for a connection test, so the request must not start at once; when it
  // elapses the test runs first, and its completion gives the first start.
  EXPECT_EQ(hw->starts, 0);
  hw->StartTimerElapsed();
  EXPECT_EQ(hw->connectionTests, 2);
  hw->ConnectionTestCompleted();
  EXPECT_EQ(hw->starts, 1);
  hw->Complete();
  EXPECT_EQ(hw->starts, 2);
  hw->Complete();
  EXPECT_EQ(hw->starts, 2);
  EXPECT_EQ(hw->connectionTests, 3);
  hw->ConnectionTestCompleted();
  EXPECT_EQ(hw->starts, 3);
  // Interval 0 ends the testing and sets the results back to undefined, as an old answer would no
  // longer be kept up to date.
  test->SetInterval(0);
  EXPECT_EQ(hw->Channel(0)->ConnectionTestObject()->GetConnected(), tsUndefined);
  hw->SetSetting4(0);
}

TEST_F(ValidHWMeasuring, OverflowStopsAndEarthlockSwitchesOffWithAMessage) {
  // The messages are put together from these strings, so they have to be registered before the
  // errors are raised.
  UIStrings->AddItem(KXID_THE_MEASUREMENT_COULD_NOT_KEEP_UP, "The measurement could not keep up with its sample rate.");
  UIStrings->AddItem(KXID_MEASURED_SAMPLES_WERE_LOST, "Measured samples were lost.");
  UIStrings->AddItem(KXID_SELECT_A_LOWER_SAMPLE_RATE, "Select a lower sample rate or fewer channels.");
  UIStrings->AddItem(KXID_THE_EARTHLOCK_INPUT_IS_OVERLOADED, "The Earthlock input is overloaded.");
  std::vector<QString> messages;
  // The presenter refers to the local `messages` vector and is therefore taken away again at the
  // end of the test.
  SetMessagePresenter([&messages](TMessageKind, const QString& text) { messages.push_back(text); });
  auto hw = BuildBlock("[Ch1]\nHasEarthlock=1\n");
  hw->RequestMeasurements(-1);
  hw->DataOverflow();
  EXPECT_FALSE(hw->Running());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(
      messages[0].contains("The measurement could not keep up with its sample rate.\nMeasured samples were "
                           "lost.\nSelect a lower sample rate or fewer channels."));
  EXPECT_TRUE(messages[0].startsWith(hw->GetName()));
  ASSERT_EQ(hw->PutNextValue(ss::EarthlockEnabled, 0, 1), S_OK);
  EXPECT_EQ(hw->Value(htHW, sgCur, ss::EarthlockEnabled, 0), 1);  // switched at once while idle
  // The message names the channel counted from 1, so index 0 appears as ", 1". The next setting is
  // switched off along with it.
  hw->EarthlockError(0);
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::EarthlockEnabled, 0), 0);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[1].contains("The Earthlock input is overloaded."));
  EXPECT_TRUE(messages[1].contains(", 1"));
  SetMessagePresenter(nullptr);
}

}  // namespace

namespace {

// The driver fails while it hands over the measured data.
class TFailingDataHW : public TTestValidHW {
 public:
  using TTestValidHW::TTestValidHW;
  void TakeData() override { throw std::runtime_error("transfer failed"); }
};

// The exception has to reach the caller of Complete, and on its way out every hold on the settings
// of instrument, trigger and channels must be released.
TEST_F(ValidHWMeasuring, AFailureWhileTakingTheDataLeavesNoSettingsHeld) {
  auto hw = ComPtr<TFailingDataHW>(NewObject<TFailingDataHW>(QStringLiteral("[Scope]\nChannelCount=2\n")));
  ASSERT_EQ(hw->PutNextValue(ss::Enabled, 0, 1), S_OK);
  hw->ControlSettingsObject()->SetInterval(0);
  hw->RequestMeasurements(-1);
  EXPECT_THROW(hw->Complete(), std::runtime_error);
  std::vector<TCustomSettings*> settings{hw->CurrentSettings(), hw->NextSettings(), hw->Trigger()->Current(),
                                         hw->Trigger()->Next()};
  for (int32_t i = 0; i < 2; ++i) {
    settings.push_back(hw->Channel(i)->CurrentSettings());
    settings.push_back(hw->Channel(i)->NextSettings());
  }
  // A count left above zero would keep later changes from their handlers; the direct call of
  // Changed below shows that they arrive at once.
  for (TCustomSettings* s : settings) EXPECT_EQ(s->HoldCount(), 0);
  // Changes reach their handlers at once again.
  uint64_t heard = 0;
  const TNotifySettingMask handler{
      &heard, [](void* data, IInterface*, uint64_t mask) { *static_cast<uint64_t*>(data) |= mask; }};
  hw->CurrentSettings()->AddChangeHandler(handler);
  hw->CurrentSettings()->Changed(0x100);
  EXPECT_EQ(heard, 0x100u);
  hw->CurrentSettings()->RemoveChangeHandler(handler);
  hw->SetSetting4(0);
  // This instrument was made with NewObject instead of Build, so the test hides it itself.
  hw->HideNotify();
}

// The handler throws in the middle of PutNextValue, while the settings may be held. The exception
// must come through, which `raised` confirms, and no hold may stay behind.
TEST_F(ValidHWMeasuring, AFailingChangeHandlerLeavesNoSettingsHeld) {
  auto hw = ComPtr<TTestValidHW>(NewObject<TTestValidHW>(QStringLiteral("[Scope]\nChannelCount=2\n")));
  const TNotifySettingMask failing{nullptr,
                                   [](void*, IInterface*, uint64_t) { throw std::runtime_error("handler failed"); }};
  hw->NextSettings()->AddChangeHandler(failing);
  bool raised = false;
  try {
    hw->PutNextValue(ss::Enabled, 0, 1);
  } catch (const std::runtime_error&) {
    raised = true;
  }
  EXPECT_TRUE(raised);
  // Removed before HideNotify, so that no later change can make it throw again.
  hw->NextSettings()->RemoveChangeHandler(failing);
  for (TCustomSettings* s : std::initializer_list<TCustomSettings*>{hw->CurrentSettings(), hw->NextSettings(),
                                                                    hw->Trigger()->Current(), hw->Trigger()->Next()})
    EXPECT_EQ(s->HoldCount(), 0);
  hw->HideNotify();
}

}  // namespace
