// SPDX-License-Identifier: GPL-3.0-or-later
// The valid instrument's read and write paths: settings reads from the table, the checks of a
// written value, storing it, its corrections and the decision to restart.
#include "instruments/valid_hw.h"

#include "instruments/control_settings.h"
#include "instruments/setting_rules.h"
#include "instruments/setting_verification.h"
#include "instruments/settings_reads.h"
#include "instruments/valid_channel.h"
#include "instruments/valid_hw_internal.h"
#include "objectmodel/routines/general_routines.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace valid_hw;

namespace {

// Turns a limits list in hertz into the scaled integers that settings hold, in ascending order.
// The copy is sorted, so the limits keep the order they were given in.
QList<int64_t> AscendingScaled(const QList<double>& hertz) {
  QList<int64_t> list;
  for (double f : hertz) list.append(RoundToInt64(f * kFrequencyScale));
  std::sort(list.begin(), list.end());
  return list;
}

constexpr TSettingMask kEarthlockSettings = SettingBit(ss::EarthlockEnabled) | SettingBit(ss::EarthlockThreshold);

// Clamps a share to 0..kFractionOne and reports S_LIMITED only if it had to change it: -5 becomes
// 0 with S_LIMITED, while kFractionOne itself passes unchanged with S_OK.
HRESULT LimitFraction(int64_t& value) {
  if (value < 0)
    value = 0;
  else if (value > kFractionOne)
    value = kFractionOne;
  else
    return S_OK;
  return S_LIMITED;
}

}  // namespace

// Any stored mode other than kModeStream counts as block mode, a zero included, so callers always
// get one of the two.
TMeasuringMode TValidHW::LevelMode(TSettingsGroupEx level) const {
  return Value(htHW, level, ss::Mode, -1) == kModeStream ? mmStream : mmBlock;
}

int32_t TValidHW::ResolutionIndex(int64_t resolution) const {
  // The list holds bytes, so the range is tested before the cast; without that test 272 would be
  // cut to 16 and could match a resolution it is not.
  const qsizetype index =
      resolution < 0 || resolution > 255 ? -1 : FLimits.byarResolutions.indexOf(uint8_t(resolution));
  // An unknown resolution falls back to the first index, so the result is never negative and can
  // be used to pick per-resolution limits.
  return index < 0 ? 0 : int32_t(index);
}

// Sorts a copy, because reads of ss::Resolutions hand out FResolutionLists by position and must
// keep their order. CheckCapability uses the sorted copy to move a written resolution up.
QList<int64_t> TValidHW::SortedResolutions() const {
  QList<int64_t> list = FResolutionLists[sgNext];
  std::sort(list.begin(), list.end());
  return list;
}

// Picks the list a frequency setting chooses from. Bandwidths belong to a channel; the clock lists
// belong to the instrument and depend on the clock source or output stored at the given level. An
// empty list means there is nothing to choose from.
QList<double> TValidHW::FrequencyList(TSettingIndex setting, int32_t index, TSettingsGroupEx level) const {
  if (setting == ss::Bandwidth) return FTable->IsChannel(index) ? FChannelLimits[index].darBandwidths : QList<double>();
  if (index >= 0) return {};
  const int32_t choice = LowestBitNumber(
      uint64_t(Value(htHW, level, setting == ss::ClockSourceFrequency ? ss::ClockSource : ss::ClockOutput, -1)));
  // The bit number is used as the index of one of the lists, so a number beyond the last list must
  // be stopped here.
  if (choice > 2) return {};
  return setting == ss::ClockSourceFrequency ? FLimits.darClockSourceFrequencies[size_t(choice)]
                                             : FLimits.darClockOutputFrequencies[size_t(choice)];
}

// Works out which settings can be written at this moment, which is not simply the stored mask: for
// the instrument and its channels it also depends on the init state, on running and on streaming.
// The setters test this same mask, so what a reader sees as writable is what a write accepts.
TSettingMask TValidHW::WriteMaskAsRead(THWTR kind, TSettingsGroupEx level, int32_t index) {
  const TSettingMask stored = TSettingMask(Value(kind, level, ss::SupportsSet, index));
  const TSettingMask next = TSettingMask(Value(kind, sgNext, ss::SupportsSet, index));
  // While FInitState is 1, trigger settings use the next level's mask even for a write to another
  // level.
  if (kind == htTR) return FInitState == 1 ? next : stored;
  return ReadWriteMask(stored, next, {int32_t(FInitState), Running(), FMode == mmStream});
}

// Fills the sample frequency list when a read first needs it. The first entry is the seed for the
// candidates, which are then fitted to the next mode, resolution and enabled channels.
void TValidHW::BuildSampleFrequencyList() {
  // Without a seed the list stays marked as not valid, so a later read tries again.
  if (FSampleFrequencies.isEmpty()) return;
  QList<int64_t> list = SampleFrequencyListCandidates(FSampleFrequencies.first());
  VerifySampleFrequencies(list, FMode, Value(htHW, sgNext, ss::ResolutionMode, -1),
                          Value(htHW, sgNext, ss::Resolution, -1), EnabledChannelsMask());
  // Verification can turn neighbouring candidates into the same frequency. std::unique removes
  // adjacent duplicates only, so this relies on equal values standing next to each other.
  list.erase(std::unique(list.begin(), list.end()), list.end());
  FSampleFrequencies = list;
  FSampleFrequenciesValid = true;
  // The count is stored at both levels, so a count read at either one agrees with the list just
  // built.
  for (TSettingsGroupEx level : {sgCur, sgNext})
    FTable->StoreValue(htHW, level, ss::SampleFrequencyCount, -1, FSampleFrequencies.size());
}

// ---- reads ----

HRESULT TValidHW::GetHWValue(TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t& value) {
  // On entry, value carries the request: -1 asks for the possible values or a position, and for
  // list settings it is the position wanted. On return it holds the answer, or 0 with E_NOTIMPL.
  // The test for 63 stands before SettingBit because a mask has 64 bits, and the table is checked
  // before anything is read from it.
  if (!FTable || setting > 63 || !FTable->Contains(index) || level > sgDevice ||
      !(TSettingMask(Value(htHW, level, ss::SupportsGet, index)) & SettingBit(setting))) {
    value = 0;
    return E_NOTIMPL;
  }
  const int64_t stored = Value(htHW, level, setting, index);
  const bool channel = FTable->IsChannel(index);
  switch (setting) {
    case ss::SupportsSet: value = int64_t(WriteMaskAsRead(htHW, level, index)); return S_OK;
    case ss::Range:
      // With -1, a channel answers with the position of its range in the range list of that level;
      // any other request gets the range itself.
      value = value == -1 && channel ? RangePosition(stored, FChannelLimits[index].narRanges[level]) : stored;
      return S_OK;
    case ss::Ranges:
      if (!channel) break;
      // Value is both the position asked for and the place for the answer.
      return ListEntry(FChannelLimits[index].narRanges[level], value, value);
    case ss::SampleFrequency:
    case ss::Resolution: value = value == -1 ? 0 : stored; return S_OK;
    case ss::SampleFrequencies:
      // The first entry is the seed and can be given without building the list; only a later
      // position needs the rest of it.
      if (value > 0 && !FSampleFrequenciesValid) BuildSampleFrequencyList();
      return ListEntry(FSampleFrequencies, value, value);
    case ss::SampleFrequencyCount:
      if (!FSampleFrequenciesValid) BuildSampleFrequencyList();
      // Read again rather than taken from stored, which was fetched before the list was built and
      // may hold the old count.
      value = Value(htHW, level, setting, index);
      return S_OK;
    case ss::Resolutions: return ListEntry(FResolutionLists[level], value, value);
    // With -1 the answer is the mask of available clock sources instead of the selected one.
    // Resolution mode and clock output work alike.
    case ss::ClockSource: value = value == -1 ? FLimits.nClockSources : stored; return S_OK;
    case ss::ResolutionMode: value = value == -1 ? FLimits.nResolutionModes : stored; return S_OK;
    case ss::ClockOutput: value = value == -1 ? FLimits.nClockOutputs : stored; return S_OK;
    case ss::ClockSourceFrequency:
    case ss::ClockOutputFrequency:
    case ss::Bandwidth:
      // Bandwidth exists on channels only and the clock frequencies on the instrument only. A
      // bandwidth read on a channel compares true with true and goes on; a clock frequency read on
      // a channel compares false with true and ends as E_NOTIMPL.
      if ((setting == ss::Bandwidth) != channel) break;
      return FrequencyListRead(level, stored, FrequencyList(setting, index, level), value);
    // Every other readable setting is its stored value: a setting added to the table reads what
    // was written without a case of its own.
    default: value = stored; return S_OK;
  }
  value = 0;
  return E_NOTIMPL;
}

// Like GetHWValue, value is request and answer in one, but only the level mode looks at the
// request: 0 gives the stored mode, -1 on a channel gives the mask of modes it offers, and
// anything else is refused.
HRESULT TValidHW::GetTriggerValue(TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t& value) {
  const bool readable = FTable && setting <= 63 && FTable->Contains(index) && level <= sgDevice &&
                        (TSettingMask(Value(htTR, level, ss::SupportsGet, index)) & SettingBit(setting));
  if (readable && setting == ts::LevelMode) {
    if (value == 0) {
      value = Value(htTR, level, setting, index);
      return S_OK;
    }
    if (value == -1 && FTable->IsChannel(index)) {
      value = FChannelLimits[index].nTriggerLevelModes;
      return S_OK;
    }
  } else if (readable && setting != ts::ForceTrigger && setting <= kTriggerAvailable) {
    value =
        setting == ss::SupportsSet ? int64_t(WriteMaskAsRead(htTR, level, index)) : Value(htTR, level, setting, index);
    return S_OK;
  }
  value = 0;
  return E_NOTIMPL;
}

// ---- the settings objects' entries ----

HRESULT TValidHW::PutCurrentValue(TSettingIndex setting, int32_t index, int64_t value) {
  // The base class goes first, and E_NOTIMPL from it means that the setting is left to this class;
  // any other result, success or failure, is final. The other current and next entries below
  // follow the same pattern, each with its own level.
  const HRESULT checked = TCustomHW::PutCurrentValue(setting, index, value);
  return checked != E_NOTIMPL ? checked : SetValue(sgCur, setting, index, value);
}
HRESULT TValidHW::PutNextValue(TSettingIndex setting, int32_t index, int64_t value) {
  const HRESULT checked = TCustomHW::PutNextValue(setting, index, value);
  return checked != E_NOTIMPL ? checked : SetValue(sgNext, setting, index, value);
}
HRESULT TValidHW::GetCurrentValue(TSettingIndex setting, int32_t index, int64_t& value) {
  const HRESULT checked = TCustomHW::GetCurrentValue(setting, index, value);
  return checked != E_NOTIMPL ? checked : GetHWValue(sgCur, setting, index, value);
}
HRESULT TValidHW::GetNextValue(TSettingIndex setting, int32_t index, int64_t& value) {
  const HRESULT checked = TCustomHW::GetNextValue(setting, index, value);
  return checked != E_NOTIMPL ? checked : GetHWValue(sgNext, setting, index, value);
}
HRESULT TValidHW::SetTRCurrentIndex(TSettingIndex setting, int32_t index, int64_t n) {
  const HRESULT checked = TCustomTriggerHW::SetTRCurrentIndex(setting, index, n);
  return checked != E_NOTIMPL ? checked : SetTriggerValue(sgCur, setting, index, n);
}
HRESULT TValidHW::SetTRNextIndex(TSettingIndex setting, int32_t index, int64_t n) {
  const HRESULT checked = TCustomTriggerHW::SetTRNextIndex(setting, index, n);
  return checked != E_NOTIMPL ? checked : SetTriggerValue(sgNext, setting, index, n);
}
HRESULT TValidHW::GetTRCurrentIndex(TSettingIndex setting, int32_t index, int64_t& n) {
  const HRESULT checked = TCustomTriggerHW::GetTRCurrentIndex(setting, index, n);
  return checked != E_NOTIMPL ? checked : GetTriggerValue(sgCur, setting, index, n);
}
HRESULT TValidHW::GetTRNextIndex(TSettingIndex setting, int32_t index, int64_t& n) {
  const HRESULT checked = TCustomTriggerHW::GetTRNextIndex(setting, index, n);
  return checked != E_NOTIMPL ? checked : GetTriggerValue(sgNext, setting, index, n);
}

// Answers what a value would become without storing it, judged against the next settings. Only
// sample frequency and record length have such a check once the table exists; before that the base
// class answers.
HRESULT TValidHW::VerifyValue(TSettingIndex setting, int64_t& value) {
  if (!FTable) return TCustomHW::VerifyValue(setting, value);
  if (setting == ss::SampleFrequency) return VerifySampleFrequency(sgNext, value);
  if (setting == ss::DataSize) return VerifyRecordLength(sgNext, value);
  return E_NOTIMPL;
}

// ---- writes of instrument and channel settings ----

HRESULT TValidHW::CheckCapability(TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t& value) {
  // A write to the current level is only capped at the two fixed maxima; the capability lists
  // below apply to the next level. A negative result refuses the write, whereas S_LIMITED or
  // S_MOVED goes with an adjusted value that is then stored.
  if (level == sgCur) {
    if (setting == ss::SampleFrequency && value > kMaxSampleFrequencyAtCur)
      value = kMaxSampleFrequencyAtCur;
    else if (setting == ss::Resolution && value > kMaxResolution)
      value = kMaxResolution;
    else
      return S_OK;
    return S_LIMITED;
  }
  const bool channel = FTable->IsChannel(index);
  switch (setting) {
    case ss::Mode: return (FLimits.MeasuringModes & value) ? S_OK : E_NOTIMPL;
    case ss::Coupling:
      // Exactly one coupling must be given, and the channel must have it. An unavailable coupling
      // is refused, as no nearby one could replace it.
      return channel && OneBit(value) && (FChannelLimits[index].dwCouplings & value) ? S_OK : E_NOTIMPL;
    case ss::Range: return channel ? MoveUpToList(value, FChannelLimits[index].narRanges[sgNext]) : E_NOTIMPL;
    case ss::SampleFrequency:
      // The first list entry serves as the upper limit, so a higher request is cut to it directly
      // and reported as limited; a lower one is fitted by VerifySampleFrequency.
      if (!FSampleFrequencies.isEmpty() && value > FSampleFrequencies.first()) {
        value = FSampleFrequencies.first();
        return S_LIMITED;
      }
      return VerifySampleFrequency(sgNext, value);
    case ss::DataSize: return VerifyRecordLength(sgNext, value);
    case ss::Resolution: return MoveUpToList(value, SortedResolutions());
    case ss::ClockSource: return (FLimits.nClockSources & value) ? S_OK : E_NOTIMPL;
    case ss::ResolutionMode: return (FLimits.nResolutionModes & value) ? S_OK : E_NOTIMPL;
    case ss::ClockOutput: return (FLimits.nClockOutputs & value) ? S_OK : E_NOTIMPL;
    case ss::MeasurementTime: {
      const int64_t min = SecondsToTime(NextSettings()->GetMeasurementTimeMin());
      const double maxSeconds = NextSettings()->GetMeasurementTimeMax();
      // A maximum near the end of the 64-bit range is replaced by the largest integer, because
      // converting a double beyond that range would overflow.
      const int64_t max =
          maxSeconds * kTimeScale >= 9.2e18 ? std::numeric_limits<int64_t>::max() : SecondsToTime(maxSeconds);
      if (value < min)
        value = min;
      else if (value > max)
        value = max;
      else
        return S_OK;
      return S_LIMITED;
    }
    case ss::ClockSourceFrequency:
    case ss::ClockOutputFrequency:
    case ss::Bandwidth: return SnapToList(value, AscendingScaled(FrequencyList(setting, index, sgNext)));
    case ss::EarthlockThreshold: return channel ? VerifyEarthlockThreshold(index, value) : E_NOTIMPL;
    default: return S_OK;
  }
}

// Writes one setting and everything that follows from it. The order matters: check the value,
// remember the old ones, store, correct, collect the changes, notify, and only then start, stop or
// restart, so that the instrument acts on a consistent set. A refused value returns before
// anything is stored.
HRESULT TValidHW::SetValue(TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t value) {
  if (Destroying()) return E_ACCESSDENIED;
  // The device level is refused: it can be read but not written from outside.
  if (!FTable || setting > 63 || !FTable->Contains(index) || level > sgNext) return E_NOTIMPL;
  // Only a writable setting, with a value within the rules and the capabilities.
  if (!(WriteMaskAsRead(htHW, level, index) & SettingBit(setting))) return E_NOTIMPL;
  HRESULT result = CheckHWValue(setting, value, DefaultResolution());
  if (result < 0) return result;
  result = CheckCapability(level, setting, index, value);
  if (result < 0) return result;
  TSettingsTable& t = *FTable;
  const bool channel = t.IsChannel(index);
  // What the corrections compare with.
  if (channel && setting == ss::Coupling)
    for (int32_t l = level; l <= sgNext; ++l)
      FOldCoupling[size_t(l)] = Value(htHW, TSettingsGroupEx(l), ss::Coupling, index);
  // Auto ranging is included because switching it can lead to another range. The loop runs from
  // the written level to the next one, so a current write remembers both levels and a next write
  // just one.
  if (channel && (setting == ss::Range || setting == ss::AutoRanging))
    for (int32_t l = level; l <= sgNext; ++l) FOldRange[size_t(l)] = Value(htHW, TSettingsGroupEx(l), ss::Range, index);
  // Must happen before the switch below stores the new frequency, or the old one would be lost to
  // the corrections.
  if (setting == ss::SampleFrequency && level == sgNext && index < 0 && FMode == mmStream)
    FOldSampleFrequency = Value(htHW, sgNext, ss::SampleFrequency, -1);
  // Store the value; a measurement count or its change starts or stops measuring.
  bool startRequested = false, stopRequested = false;
  // Which settings are writable depends on whether the instrument runs, so a start or stop marks
  // SupportsSet as changed and listeners read the mask again.
  const TSettingMask writeMask = SettingBit(ss::SupportsSet);
  switch (setting) {
    case ss::MeasurementCount:
      // The count goes to the next level whichever level was written. While running, the count in
      // use is left alone; while idle, it is copied to the current level as well and a start is
      // requested.
      SetStackValue(htHW, sgNext, ss::MeasurementCount, -1, value);
      t.Changed(-1, htHW, sgNext) |= SettingBit(ss::MeasurementCount);
      if (Running()) {
        if (level == sgNext) FStartNext = true;
        break;
      }
      SetStackValue(htHW, sgCur, ss::MeasurementCount, -1, value);
      t.Changed(-1, htHW, sgCur) |= writeMask;
      t.Changed(-1, htHW, sgNext) |= writeMask;
      FNewStart = true;
      startRequested = true;
      if (FMode == mmStream) {
        // In stream mode the channels' write masks are marked too, along with the instrument's
        // own.
        for (int32_t i = 0; i < t.ChannelCount(); ++i) {
          t.Changed(i, htHW, sgCur) |= writeMask;
          t.Changed(i, htHW, sgNext) |= writeMask;
        }
        if (FConnectionTest) {
          FConnectionTest->Changed(writeMask | SettingBit(connection_test_setting::Interval));
          if (FConnectionTestInterval > 0) ResetConnectionStates();
        }
      }
      break;
    case ss::CountChange:
      // At the next level this only stores the count. At the current level it changes a running
      // series: both levels get the new count, and 0 stops the series. With nothing running, a
      // current write stores no count.
      if (level == sgNext) {
        SetStackValue(htHW, sgNext, ss::MeasurementCount, -1, value);
      } else if (Running()) {
        SetStackValue(htHW, sgCur, ss::MeasurementCount, -1, value);
        SetStackValue(htHW, sgNext, ss::MeasurementCount, -1, value);
        FNewStart = false;
        if (value == 0) {
          t.Changed(-1, htHW, sgCur) |= SettingBit(ss::CountChange) | writeMask;
          t.Changed(-1, htHW, sgNext) |= writeMask;
          // Only channels that are enabled take part in the stopped series, so only they report
          // the change.
          for (int32_t i = 0; i < t.ChannelCount(); ++i)
            if (Value(htHW, sgCur, ss::Enabled, i) != 0) t.Changed(i, htHW, sgCur) |= SettingBit(ss::CountChange);
          FStartNext = false;
          stopRequested = true;
        }
      }
      break;
    // These settings are lists to read from, not values, so the write ends here before any
    // correction or notification.
    case ss::Ranges:
    case ss::SampleFrequencies:
    case ss::Resolutions: return E_NOTIMPL;
    default: SetStackValue(htHW, level, setting, index, value); break;
  }
  // The corrections that follow from it.
  Validate(htHW, level, setting, index, value);
  // The Changed masks are read from here on, so this has to follow Validate. A correction to a
  // setting the caller never wrote can therefore cause a restart too.
  t.CollectChanges(false);
  // Whether a running series must restart.
  const bool running = Running();
  // Mode, sample frequency, record length, resolution and clock source need a restart.
  constexpr TSettingMask kRestartSettings = SettingBit(ss::Mode) | SettingBit(ss::SampleFrequency) |
                                            SettingBit(ss::DataSize) | SettingBit(ss::Resolution) |
                                            SettingBit(ss::ClockSource);
  bool restart = (t.Changed(-1, htHW, sgNext) & kRestartSettings) != 0;
  for (int32_t i = 0; i < t.ChannelCount(); ++i) {
    const TSettingMask changed = t.Changed(i, htHW, sgNext);
    TSettingMask needs = SettingBit(ss::Coupling) | SettingBit(ss::Range) | kEarthlockSettings;
    // A range picked by auto ranging is part of normal running and must not restart the series
    // each time.
    if (RangeChangeByAutoRanging()) needs &= ~SettingBit(ss::Range);
    // Enabled counts only for a channel that is now on: switching a channel on restarts the
    // series, switching it off does not do so by itself.
    if (Value(htHW, sgNext, ss::Enabled, i) != 0) needs |= SettingBit(ss::Enabled);
    restart |= (changed & needs) != 0;
    const TSettingMask earthlock = changed & kEarthlockSettings;
    // During a series an earthlock change is left to the restart decided above.
    if (running || !earthlock) continue;
    // Earthlock is switched at once while idle.
    for (TSettingIndex s : {ss::EarthlockEnabled, ss::EarthlockThreshold}) {
      if (!(earthlock & SettingBit(s))) continue;
      // The value is copied to the current and the device level, so all three levels agree before
      // it is applied.
      SetStackValue(htHW, sgCur, s, i, Value(htHW, sgNext, s, i));
      t.StoreValue(htHW, sgDevice, s, i, Value(htHW, sgNext, s, i));
    }
    // Called once after the loop, so that enable and threshold go out together rather than one
    // with an outdated partner.
    ApplySettings(htHW, kEarthlockSettings, i);
  }
  // Tell the settings objects, then start, stop or restart.
  NotifyChanges(htHW, level, setting, index);
  // Start comes before stop and stop before restart, so at most one of them happens per write.
  // With a connection test interval set, no start is made here.
  if (startRequested) {
    if (FConnectionTestInterval <= 0) StartIfConnected();
  } else if (stopRequested) {
    Stop();
    if (FConnectionTestInterval > 0) ScheduleStart();
  } else if (running && restart) {
    // Uses the running state taken before the notification, not one that a listener may have
    // changed since.
    Restart(false);
  }
  return result;
}

// ---- writes of trigger settings ----

HRESULT TValidHW::LimitSources(TSettingIndex setting, int64_t& value) {
  // Sources wired by OR and by AND load the same channels, so the set not being written has to
  // count in the availability test as well.
  const int64_t other = Value(htTR, sgNext, setting == ts::SourceOR ? ts::SourceAND : ts::SourceOR, -1);
  const int64_t old = Value(htTR, sgNext, setting, -1);
  const int64_t frequency = Value(htHW, sgNext, ss::SampleFrequency, -1);
  const int64_t resolution = Value(htHW, sgNext, ss::Resolution, -1);
  const uint64_t enabled = EnabledChannelsMask();
  HRESULT result = S_OK;
  // New sources first: they give way to the ones already set.
  for (const int64_t group : {value & ~old, value & old}) {
    // Source bits fit in 64 bits, which bounds the loop. Bits that belong to no channel, such as
    // those of trigger inputs, are not tested and stay as written.
    for (int32_t i = 0; i < std::min(FTable->ChannelCount(), 64); ++i) {
      const int64_t bit = ChannelSourceBit(i);
      if (!(group & bit) || !(value & bit)) continue;
      // The test uses value as reduced so far. Say channels 0 and 1 share hardware, 0 is already a
      // source, and both are written while neither is enabled: channel 1 is new, conflicts with 0
      // and is dropped; channel 0 then finds no rival and stays. The result is S_MOVED.
      if (IsChannelTriggerAvailable(i, FMode, frequency, resolution, enabled, value | other)) continue;
      value &= ~bit;
      result = S_MOVED;
    }
  }
  return result;
}

// Two ways to treat a bad value: shares and sources are adjusted and accepted, while kinds,
// conditions and values with an impossible sign are refused. Value may be changed even on success,
// so the caller must store what comes back.
HRESULT TValidHW::CheckTriggerValue(TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t& value) {
  switch (setting) {
    case ts::PreSamples:
    case ts::Level:
    case ts::Level2:
    case ts::Hysteresis:
    case ts::Hysteresis2: return LimitFraction(value);
    case ts::TimeOut:
      // The only negative time-out allowed is the one that stands for none; 0 passes without
      // further verification.
      if (value < 0) return value == kTimeOutNone ? S_OK : E_INVALIDARG;
      return value > 0 ? VerifyTriggerTimeout(value) : S_OK;
    case ts::SourceOR:
    case ts::SourceAND: return LimitSources(setting, value);
    case ts::Kind:
    case ts::Condition: {
      const int64_t available = Value(htTR, level, setting == ts::Kind ? ts::Kinds : ts::Conditions, index);
      return OneBit(value) && (available & value) ? S_OK : E_INVALIDARG;
    }
    case ts::HoldOff:
      if (value < -1) return E_INVALIDARG;
      // Both -1 and 0 pass as they are, and only a positive hold-off is fitted to the limits.
      return value > 0 ? VerifyTriggerHoldOffEx(value, FMode) : S_OK;
    case ts::ConditionTime:
    case ts::ConditionTime2:
      if (value <= 0) return E_INVALIDARG;
      return VerifyTriggerTime(index, setting == ts::ConditionTime ? 0 : 1, value);
    case ts::Delay: return value < 0 ? E_INVALIDARG : VerifyTriggerDelay(value);
    case ts::LevelMode:
      if (!OneBit(value)) return E_INVALIDARG;
      // Since just one bit is set, masking leaves either that mode or 0, and 0 means the channel
      // lacks it. An index that is not a channel has no such mask and keeps its bit.
      if (FTable->IsChannel(index)) value &= FChannelLimits[index].nTriggerLevelModes;
      return value ? S_OK : E_NOTIMPL;
    case ts::ForceTrigger: return value == 0 ? S_OK : E_INVALIDARG;
    default: return S_OK;
  }
}

// Trigger counterpart of SetValue, with the same order of checking, storing, correcting,
// collecting and notifying. It differs in that a change during a series may be applied without
// restarting everything.
HRESULT TValidHW::SetTriggerValue(TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t value) {
  if (Destroying()) return E_ACCESSDENIED;
  if (!FTable || setting > 63 || !FTable->Contains(index) || level > sgNext) return E_NOTIMPL;
  TSettingsTable& t = *FTable;
  // While stored settings load, a window's hysteresis is its width below the first level.
  if (FInitState == 1 && t.IsChannel(index) && setting == ts::Hysteresis &&
      (Value(htTR, sgNext, ts::Kind, index) & kWindowKinds)) {
    // With a level of 0.6 and a hysteresis of 0.2, the second level becomes 0.4. The result may
    // fall below 0, as 0.1 - 0.2 does; CheckTriggerValue then limits it to 0. From here on the
    // write counts as one of Level2, including its test for being writable.
    value = Value(htTR, level, ts::Level, index) - std::clamp(value, -kFractionOne, kFractionOne);
    setting = ts::Level2;
  }
  // Only a writable setting with a valid value; forcing a trigger is an action, not a value.
  if (!(WriteMaskAsRead(htTR, level, index) & SettingBit(setting))) return E_NOTIMPL;
  const HRESULT result = CheckTriggerValue(level, setting, index, value);
  if (result < 0) return result;
  // Returns before storing, so nothing is marked as changed and no listener is told.
  if (setting == ts::ForceTrigger) {
    ForceTrigger();
    return S_OK;
  }
  // The previous kind must be saved before the new one replaces it, since the corrections compare
  // the two.
  if (setting == ts::Kind)
    for (int32_t l = level; l <= sgNext; ++l)
      FOldTriggerKind[size_t(l)] = Value(htTR, TSettingsGroupEx(l), ts::Kind, index);
  // Store the value at its level (a current value is the next one too) and correct what follows.
  SetStackValue(htTR, level, setting, index, value);
  if (level == sgCur) SetStackValue(htTR, sgNext, setting, index, value);
  Validate(htTR, level, setting, index, value);
  t.CollectChanges(true);
  // Tell the settings objects; a running series restarts or takes the change.
  TSettingMask nextChanges = 0;
  // Starts at -1 for the instrument itself and goes on through channels and trigger inputs, so
  // corrections on any of them count. Collected before the notification, as is the running state.
  for (int32_t i = -1; i < t.ChannelCount() + t.TriggerInputCount(); ++i) nextChanges |= t.Changed(i, htTR, sgNext);
  const bool running = Running();
  NotifyChanges(htTR, level, setting, index);
  // A changed use, resolution, source, kind or condition restarts a running series at once; a changed
  // level, hysteresis, time, pre-sample share, time-out, hold-off or delay restarts only a measurement
  // still waiting for its trigger (ApplyOrRestart): a triggered one ends with the values it began with.
  constexpr TSettingMask kTriggerRestartSettings = SettingBit(ts::Used) | SettingBit(ts::Resolution) |
                                                   SettingBit(ts::SourceOR) | SettingBit(ts::SourceAND) |
                                                   SettingBit(ts::Kind) | SettingBit(ts::Condition);
  constexpr TSettingMask kTriggerAppliedSettings =
      SettingBit(ts::PreSamples) | SettingBit(ts::TimeOut) | SettingBit(ts::Level) | SettingBit(ts::Hysteresis) |
      SettingBit(ts::HoldOff) | SettingBit(ts::ConditionTime) | SettingBit(ts::Delay) | SettingBit(ts::Level2) |
      SettingBit(ts::Hysteresis2) | SettingBit(ts::ConditionTime2);
  if (running) {
    if (nextChanges & kTriggerRestartSettings)
      Restart(false);
    else if (nextChanges & kTriggerAppliedSettings)
      ApplyOrRestart();
  }
  return result;
}

// ---- verifications ----

HRESULT TValidHW::VerifySampleFrequency(TSettingsGroupEx level, int64_t& value) {
  // Mode and resolution come from the requested level, but the enabled channels are the same for
  // either level.
  return VerifySampleFrequencyEx(value, LevelMode(level), Value(htHW, level, ss::ResolutionMode, -1),
                                 Value(htHW, level, ss::Resolution, -1), EnabledChannelsMask());
}

// Fits a single frequency by running it through the list verification as a list of one. A request
// of 0 is raised to 1 and reported as S_LIMITED; if verification then moves the 1 further, S_MOVED
// replaces that result.
HRESULT TValidHW::VerifySampleFrequencyEx(int64_t& value, TMeasuringMode mode, int64_t resolutionMode,
                                          int64_t resolution, uint64_t enabled) {
  HRESULT result = S_OK;
  if (value < 1) {
    value = 1;
    result = S_LIMITED;
  }
  QList<int64_t> list{value};
  VerifySampleFrequencies(list, mode, resolutionMode, resolution, enabled);
  if (list.first() != value) {
    value = list.first();
    result = S_MOVED;
  }
  return result;
}

// Adds the instrument's limits and channel count to the request. The leading :: is needed to reach
// the free function, as the member of the same name hides it.
void TValidHW::VerifySampleFrequencies(QList<int64_t>& list, TMeasuringMode mode, int64_t resolutionMode,
                                       int64_t resolution, uint64_t enabled) {
  ::VerifySampleFrequencies(list, TClockRequest{FLimits, mode, resolutionMode, resolution, ChannelCount(), enabled});
}

HRESULT TValidHW::VerifyRecordLength(TSettingsGroupEx level, int64_t& value) {
  return VerifyRecordLengthEx(value, LevelMode(level), Value(htHW, level, ss::Resolution, -1), EnabledChannelsMask());
}

// The enabled channels are accepted but not used: here the record length depends on mode and
// resolution only.
HRESULT TValidHW::VerifyRecordLengthEx(int64_t& value, TMeasuringMode mode, int64_t resolution, uint64_t) {
  return ::VerifyRecordLengthEx(FLimits, value, mode, ResolutionIndex(resolution));
}

HRESULT TValidHW::VerifyEarthlockThreshold(int32_t channel, int64_t& value) {
  if (channel < 0 || channel >= FChannelLimits.size()) return E_INVALIDARG;
  return ::VerifyEarthlockThreshold(FChannelLimits[channel], value);
}

// Tells whether a channel can be used beside the enabled ones. It must not share hardware with
// another enabled channel, and above the normal maximum frequency it must be one of those listed
// for dual rate.
bool TValidHW::IsChannelAvailable(int32_t channel, TMeasuringMode mode, int64_t sampleFrequency, int64_t resolution,
                                  uint64_t enabled) {
  for (const QList<uint8_t>& group : FLimits.byarSharedHardware) {
    if (!group.contains(uint8_t(channel))) continue;
    for (uint8_t other : group)
      if (other != channel && other < 64 && ((enabled >> other) & 1)) return false;
  }
  const QList<QList<uint8_t>>& dualRate = FLimits.byarDualRateChannels[mode];
  // With no dual rate lists at all, frequency puts no restriction on the channels.
  if (std::all_of(dualRate.begin(), dualRate.end(), [](const QList<uint8_t>& l) { return l.isEmpty(); })) return true;
  const int32_t resolutionIndex = ResolutionIndex(resolution);
  const int64_t* highest = PerResolution(FLimits.narSampleFrequencyMax[mode], resolutionIndex);
  // Up to this maximum every channel passes. If it is 100 and 200 is asked for, only the channels
  // listed for that resolution remain.
  if (!highest || sampleFrequency <= *highest) return true;
  const QList<uint8_t>* channels = PerResolution(dualRate, resolutionIndex);
  return channels && channels->contains(uint8_t(channel));
}

// Triggering needs block mode. A channel used as a trigger source occupies its hardware even when
// it is not measured, which is why sources are merged into the enabled mask.
bool TValidHW::IsChannelTriggerAvailable(int32_t index, TMeasuringMode mode, int64_t sampleFrequency,
                                         int64_t resolution, uint64_t enabled, int64_t triggerEnabled) {
  if (mode != mmBlock) return false;
  if (FTable->IsChannel(index))
    return IsChannelAvailable(index, mode, sampleFrequency, resolution, enabled | uint64_t(triggerEnabled));
  // Trigger inputs are numbered after the channels: with 4 channels, index 5 is input 1. The
  // instrument's index -1 gives a negative number and is not available.
  const int32_t input = index - FTable->ChannelCount();
  return input >= 0 && input < FTriggerInputLimits.size() && FTriggerInputLimits[input].barAvailable[mode];
}

HRESULT TValidHW::VerifyTriggerTimeout(int64_t& value) {
  return VerifyTriggerTimeoutEx(value, FMode, Value(htHW, sgNext, ss::SampleFrequency, -1));
}
// The sample frequency has no influence on the time-out, so the parameter stays unnamed.
HRESULT TValidHW::VerifyTriggerTimeoutEx(int64_t& value, TMeasuringMode mode, int64_t) {
  return ::VerifyTriggerTimeoutEx(value, mode);
}
HRESULT TValidHW::VerifyTriggerHoldOffEx(int64_t& value, TMeasuringMode mode) {
  return ::VerifyTriggerHoldOffEx(FLimits, value, mode);
}
HRESULT TValidHW::VerifyTriggerDelay(int64_t& value) {
  return VerifyTriggerDelayEx(value, FMode, Value(htHW, sgNext, ss::SampleFrequency, -1));
}
HRESULT TValidHW::VerifyTriggerDelayEx(int64_t& value, TMeasuringMode mode, int64_t sampleFrequency) {
  return ::VerifyTriggerDelayEx(FLimits, value, mode, sampleFrequency);
}
HRESULT TValidHW::VerifyTriggerTime(int32_t channel, int32_t which, int64_t& value) {
  // The index is checked first, because kind and condition are read from its table entry.
  if (!FTable->Contains(channel)) return E_INVALIDARG;
  return VerifyTriggerTimeEx(channel, which, value, FMode, Value(htHW, sgNext, ss::SampleFrequency, -1),
                             Value(htTR, sgNext, ts::Kind, channel), Value(htTR, sgNext, ts::Condition, channel));
}
// Accepts any time unchanged. For a written condition time, the lower bound is thus set by
// CheckTriggerValue, which refuses 0 and below.
HRESULT TValidHW::VerifyTriggerTimeEx(int32_t, int32_t, int64_t&, TMeasuringMode, int64_t, int64_t, int64_t) {
  return S_OK;
}

// ---- times ----

double TValidHW::MeasurementStartTime() {
  // Times here are in days, hence the division by 86400. The result goes back from now by the time
  // the samples after the pre-samples take: 10000 samples with a pre-sample share of 0.25 at 1000
  // Hz leave 7500 samples, or 7.5 seconds.
  const double now = NowSeconds() / 86400;
  if (!FTable) return now;
  const double frequency = double(Value(htHW, sgDevice, ss::SampleFrequency, -1)) / kFrequencyScale;
  const double preSamples = SettingToFraction(Value(htTR, sgDevice, ts::PreSamples, -1));
  const double samples = double(Value(htHW, sgDevice, ss::DataSize, -1)) * (1 - preSamples);
  // A frequency of 0 would divide by zero, so the present time is returned instead.
  if (!(frequency > 0)) return now;
  const double duration = samples / frequency / 86400;
  return std::isfinite(duration) ? now - duration : now;
}

// The same span as in MeasurementStartTime, but in milliseconds and rounded: 7500 for 10000
// samples, a share of 0.25 and 1000 Hz. It uses the device level, which describes the settings in
// the instrument rather than the ones planned next.
int64_t TValidHW::GetPostTriggerDuration() {
  const double frequency = double(Value(htHW, sgDevice, ss::SampleFrequency, -1)) / kFrequencyScale;
  if (!(frequency > 0)) return 0;
  const double preSamples = SettingToFraction(Value(htTR, sgDevice, ts::PreSamples, -1));
  const double ms = (1 - preSamples) * 1000 * double(Value(htHW, sgDevice, ss::DataSize, -1)) / frequency;
  // Both bounds keep the conversion inside the 64-bit range. The negated comparison also catches a
  // value that is not a number, which would fail any plain comparison.
  if (!(ms < 9.2e18)) return std::numeric_limits<int64_t>::max();
  return ms > -9.2e18 ? RoundToInt64(ms) : 0;
}
