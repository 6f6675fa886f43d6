// SPDX-License-Identifier: GPL-3.0-or-later
// The valid instrument's measuring control: starting, restarting and stopping,
// the one-shot start timer, the measuring cycle with its count, connection tests, the changes
// handed to the driver and announced to the settings objects, overflow and Earthlock messages.
#include "instruments/valid_hw.h"

#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "instruments/channel_change_flags.h"
#include "instruments/control_settings.h"
#include "instruments/setting_mask_bits.h"
#include "instruments/valid_channel.h"
#include "instruments/valid_hw_internal.h"
#include "signals/routines/kx_timers.h"

#include <exception>
#include <functional>
#include <vector>

using namespace valid_hw;

namespace {
constexpr uint32_t kTextOverflow[] = {KXID_THE_MEASUREMENT_COULD_NOT_KEEP_UP, KXID_MEASURED_SAMPLES_WERE_LOST,
                                      KXID_SELECT_A_LOWER_SAMPLE_RATE};
constexpr uint32_t kConnectionTestDelay = 100;  // ms between tests while idle
// Stripped from the flags carried over from the device. MeasurementCompleted adds its count bits
// after this mask, so those still get through.
constexpr TSettingMask kNeverAnnouncedHW = kMasks | kCountSettings;
// Changes that the signal graph of a channel hears of: new data and what shapes it.
constexpr TSettingMask kSignalChanges = kNewDataBit | kCountSettings | SettingBit(ss::Coupling) |
                                        SettingBit(ss::Range) | SettingBit(ss::SampleFrequency) |
                                        SettingBit(ss::DataSize) | SettingBit(ss::Resolution);
// What a user may write of an instrument's connection test.
constexpr TSettingMask kConnectionTestWritable =
    SettingBit(connection_test_setting::Interval) | SettingBit(connection_test_setting::AllChannels);

// Held changes, released in reverse order on every path: a failure part-way must not leave
// settings objects or channels holding their notifications for good.
class THeldChanges {
 public:
  THeldChanges() = default;
  THeldChanges(const THeldChanges&) = delete;
  THeldChanges& operator=(const THeldChanges&) = delete;
  ~THeldChanges() {
    try {
      ReleaseAll();
    } catch (...) {
      // Already leaving through a failure; the remaining holds were released.
    }
  }

  // Only the pointer is kept, so the object must outlive this holder.
  template <class T, class... Args>
  void Hold(T* object, Args... args) {
    object->HoldChanges(args...);
    FReleases.push_back([object] { object->ReleaseChanges(); });
  }
  void HoldAll(TValidChannel* channel) {
    channel->HoldAllChanges(false);
    FReleases.push_back([channel] { channel->ReleaseAllChanges(); });
  }
  // Releases everything, then raises the first failure of a release.
  void ReleaseAll() {
    std::exception_ptr failure;
    while (!FReleases.empty()) {
      // Taken off the list before it runs, so a release that throws is not run a second time and
      // the loop still reaches the remaining ones.
      const std::function<void()> release = std::move(FReleases.back());
      FReleases.pop_back();
      try {
        release();
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
    if (failure) std::rethrow_exception(failure);
  }

 private:
  std::vector<std::function<void()>> FReleases;
};
}  // namespace

// The device's mode; before the device was first given one, the next level's.
bool TValidHW::DeviceModeIsBlock() const {
  const int64_t mode = Value(htHW, sgDevice, ss::Mode, -1);
  return mode == kModeBlock || (mode != kModeStream && FMode == mmBlock);
}

// ---- starting and stopping ----

void TValidHW::StartIfConnected() {
  // Without a connection nothing is prepared or started, and the call ends silently.
  if (!GetIsConnected()) return;
  FTable->PrepareStart();
  DoStart();
}

void TValidHW::StopAndStart(bool stopped) {
  if (stopped || Stop()) DoStart();
}

// The table is prepared between stopping and starting. StopAndStart is the variant without that
// preparation; here it gets true because the stop has already happened.
void TValidHW::Restart(bool stopped) {
  if (!stopped && !Stop()) return;
  FTable->PrepareStart();
  StopAndStart(true);
}

void TValidHW::ApplyOrRestart() {
  // A measurement that has already triggered is left to finish. Otherwise the stop happens here,
  // and Restart is told not to repeat it.
  if (!IsTriggered() && Stop()) Restart(true);
}

bool TValidHW::Stop() {
  // Disabled before the device stops, so that a waiting start or connection test does not fire
  // afterwards.
  if (FStartTimer) FStartTimer->SetEnabled(false);
  FIsStartTimerUsedForConnectionTest = false;
  DoStop();
  return true;
}

// Chooses what comes next: an idle connection test, a test between two block measurements, a start
// at once, or a start after the rest of the interval. Both MeasurementCompleted and
// ConnectionTestCompleted end here, which keeps the cycle going.
void TValidHW::ScheduleStart() {
  const bool block = DeviceModeIsBlock();
  if (FConnectionTestInterval > 0) {
    // While idle no measurement is started; the timer only spaces the tests. Without a timer no
    // idle test is scheduled.
    if (!Running()) {
      if (FStartTimer) {
        FStartTimer->SetEnabled(false);
        FIsStartTimerUsedForConnectionTest = true;
        FStartTimer->SetInterval(kConnectionTestDelay);
        FStartTimer->SetEnabled(true);
      }
      return;
    }
    if (block) {
      // With an interval of 3 the counter goes 3, 2, 1, 0 over three starts. The next call reloads
      // it to 3 and runs a test instead of starting; when the test completes, this method runs
      // again, counts down to 2 and starts. Streams skip this, as a test would interrupt them.
      if (FConnectionTestCounter <= 0) {
        if (FConnectionTestCounter == 0) FConnectionTestCounter = FConnectionTestInterval;
        DoConnectionTest();
        return;
      }
      --FConnectionTestCounter;
    }
  }
  // Streams run on without a pause, and a driver that handles the interval itself must not be
  // delayed a second time here.
  if (!block || FCanHandleInterval || !FStartTimer) {
    StartIfConnected();
    return;
  }
  const int64_t postTrigger = GetPostTriggerDuration();
  if (postTrigger >= FInterval) {
    StartIfConnected();
    return;
  }
  FStartTimer->SetEnabled(false);
  FIsStartTimerUsedForConnectionTest = false;
  // The post-trigger time already counts towards the interval: with an interval of 1000 and 300
  // after the trigger, the timer waits 700. The result is positive because of the test above and
  // is capped to fit the timer's 32-bit argument.
  FStartTimer->SetInterval(uint32_t(std::min<int64_t>(FInterval - postTrigger, UINT32_MAX)));
  FStartTimer->SetEnabled(true);
}

void TValidHW::StartTimerElapsed() {
  if (FIsStartTimerUsedForConnectionTest) {
    // Cleared before the test, because its completion can schedule another one and set the flag
    // again; clearing it later would turn that test into a start.
    FIsStartTimerUsedForConnectionTest = false;
    DoConnectionTest();
  } else {
    StartIfConnected();
  }
}

void TValidHW::RestartIfActive() {
  if (Running() || FConnectionTestInterval > 0) ScheduleStart();
}

void TValidHW::Triggered() {
  if (Trigger()) Trigger()->Changed(sgNext, SettingBit(ts::ForceTrigger));
}

// ---- the driver's settings ----

HRESULT TValidHW::ApplyChangedSettings() {
  TSettingsTable& t = *FTable;
  // Enabled and Earthlock go first, each channel's on its own.
  constexpr TSettingMask kFirst = SettingBits({ss::Enabled, ss::EarthlockEnabled, ss::EarthlockThreshold});
  HRESULT result = S_OK;
  for (int32_t i = 0; i < t.ChannelCount(); ++i) {
    const TSettingMask pending = t.Changed(i, htHW, sgDevice) & kFirst;
    if (!pending) continue;
    // Cleared before the driver is called, so that a change marked during the call stays pending
    // instead of being wiped.
    t.Changed(i, htHW, sgDevice) &= ~pending;
    result = ApplySettings(htHW, pending, i);
  }
  // Index -1 is the instrument itself, followed by the channels and then the trigger inputs.
  for (int32_t i = -1; i < t.ChannelCount() + t.TriggerInputCount(); ++i) {
    for (THWTR kind : {htHW, htTR}) {
      // Only what can be set at device level is handed over; other changed bits stay pending. The
      // Used flag of a trigger goes through even if the mask lacks it.
      TSettingMask allowed = TSettingMask(Value(kind, sgDevice, ss::SupportsSet, i));
      if (kind == htTR) allowed |= SettingBit(ts::Used);
      // The first pass has dealt with these. If one is marked again meanwhile, it waits for the
      // next call.
      if (kind == htHW && t.IsChannel(i)) allowed &= ~kFirst;
      const TSettingMask mask = t.Changed(i, kind, sgDevice) & allowed;
      if (!mask) continue;
      t.Changed(i, kind, sgDevice) &= ~mask;
      result = ApplySettings(kind, mask, i);
    }
  }
  return result;
}

// ---- announcements ----

void TValidHW::NotifyChanges(THWTR kind, TSettingsGroupEx level, TSettingIndex setting, int32_t index) {
  TSettingsTable& t = *FTable;
  const int32_t channels = t.ChannelCount(), inputs = t.TriggerInputCount();
  // Channels are released after the instrument's settings, also when a handler fails.
  THeldChanges channelHolds;
  // Declared after channelHolds and so destroyed before it, which keeps the order of release when
  // an exception leaves this method.
  THeldChanges holds;
  holds.Hold(CurrentSettings());
  holds.Hold(NextSettings());
  holds.Hold(Trigger()->Current());
  holds.Hold(Trigger()->Next());
  for (TSettingsGroupEx l : {sgCur, sgNext}) {
    // Reading and clearing in one step means that changes made by handlers gather afresh and are
    // not lost with the ones announced here.
    const TSettingMask hw = std::exchange(t.Changed(-1, htHW, l), 0);
    const TSettingMask tr = std::exchange(t.Changed(-1, htTR, l), 0);
    if (hw) Settings(l)->Changed(hw);
    if (tr) Trigger()->Changed(TSettingsGroup(l), tr);
    bool usedChanged = false;
    for (int32_t i = 0; i < channels; ++i) {
      const TSettingMask flags = std::exchange(t.Changed(i, htHW, l), 0);
      const TSettingMask triggerFlags = std::exchange(t.Changed(i, htTR, l), 0);
      usedChanged |= (triggerFlags & SettingBit(ts::Used)) != 0;
      TValidChannel* channel = ValidChannel(i);
      if (!channel || (!flags && !triggerFlags)) continue;
      // Only current-level changes reach the signal graph. Such a channel is held until the
      // instrument's settings have been released, so its graph does not react to a half-announced
      // state.
      if (l == sgCur && ((flags & kSignalChanges) || (triggerFlags & SettingBit(ts::PreSamples)))) {
        channelHolds.Hold(channel, false);
      }
      channel->NotifySettingsChanged(l, flags, triggerFlags);
    }
    for (int32_t k = 0; k < inputs; ++k) {
      const TSettingMask triggerFlags = std::exchange(t.Changed(channels + k, htTR, l), 0);
      usedChanged |= (triggerFlags & SettingBit(ts::Used)) != 0;
      if (triggerFlags && TriggerInputs()) TriggerInputs()->GetInputObject(k)->Changed(TSettingsGroup(l), triggerFlags);
    }
    // The set of sources follows from the Used flags of channels and inputs, so a change in any of
    // them is announced once per level as a change of the combined source.
    if (usedChanged) Trigger()->Changed(TSettingsGroup(l), SettingBit(ts::SourceOR));
  }
  holds.ReleaseAll();
  channelHolds.ReleaseAll();
  // What the handlers changed of the current instrument settings meanwhile.
  if (level == sgNext && kind == htHW && index < 0) {
    // The count bit is cleared along with the others but not announced here.
    const TSettingMask late = std::exchange(t.Changed(-1, htHW, sgCur), 0) & ~SettingBit(ss::MeasurementCount);
    if (late) CurrentSettings()->Changed(late);
  }
  (void)setting;
}

// ---- the measuring cycle ----

void TValidHW::MeasurementCompleted() {
  TSettingsTable& t = *FTable;
  const int32_t channels = t.ChannelCount(), inputs = t.TriggerInputCount();
  const bool block = DeviceModeIsBlock();
  // A new measurement, unless the asynchronous block download began it with its data; a fresh
  // start announces its count with the data.
  if (!(FAsynchronousDataDownload && block)) NewMeasurement();
  TSettingMask newFlags = kNewDataBit;
  if (FNewStart) {
    FNewStart = false;
    newFlags |= SettingBit(ss::MeasurementCount);
  }
  // The series counts down; a start that came during the series begins it again.
  bool endOfSeries = false;
  int64_t count = Value(htHW, sgCur, ss::MeasurementCount, -1);
  // Counts below 1 are left alone: 0 has nothing to count, and a negative count stays non-zero, so
  // starts go on without an end. A series of 3 goes 2, 1, 0, and the step to 0 ends it.
  if (count >= 1) {
    --count;
    if (count == 0 && FStartNext) {
      // A start arrived during the series: it begins again.
      FStartNext = false;
      // A next-level count of 0 still gives one measurement, since a start was asked for.
      count = Value(htHW, sgNext, ss::MeasurementCount, -1);
      if (count == 0) count = 1;
      // The test of FNewStart above has already passed, so this takes effect with the first
      // measurement of the repeated series, which then announces its count.
      FNewStart = true;
    }
    t.StoreValue(htHW, sgCur, ss::MeasurementCount, -1, count);
    if (count == 1) NextSettings()->Changed(SettingBit(ss::CountChange));
    if (count == 0) {
      newFlags |= SettingBit(ss::CountChange);
      endOfSeries = true;
    }
  }
  // Another start follows while the series or the connection test goes on.
  FStartPending = count != 0 || FConnectionTestInterval > 0;
  // The device's settings become the current ones, announced while every change is held.
  THeldChanges holds;
  holds.Hold(CurrentSettings());
  holds.Hold(NextSettings());
  holds.Hold(Trigger()->Current());
  holds.Hold(Trigger()->Next());
  std::vector<TValidChannel*> held;
  for (int32_t i = 0; i < channels; ++i)
    if (TValidChannel* channel = ValidChannel(i)) {
      holds.HoldAll(channel);
      held.push_back(channel);
    }
  // Makes the device level current for one index and empties the change sets of both levels, as
  // they now agree.
  auto carry = [&](int32_t i) {
    // The count is the running state, kept apart from what the device was given.
    t.CopyLevel(i, sgDevice, sgCur, ~kCountSettings, ~TSettingMask(0));
    for (THWTR kind : {htHW, htTR}) t.ChangeSet(i, kind, sgCur) = t.ChangeSet(i, kind, sgDevice) = 0;
  };
  carry(-1);
  {
    // Read after carry, so that whatever the copy marks as changed is included.
    const TSettingMask hw = (std::exchange(t.Changed(-1, htHW, sgCur), 0) & ~kNeverAnnouncedHW) | newFlags;
    const TSettingMask tr = std::exchange(t.Changed(-1, htTR, sgCur), 0) & ~kMasks;
    // What may be set can differ once the series is over, so the masks of settable settings are
    // announced too. In stream mode this also concerns the channels and the connection test.
    if (endOfSeries) {
      NextSettings()->Changed(SettingBit(ss::SupportsSet));
      if (FMode == mmStream) {
        for (TValidChannel* channel : held) {
          channel->CurrentSettings()->Changed(SettingBit(ss::SupportsSet));
          channel->NextSettings()->Changed(SettingBit(ss::SupportsSet));
        }
        // During a stream the connection test reports an interval of 0 and nothing settable. The
        // interval is announced again only if a stored value above 0 becomes visible.
        if (FConnectionTest)
          FConnectionTest->Changed(SettingBit(ss::SupportsSet) |
                                   (FConnectionTestInterval > 0 ? SettingBit(connection_test_setting::Interval) : 0));
      }
    }
    CurrentSettings()->Changed(hw);
    if (tr) Trigger()->Changed(sgCur, tr);
  }
  for (int32_t i = 0; i < channels; ++i) {
    carry(i);
    const bool enabled = Value(htHW, sgDevice, ss::Enabled, i) != 0;
    // A disabled channel took no part in the measurement: it hears of its setting changes but not
    // of new data, and its old data are cleared below.
    const TSettingMask flags =
        (std::exchange(t.Changed(i, htHW, sgCur), 0) & ~kNeverAnnouncedHW) | (enabled ? newFlags : 0);
    const TSettingMask triggerFlags = std::exchange(t.Changed(i, htTR, sgCur), 0) & ~kMasks;
    TValidChannel* channel = ValidChannel(i);
    if (!channel) continue;
    if (enabled) {
      channel->MeasurementCompleted(flags, triggerFlags);
    } else {
      if (flags) channel->CurrentSettings()->Changed(flags);
      if (triggerFlags) channel->Trigger()->Changed(sgCur, triggerFlags);
      channel->ClearData();
    }
  }
  for (int32_t k = 0; k < inputs; ++k) {
    carry(channels + k);
    const TSettingMask triggerFlags = std::exchange(t.Changed(channels + k, htTR, sgCur), 0) & ~kMasks;
    if (triggerFlags && TriggerInputs()) TriggerInputs()->GetInputObject(k)->Changed(sgCur, triggerFlags);
  }
  // The data are taken while everything is still held, so handlers find the new settings and the
  // new data together.
  TakeData();
  holds.ReleaseAll();
  // A finished series stops; a pending start is scheduled.
  if (endOfSeries) Stop();
  // A finished series can still arrive here when connection tests are on; once stopped,
  // ScheduleStart goes on with idle tests.
  if (FStartPending) ScheduleStart();
}

void TValidHW::ShowMessage(const QList<uint32_t>& ids, const QString& subject) {
  MessageDlgText(subject + u'\n' + TextOfIDs(ids), TMessageKind::Warning);
}

void TValidHW::DataOverflow() {
  if (Running()) SetSetting4(0);
  ShowMessage(QList<uint32_t>(std::begin(kTextOverflow), std::end(kTextOverflow)), GetName());
}

// Channels count from 0 here and from 1 in the message, so channel 0 is shown as 1. Earthlock is
// switched off and announced before the message appears.
void TValidHW::EarthlockError(int32_t channel) {
  if (!FTable->IsChannel(channel)) return;
  SetStackValue(htHW, sgNext, ss::EarthlockEnabled, channel, 0);
  NotifyChanges(htHW, sgNext, ss::EarthlockEnabled, channel);
  ShowMessage({KXID_THE_EARTHLOCK_INPUT_IS_OVERLOADED},
              GetName() + QStringLiteral(", ") + QString::number(channel + 1));
}

// ---- connection tests ----

void TValidHW::ResetConnectionStates() {
  for (TValidChannel* channel : FChan)
    if (channel && channel->ConnectionTestObject()) channel->ConnectionTestObject()->SetConnected(tsUndefined);
}

void TValidHW::ConnectionTestCompleted() {
  const bool running = Running();
  // Results are taken in block mode or while idle; if tests were switched off meanwhile, they are
  // dropped and only the measuring cycle goes on.
  if (FConnectionTestInterval > 0 && (DeviceModeIsBlock() || !running)) {
    // Preset to undefined, so an entry that receives no result does not show as connected or
    // disconnected.
    std::vector<TTriState> results(size_t(FTable->ChannelCount()), tsUndefined);
    GetConnectionTestResults(results);
    for (size_t i = 0; i < FChan.size() && i < results.size(); ++i)
      if (FChan[i] && FChan[i]->ConnectionTestObject()) FChan[i]->ConnectionTestObject()->SetConnected(results[i]);
  }
  if (running || FConnectionTestInterval > 0) ScheduleStart();
}

HRESULT TValidHW::PutConnectionTest(TSettingIndex setting, int64_t value) {
  if (Destroying()) return E_ACCESSDENIED;
  // A running stream refuses changes, in line with the empty mask that GetConnectionTestValue
  // reports for it.
  if (FMode == mmStream && Running()) return E_NOTIMPL;
  if (setting == connection_test_setting::Interval) {
    if (value < 0 || value > INT32_MAX) return E_INVALIDARG;
    if (value != FConnectionTestInterval) {
      // The old value lets ConnectionTestChanging tell switching on from a mere change of
      // interval.
      FConnectionTestIntervalPrevious = FConnectionTestInterval;
      // The counter starts full, so a running block series makes that many starts before its first
      // test.
      FConnectionTestInterval = FConnectionTestCounter = int32_t(value);
      FConnectionTest->Changed(SettingBit(connection_test_setting::Interval));
    }
    return S_OK;
  }
  if (setting == connection_test_setting::AllChannels) {
    FConnectionTestAllChannels = value != 0;
    return S_OK;
  }
  return E_NOTIMPL;
}

HRESULT TValidHW::GetConnectionTestValue(TSettingIndex setting, int64_t& value) {
  if (Destroying()) {
    value = 0;
    return E_ACCESSDENIED;
  }
  const bool streaming = FMode == mmStream && Running();
  switch (setting) {
    case ss::SupportsGet: value = int64_t(kMasks | kConnectionTestWritable); return S_OK;
    case ss::SupportsSet: value = streaming ? 0 : int64_t(kConnectionTestWritable); return S_OK;
    // The stored interval survives a stream; it merely reads as 0 until the stream ends.
    case connection_test_setting::Interval: value = streaming ? 0 : FConnectionTestInterval; return S_OK;
    case connection_test_setting::AllChannels: value = FConnectionTestAllChannels ? 1 : 0; return S_OK;
    default: value = 0; return E_NOTIMPL;
  }
}

void TValidHW::ConnectionTestChanging(TCustomSettings* sender) {
  if (!(sender->PendingChanges() & SettingBit(connection_test_setting::Interval))) return;
  // Going from 5 to 0 resets the connection states, and going from 0 to 5 while idle starts the
  // tests. From 5 to 10 nothing is needed, because the cycle is already under way, and a running
  // measurement picks up the interval at its next ScheduleStart.
  if (FConnectionTestInterval == 0)
    ResetConnectionStates();
  else if (FConnectionTestIntervalPrevious == 0 && !Running())
    ScheduleStart();
}
