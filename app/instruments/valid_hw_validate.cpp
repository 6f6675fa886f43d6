// SPDX-License-Identifier: GPL-3.0-or-later
// The corrections that follow a written instrument or channel setting (Validate
// steps 1 to 15): mode switches with their memories, maximum sample frequency and record
// length, automatic resolution, the measurement time, clock frequencies, coupling and range
// changes, channel availability, and the mirroring of instrument settings into the channels.
#include "instruments/valid_hw.h"

#include "core/resources/app_config.h"
#include "instruments/measurement_time_fit.h"
#include "instruments/setting_rules.h"
#include "instruments/setting_verification.h"
#include "instruments/valid_channel.h"
#include "instruments/valid_hw_internal.h"

#include <cmath>
#include <limits>

using namespace valid_hw;

namespace {
// Serves as a probe: the verification functions lower a requested value to what is allowed, so
// asking for the largest number yields the maximum. AdjustMeasurementTime also uses it for "no
// upper bound".
constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
// Used for availability checks in which the sample frequency should not decide.
constexpr int64_t kOneHertz = int64_t(1) << 24;
}  // namespace

// Changes one bit of a write mask. Switching on is granted only if the native mask has the bit, so
// callers may ask for a setting the instrument does not offer and the bit stays off. Switching off
// works in any case.
void TValidHW::SetMaskBit(THWTR kind, TSettingsGroupEx level, int32_t index, TSettingIndex setting, bool on) {
  const TSettingsGroup group = TSettingsGroup(level & 1);
  const TSettingMask bit = SettingBit(setting);
  const TSettingMask mask = TSettingMask(Value(kind, level, ss::SupportsSet, index));
  on = on && (FTable->NativeMask(index, kind, group, true) & bit);
  SetStackValue(kind, level, ss::SupportsSet, index, int64_t(on ? mask | bit : mask & ~bit));
}

// ---- stacks ----

void TValidHW::PushSetting(TSettingsStack& stack, int32_t index, THWTR kind, TSettingIndex setting) {
  // Records the next value together with its address, so that PopSetting can put it back without
  // further context.
  stack.append({index, kind, setting, Value(kind, sgNext, setting, index)});
}

// The old value has to be pushed before it is overwritten.
void TValidHW::PushAndSet(TSettingsStack& stack, int32_t index, THWTR kind, TSettingIndex setting, int64_t value) {
  PushSetting(stack, index, kind, setting);
  SetStackValue(kind, sgNext, setting, index, value);
}

// Puts the newest entry back into the next settings; on an empty stack it does nothing.
void TValidHW::PopSetting(TSettingsStack& stack) {
  if (stack.isEmpty()) return;
  // The entry is removed before it is checked, so a rejected one is used up as well and PopAll
  // comes to an end.
  const TSettingsMemElement e = stack.takeLast();
  // The stacks can come from a stored file, whose entries may name a channel, setting or kind this
  // instrument does not have; those are dropped.
  if (FTable->Contains(e.nChannelIndex) && e.Setting < 64 && e.htKind <= htTR)
    SetStackValue(e.htKind, sgNext, e.Setting, e.nChannelIndex, e.nValue);
}

// Restores in reverse order of pushing. If a setting was pushed twice, the older value is written
// last and remains.
void TValidHW::PopAll(TSettingsStack& stack) {
  while (!stack.isEmpty()) PopSetting(stack);
}

// ---- maxima, resolution, times ----

void TValidHW::RecomputeMaxSampleFrequency() {
  // The probe comes back as the highest frequency allowed under the next settings.
  int64_t highest = kLargest;
  VerifySampleFrequency(sgNext, highest);
  const bool modeChanged = FTable->Changed(-1, htHW, sgNext) & SettingBit(ss::ResolutionMode);
  // The same maximum as before leaves the list and its valid flag alone and flags nothing. A
  // changed resolution mode skips this shortcut, since it needs the list announced anew even at an
  // equal maximum.
  if (!FSampleFrequencies.isEmpty() && highest == FSampleFrequencies.first() && !modeChanged) return;
  // The list shrinks to its maximum and is marked as not valid, while the two flags announce that
  // the list and its count are different now.
  FSampleFrequencies = {highest};
  FSampleFrequenciesValid = false;
  FTable->Changed(-1, htHW, sgNext) |= SettingBit(ss::SampleFrequencies) | SettingBit(ss::SampleFrequencyCount);
  if (Value(htHW, sgNext, ss::SampleFrequency, -1) > highest)
    SetStackValue(htHW, sgNext, ss::SampleFrequency, -1, highest);
}

// The same probing as for the sample frequency. DataSizeMax is stored in any case, DataSize only
// if it exceeds the new maximum.
void TValidHW::RecomputeMaxRecordLength() {
  int64_t longest = kLargest;
  VerifyRecordLength(sgNext, longest);
  SetStackValue(htHW, sgNext, ss::DataSizeMax, -1, longest);
  if (Value(htHW, sgNext, ss::DataSize, -1) > longest) SetStackValue(htHW, sgNext, ss::DataSize, -1, longest);
}

// Does nothing unless one of the two automatic modes is set, so a fixed resolution is never
// touched here. The choice depends on the mode, the enabled channels and the sample frequency, and
// callers repeat it when one of these changes.
void TValidHW::ReselectAutoResolution() {
  const int64_t mode = Value(htHW, sgNext, ss::ResolutionMode, -1);
  if (!(mode & (kResolutionAutoNative | kResolutionAutoAll))) return;
  const TClockRequest request{
      FLimits, FMode, mode, Value(htHW, sgNext, ss::Resolution, -1), ChannelCount(), EnabledChannelsMask()};
  SetStackValue(htHW, sgNext, ss::Resolution, -1,
                ::SelectAutoResolution(request, Value(htHW, sgNext, ss::SampleFrequency, -1)));
}

// The mode is passed in because the current and the next level can be in different modes while a
// switch is under way.
void TValidHW::ReverifyTriggerTimes(TSettingsGroupEx level, TMeasuringMode mode) {
  const int64_t frequency = Value(htHW, level, ss::SampleFrequency, -1);
  int64_t timeOut = Value(htTR, level, ts::TimeOut, -1);
  // A time-out of 0 is not verified and stays 0. A refused one also keeps its value.
  if (timeOut > 0 && VerifyTriggerTimeoutEx(timeOut, mode, frequency) >= 0)
    SetStackValue(htTR, level, ts::TimeOut, -1, timeOut);
  // Probes for the longest delay. If the verification fails, DelayMax and Delay both stay as they
  // were.
  int64_t delayMax = kLargest;
  if (VerifyTriggerDelayEx(delayMax, mode, frequency) < 0) return;
  SetStackValue(htTR, level, ts::DelayMax, -1, delayMax);
  if (Value(htTR, level, ts::Delay, -1) > delayMax) SetStackValue(htTR, level, ts::Delay, -1, delayMax);
}

// Derives the time from record length and sample frequency, so it has to be called after both are
// final.
void TValidHW::UpdateMeasurementTime(TSettingsGroupEx level) {
  SetStackValue(htHW, level, ss::MeasurementTime, -1,
                SamplesToTime(Value(htHW, level, ss::DataSize, -1), Value(htHW, level, ss::SampleFrequency, -1)));
}

// Gives the highest sample frequency at which the first listed resolution above 11 bits is
// possible, as an additional limit for FitMeasurementTime. There is no limit without an automatic
// mode or without such a resolution.
std::optional<int64_t> TValidHW::HighResolutionLimit() {
  const int64_t mode = Value(htHW, sgNext, ss::ResolutionMode, -1);
  if (!(mode & (kResolutionAutoNative | kResolutionAutoAll))) return std::nullopt;
  const QList<uint8_t>& resolutions = FLimits.byarResolutions;
  for (qsizetype i = 0; i < resolutions.size(); ++i) {
    if (resolutions[i] <= 11) continue;
    // The list of enhanced flags may be shorter than the list of resolutions; a missing flag
    // counts as not enhanced.
    const bool enhanced = i < FLimits.barResolutionIsEnhanced.size() && FLimits.barResolutionIsEnhanced[i];
    // The search ends here instead of going on: only the first resolution above 11 bits counts,
    // and the native mode does not use an enhanced one.
    if (enhanced && (mode & kResolutionAutoNative)) return std::nullopt;
    int64_t highest = kLargest;
    // kResolutionFixed is passed so that the probe is verified for exactly this resolution and not
    // for one chosen automatically.
    VerifySampleFrequencyEx(highest, FMode, kResolutionFixed, resolutions[i], EnabledChannelsMask());
    return highest;
  }
  return std::nullopt;
}

// Solves time = length / frequency for whichever part is free. FixedBaseSettings says what is
// kept: 1 the frequency, 2 the length, 3 both, 0 neither. All work is done on local copies that
// are stored together at the end, so a failure in between cannot leave a half-adjusted set.
HRESULT TValidHW::AdjustMeasurementTime(TSettingIndex setting) {
  int64_t fixed = Value(htHW, sgNext, ss::FixedBaseSettings, -1);
  int64_t frequency = Value(htHW, sgNext, ss::SampleFrequency, -1);
  int64_t length = Value(htHW, sgNext, ss::DataSize, -1);
  int64_t time = Value(htHW, sgNext, ss::MeasurementTime, -1);
  HRESULT result = S_OK;
  // Chooses frequency and length together for the wanted time. It captures by reference, so it
  // sees the time as limited below, and it changes the copies only on success.
  auto fit = [&]() -> HRESULT {
    TTimeFit fitted;
    const HRESULT r = FitMeasurementTime(
        time, GetSpecialTimeBaseDataSizeMax(Value(htHW, sgNext, ss::DataSizeMax, -1)), HighResolutionLimit(),
        [this](int64_t& f) { return VerifySampleFrequency(sgNext, f); }, fitted);
    if (r >= 0) {
      frequency = fitted.sampleFrequency;
      length = fitted.dataSize;
      time = fitted.measurementTime;
    }
    return r;
  };
  switch (setting) {
    case ss::SampleFrequency:
      // Writing the frequency or the length fixes both. The time stored at the end is then still
      // the old one; Validate calls UpdateMeasurementTime afterwards to derive it.
      fixed = 3;
      result = VerifySampleFrequency(sgNext, frequency);
      break;
    case ss::DataSize:
      fixed = 3;
      result = VerifyRecordLength(sgNext, length);
      break;
    case ss::FixedBaseSettings:
      // Only when both are released is there anything to solve; any other value is just stored.
      if (fixed == 0) result = fit();
      break;
    case ss::MeasurementTime: {
      // Without next settings both bounds are 0, and a maximum of 0 means no upper bound in the
      // comparison below.
      const double minSeconds = NextSettings() ? NextSettings()->GetMeasurementTimeMin() : 0;
      const double maxSeconds = NextSettings() ? NextSettings()->GetMeasurementTimeMax() : 0;
      const int64_t min = SecondsToTime(minSeconds);
      // Limits too large for 64 bits become kLargest before the conversion. The comparison is
      // negated so that a NaN ends up there too.
      const int64_t max = !(maxSeconds * kTimeScale < 9.2e18) ? kLargest : SecondsToTime(maxSeconds);
      if (time < min)
        time = min;
      else if (time > max && max > 0)
        time = max;
      const double seconds = double(time) / kTimeScale;
      if (fixed == 1) {
        // At a fixed 1 MHz a time of 0.002 s needs 2000 samples.
        length = SaturatingRound(seconds * double(frequency) / kFrequencyScale);
        result = VerifyRecordLength(sgNext, length);
        // Anything but S_OK means that the computed length could not be taken as it is, so the
        // frequency is released. An adjusted result goes on to the fit below, while a failed one
        // skips it and is returned.
        if (result != S_OK) fixed = 0;
      } else if (fixed == 2) {
        // 10000 samples in 0.01 s need 1 MHz. A time of 0 would divide by zero, so the highest
        // frequency is requested and the verification lowers it.
        frequency = seconds > 0 ? SaturatingRound(double(length) / seconds * kFrequencyScale) : kLargest;
        result = VerifySampleFrequency(sgNext, frequency);
        if (result != S_OK) fixed = 0;
      } else if (fixed == 3) {
        // With both fixed no other time is possible, so a newly written time releases both.
        fixed = 0;
      }
      if (result >= 0 && fixed == 0) result = fit();
      break;
    }
    default: return S_OK;
  }
  // A refused verification leaves the four settings as they were.
  if (result < 0) return result;
  // Stored even if the result is a success code other than S_OK, because the copies then hold the
  // adjusted values.
  SetStackValue(htHW, sgNext, ss::FixedBaseSettings, -1, fixed);
  SetStackValue(htHW, sgNext, ss::SampleFrequency, -1, frequency);
  SetStackValue(htHW, sgNext, ss::DataSize, -1, length);
  SetStackValue(htHW, sgNext, ss::MeasurementTime, -1, time);
  return result;
}

// One available frequency makes the setting readable, and at least two make it writable. The masks
// are updated at the given level, whereas a value is chosen only for the next settings.
void TValidHW::InitClockFrequency(TSettingsGroupEx level, TSettingIndex setting) {
  const QList<double> list = FrequencyList(setting, -1, level);
  const TSettingsGroup group = TSettingsGroup(level & 1);
  const TSettingMask bit = SettingBit(setting);
  TSettingMask read = TSettingMask(Value(htHW, level, ss::SupportsGet, -1));
  TSettingMask write = TSettingMask(Value(htHW, level, ss::SupportsSet, -1));
  read = (!list.isEmpty() && (FTable->NativeMask(-1, htHW, group, false) & bit)) ? read | bit : read & ~bit;
  write = (list.size() >= 2 && (FTable->NativeMask(-1, htHW, group, true) & bit)) ? write | bit : write & ~bit;
  SetStackValue(htHW, level, ss::SupportsGet, -1, int64_t(read));
  SetStackValue(htHW, level, ss::SupportsSet, -1, int64_t(write));
  // A setting that is not readable has no frequency to choose, and the current level keeps the
  // value it has.
  if (level != sgNext || !(read & bit)) return;
  QList<int64_t> ascending;
  // The list is converted to the scaled integers in which settings are stored and sorted, since
  // its original order is not guaranteed to ascend.
  for (double f : list) ascending.append(RoundToInt64(f * kFrequencyScale));
  std::sort(ascending.begin(), ascending.end());
  int64_t value = Value(htHW, level, setting, -1);
  SnapToList(value, ascending);
  SetStackValue(htHW, level, setting, -1, value);
  // Flagged explicitly, so the frequency is announced even if snapping returned the same value.
  FTable->Changed(-1, htHW, level) |= bit;
}

// ---- mode switch ----

void TValidHW::SwitchMode() {
  // Each stack is named after the mode being entered but holds the values of the mode being left:
  // entering stream mode pushes the block values on the stream stack, and returning to block mode
  // pops them. Validate calls this only when the next mode differs from FMode, so one switch does
  // not push twice.
  TSettingsTable& t = *FTable;
  const int32_t channels = t.ChannelCount(), inputs = t.TriggerInputCount();
  const bool timeWritable = t.NativeMask(-1, htHW, sgNext, true) & SettingBit(ss::MeasurementTime);
  constexpr TSettingIndex kBase[] = {ss::DataSize, ss::SampleFrequency, ss::MeasurementTime, ss::FixedBaseSettings,
                                     ss::Resolution};
  // FMode is set before anything else, because the maxima and trigger limits computed further down
  // are taken for FMode.
  if (LevelMode(sgNext) == mmStream) {
    FMode = mmStream;
    if (timeWritable) SetMaskBit(htHW, sgNext, -1, ss::MeasurementTime, false);
    TSettingsStack& s = FModeSettingsStackStream;
    for (TSettingIndex setting : kBase) PushSetting(s, -1, htHW, setting);
    // Streaming runs without auto ranging, trigger conditions and pre-samples, so these are
    // switched off as they are saved. The other settings are only saved and keep their value until
    // the other stack is popped.
    for (int32_t i = 0; i < channels; ++i) PushAndSet(s, i, htHW, ss::AutoRanging, 0);
    for (int32_t i = 0; i < channels + inputs; ++i) PushSetting(s, i, htTR, ts::Used);
    // Starts at -1 because the instrument's own trigger has a kind too, whereas Used exists per
    // channel and input only.
    for (int32_t i = -1; i < channels + inputs; ++i) PushSetting(s, i, htTR, ts::Kind);
    for (int32_t i = 0; i < channels; ++i) PushAndSet(s, i, htTR, ts::Condition, kConditionNone);
    PushAndSet(s, -1, htTR, ts::PreSamples, 0);
    // Entries return in reverse order when block mode comes back: Delay first, DataSize last.
    for (TSettingIndex setting : {ts::TimeOut, ts::SourceOR, ts::SourceAND, ts::HoldOff, ts::Delay})
      PushSetting(s, -1, htTR, setting);
    // Popping has to follow the pushes, otherwise the restored stream values would be saved as
    // those of block mode. On the first switch the stack is empty, unless it was loaded, and the
    // block values simply carry over.
    PopAll(FModeSettingsStackBlock);
  } else {
    FMode = mmBlock;
    if (timeWritable) SetMaskBit(htHW, sgNext, -1, ss::MeasurementTime, true);
    // Fewer settings are kept for streaming than for block mode: just the five base ones.
    for (TSettingIndex setting : kBase) PushSetting(FModeSettingsStackBlock, -1, htHW, setting);
    PopAll(FModeSettingsStackStream);
  }
  // Done after the pops, so that restored values are held to the maxima of the new mode.
  RecomputeMaxSampleFrequency();
  RecomputeMaxRecordLength();
  const int32_t external = FLimits.nTriggerInputIndexExt1;
  // The limits belong to the mode, so both levels receive them, even though only the next settings
  // were saved and restored above.
  for (TSettingsGroupEx level : {sgCur, sgNext}) {
    const bool block = FMode == mmBlock;
    SetMaskBit(htTR, level, -1, ts::PreSamples, block);
    if (!block) SetStackValue(htTR, level, ts::PreSamples, -1, 0);
    SetStackValue(htTR, level, ts::Kinds, -1,
                  external >= 0 && external < inputs ? FTriggerInputLimits[external].narTriggerKinds[FMode] : 0);
    for (int32_t i = 0; i < channels; ++i)
      SetStackValue(htTR, level, ts::Kinds, i, FChannelLimits[i].narTriggerKinds[FMode]);
    for (int32_t k = 0; k < inputs; ++k) {
      SetStackValue(htTR, level, ts::Kinds, channels + k, FTriggerInputLimits[k].narTriggerKinds[FMode]);
      // An input the new mode does not support gives up its use and the right to write it.
      if (FTriggerInputLimits[k].barAvailable[FMode]) continue;
      SetStackValue(htTR, level, ts::Used, channels + k, 0);
      SetMaskBit(htTR, level, channels + k, ts::Used, false);
    }
    // A hold-off beyond the new maximum is cut to it, and a maximum of 0 makes the setting
    // read-only.
    const int64_t holdOffMax = FLimits.narTriggerHoldOffMax[FMode];
    SetStackValue(htTR, level, ts::HoldOffMax, -1, holdOffMax);
    if (Value(htTR, level, ts::HoldOff, -1) > holdOffMax) SetStackValue(htTR, level, ts::HoldOff, -1, holdOffMax);
    SetMaskBit(htTR, level, -1, ts::HoldOff, holdOffMax > 0);
    // Has to precede the next line, which reads the DelayMax written here.
    ReverifyTriggerTimes(level, FMode);
    SetMaskBit(htTR, level, -1, ts::Delay, Value(htTR, level, ts::DelayMax, -1) > 0);
  }
  // Auto ranging may have been switched off or brought back above, so channels that natively offer
  // it have their write mask announced as changed.
  for (int32_t i = 0; i < channels; ++i)
    if (t.NativeMask(i, htHW, sgNext, true) & SettingBit(ss::AutoRanging))
      t.Changed(i, htHW, sgNext) |= SettingBit(ss::SupportsSet);
}

// ---- Validate ----

void TValidHW::Validate(THWTR kind, TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t value) {
  // The steps depend on their order. Each tests flags that the earlier ones may have raised, so
  // one written setting can run through several: a new mode moves the maxima, these the sample
  // frequency, and that the trigger times. Most steps look at the next settings; the trigger steps
  // at the end cover both levels.
  TSettingsTable& t = *FTable;
  const int32_t channels = t.ChannelCount();
  // Looks at the live flags of the next settings, not at a snapshot, so corrections made by
  // earlier steps count as changes too.
  auto changed = [&t](int32_t i, TSettingIndex s) { return (t.Changed(i, htHW, sgNext) & SettingBit(s)) != 0; };
  const bool instrument = index < 0;
  bool availability = false;
  // Reset for each write, because ValidateChannelHW reads it later to decide whether trigger
  // levels must be rescaled.
  FRangeMovedByAutoRanging = false;
  if (kind == htHW) {
    // A new mode brings back the settings kept for it.
    if (changed(-1, ss::Mode) && LevelMode(sgNext) != FMode) SwitchMode();
    // Channels switched on or off: the automatic resolution, the highest sample frequency and record
    // length, and the measurement time unless frequency and length are both fixed.
    bool enabledChanged = false;
    for (int32_t i = 0; i < channels; ++i) enabledChanged |= changed(i, ss::Enabled);
    if (enabledChanged) {
      // The resolution comes first because it limits both maxima, and the time last because it has
      // to fit within them.
      ReselectAutoResolution();
      RecomputeMaxSampleFrequency();
      RecomputeMaxRecordLength();
      if (Value(htHW, sgNext, ss::FixedBaseSettings, -1) != 3) AdjustMeasurementTime(ss::MeasurementTime);
    }
    // A new resolution mode may choose another resolution, and with it another longest record.
    if (changed(-1, ss::ResolutionMode)) {
      RecomputeMaxSampleFrequency();
      // The longest record depends on the resolution, so it is computed again only if the mode
      // really led to another one.
      const int64_t before = Value(htHW, sgNext, ss::Resolution, -1);
      ReselectAutoResolution();
      if (Value(htHW, sgNext, ss::Resolution, -1) != before) RecomputeMaxRecordLength();
    }
    // A written sample frequency, record length, fixed base or measurement time sets the others.
    const bool direct = instrument && level == sgNext &&
                        (setting == ss::SampleFrequency || setting == ss::DataSize ||
                         setting == ss::FixedBaseSettings || setting == ss::MeasurementTime);
    // Comes after the steps on modes, channels and resolution mode, so the written value is fitted
    // to maxima that are already up to date.
    if (direct) AdjustMeasurementTime(setting);
    // A new sample frequency: the automatic resolution and the trigger times at both levels.
    if (changed(-1, ss::SampleFrequency)) {
      ReselectAutoResolution();
      // The same sample count lasts longer or shorter at another frequency, so the limits of
      // time-out and delay are verified again, each level with its own mode.
      ReverifyTriggerTimes(sgCur, LevelMode(sgCur));
      ReverifyTriggerTimes(sgNext, FMode);
    }
    // A new resolution (a written one ends the automatic choice) limits the sample frequency and the
    // record length anew.
    if (changed(-1, ss::Resolution)) {
      // Only a resolution written by the user ends the automatic choice; one that
      // ReselectAutoResolution picked leaves the mode as it is.
      if (instrument && setting == ss::Resolution)
        SetStackValue(htHW, sgNext, ss::ResolutionMode, -1, kResolutionFixed);
      RecomputeMaxSampleFrequency();
      // The maximum alone is not sufficient: a frequency below it may still be impossible at the
      // new resolution, so the value itself is verified.
      int64_t frequency = Value(htHW, sgNext, ss::SampleFrequency, -1);
      if (VerifySampleFrequency(sgNext, frequency) >= 0)
        SetStackValue(htHW, sgNext, ss::SampleFrequency, -1, frequency);
      RecomputeMaxRecordLength();
    }
    // A stream's record length follows its mode, sample frequency and length.
    if (FMode == mmStream && instrument &&
        (setting == ss::Mode || setting == ss::SampleFrequency || setting == ss::DataSize)) {
      // An earlier frequency is handed over only if the frequency was what was written; after a
      // new mode or length there is none to compare with.
      const std::optional<int64_t> previous = setting == ss::SampleFrequency ? FOldSampleFrequency : std::nullopt;
      SetStackValue(htHW, sgNext, ss::DataSize, -1,
                    StreamDataSize(Value(htHW, sgNext, ss::DataSize, -1), Value(htHW, sgNext, ss::SampleFrequency, -1),
                                   previous, Value(htHW, sgNext, ss::DataSizeMax, -1)));
    }
    // A sample frequency or record length that another setting moved is reconciled with the
    // measurement time as the fixed base settings say.
    const bool frequencyChanged = changed(-1, ss::SampleFrequency), lengthChanged = changed(-1, ss::DataSize);
    // Directly written settings were reconciled above and must not be processed a second time.
    if ((frequencyChanged || lengthChanged) && !direct) {
      const int64_t fixed = Value(htHW, sgNext, ss::FixedBaseSettings, -1);
      if (fixed == 0) {
        AdjustMeasurementTime(ss::MeasurementTime);
      } else if (fixed == 1 || fixed == 2) {
        // If just one of the two moved, it is verified and both become fixed; if both moved, they
        // are simply marked as fixed. Either way the time gives in and is derived again below.
        if (frequencyChanged && !lengthChanged)
          AdjustMeasurementTime(ss::SampleFrequency);
        else if (lengthChanged && !frequencyChanged)
          AdjustMeasurementTime(ss::DataSize);
        else
          SetStackValue(htHW, sgNext, ss::FixedBaseSettings, -1, 3);
        UpdateMeasurementTime(sgNext);
      } else {
        UpdateMeasurementTime(sgNext);
      }
    } else if (direct && setting != ss::MeasurementTime) {
      // AdjustMeasurementTime stored the previous time along with the new frequency or length, so
      // the time is brought in line here.
      UpdateMeasurementTime(sgNext);
    }
    // A new clock source or output chooses its frequency again.
    if (instrument && (setting == ss::ClockSource || setting == ss::ClockOutput)) {
      const TSettingIndex frequency = setting == ss::ClockSource ? ss::ClockSourceFrequency : ss::ClockOutputFrequency;
      // A write at the current level also affects the next settings, and only there does
      // InitClockFrequency choose a value.
      InitClockFrequency(level, frequency);
      if (level != sgNext) InitClockFrequency(sgNext, frequency);
    }
    // A channel's coupling, range and auto ranging.
    if (t.IsChannel(index)) ValidateChannelHW(level, setting, index, value);
    // Which channels the mode, sample frequency, resolution and enabled channels allow.
    if (changed(-1, ss::Mode) || changed(-1, ss::SampleFrequency) || changed(-1, ss::Resolution) || enabledChanged) {
      // Also sets the flag that makes the trigger steps below drop triggers on channels that are
      // gone.
      CheckChannelAvailability();
      availability = true;
    }
  }
  // Triggers on channels no longer available go; a new use or source decides again which can trigger.
  if (kind == htHW && availability) {
    // Removal comes first, so that the update already sees the cleaned selection.
    RemoveUnavailableTriggers();
    UpdateTriggerAvailability();
  } else if (kind == htTR) {
    bool usedChanged = false;
    // Looks for a changed Used on any channel or input, since each of them changes which others
    // can still join.
    for (int32_t i = 0; i < channels + t.TriggerInputCount(); ++i)
      usedChanged |= (t.Changed(i, htTR, sgNext) & SettingBit(ts::Used)) != 0;
    if (usedChanged || (t.Changed(-1, htTR, sgNext) & (SettingBit(ts::SourceOR) | SettingBit(ts::SourceAND))))
      UpdateTriggerAvailability();
  }
  // Every trigger's settings at both levels, then the sources they share.
  for (TSettingsGroupEx l : {sgCur, sgNext}) {
    // All indexes from the instrument's -1 on are settled before ValidateSources, which builds its
    // masks on their kinds.
    for (int32_t i = -1; i < channels + t.TriggerInputCount(); ++i) ValidateTriggerIndex(l, i);
    ValidateSources(l, kind, level, setting, index);
  }
  // The channels' copies of the instrument's settings.
  MirrorToChannels(level);
}

// The steps go from coupling to range to trigger levels, as a new coupling replaces the ranges and
// a new range shifts absolute levels.
void TValidHW::ValidateChannelHW(TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t value) {
  TSettingsTable& t = *FTable;
  TChannelLimits& limits = FChannelLimits[index];
  // A coupling of another unit brings that unit's ranges; the trigger settings kept per coupling
  // are swapped.
  for (TSettingsGroupEx l : {sgCur, sgNext}) {
    if (!(t.Changed(index, htHW, l) & SettingBit(ss::Coupling))) continue;
    const int64_t coupling = Value(htHW, l, ss::Coupling, index);
    const int64_t kind = Value(htTR, sgNext, ts::Kind, index);
    // Saved while the old range is still set, because absolute levels are converted to units with
    // it.
    if (l == sgNext) SaveTriggerMemory(index, FOldCoupling[sgNext], kind);
    const TCouplingUnit unit = CouplingUnitOf(coupling);
    // A coupling of the same unit keeps the ranges and the selected range.
    if (CouplingUnitOf(FOldCoupling[l]) != unit) {
      // A change at the current level also replaces the ranges of the next settings. If l is
      // sgNext itself, the second pass just repeats the same values.
      for (TSettingsGroupEx target : {l, sgNext}) {
        QList<int64_t>& ranges = limits.narRanges[target];
        const qsizetype before = ranges.size();
        ranges = limits.narAllRanges[unit];
        t.Changed(index, htHW, target) |= SettingBit(ss::Range) | SettingBit(ss::Ranges);
        // Written only when the number differs; the step at the end of this method reacts to this
        // flag.
        if (ranges.size() != before) SetStackValue(htHW, target, ss::RangeCount, index, ranges.size());
        // The largest range is the starting point, as the old one means nothing in the new unit.
        // An empty list gives 0.
        SetStackValue(htHW, target, ss::Range, index, ranges.isEmpty() ? 0 : ranges.last());
      }
    }
    // The stored fractions stand for other values under a new coupling, so the levels are
    // announced even if they did not move.
    t.Changed(index, htTR, l) |= SettingBit(ts::Level) | SettingBit(ts::Level2);
    // Follows the range change, because stored units are turned into fractions of the new range.
    if (l == sgNext) RestoreTriggerMemory(index, coupling, kind);
  }
  // Auto ranging moves the range into the channel's bounds.
  if (setting == ss::AutoRanging && level == sgNext && value != 0) {
    TValidChannel* channel = ValidChannel(index);
    const QList<int64_t>& ranges = limits.narRanges[sgNext];
    // An upper bound of 0 means that the channel has no bounds for auto ranging, and the range
    // stays where it is.
    if (channel && channel->AutoRangeMax() > 0 && !ranges.isEmpty()) {
      const int64_t low = RoundToInt64(channel->AutoRangeMin() * kRangeScale);
      const int64_t high = RoundToInt64(channel->AutoRangeMax() * kRangeScale);
      int64_t range = Value(htHW, sgNext, ss::Range, index);
      // Takes the smallest range not below the lower bound: with 0.1, 0.2, 0.5 and 1 V and a bound
      // of 0.3 V that is 0.5 V. If all are smaller, the largest is used.
      if (range < low) {
        const auto at = std::lower_bound(ranges.begin(), ranges.end(), low);
        range = at == ranges.end() ? ranges.last() : *at;
      } else if (range > high) {
        // Takes the largest range not above the upper bound: upper_bound finds the first one
        // beyond it, and the one before is wanted. For a bound of 0.6 V it finds 1 V and steps
        // back to 0.5 V.
        const auto at = std::upper_bound(ranges.begin(), ranges.end(), high);
        range = at == ranges.begin() ? ranges.first() : *(at - 1);
      }
      // The result tells the step on trigger levels that the range moved although no range was
      // written.
      FRangeMovedByAutoRanging = SetStackValue(htHW, sgNext, ss::Range, index, range);
    }
  }
  // A range the user writes ends auto ranging.
  if (setting == ss::Range && !RangeChangeByAutoRanging())
    for (int32_t l = level; l <= sgNext; ++l) SetStackValue(htHW, TSettingsGroupEx(l), ss::AutoRanging, index, 0);
  // Absolute trigger levels keep their value in units.
  if (setting == ss::Range || FRangeMovedByAutoRanging) {
    for (int32_t l = level; l <= sgNext; ++l) {
      const TSettingsGroupEx lv = TSettingsGroupEx(l);
      // FOldRange holds the range before this write. Both ranges must be positive for the quotient
      // below, and equal ranges need no scaling.
      const double oldRange = double(FOldRange[size_t(l)]), newRange = double(Value(htHW, lv, ss::Range, index));
      if (Value(htTR, lv, ts::LevelMode, index) != kLevelAbsolute || !(oldRange > 0) || !(newRange > 0) ||
          oldRange == newRange)
        continue;
      // Resistance ranges start at zero, so the fraction scales from 0. Other ranges are
      // symmetrical around zero, which lies at 0.5, so only the distance from there scales: 0.75
      // of ±2 V is 1 V, and in ±4 V it becomes 0.5 + 0.25 * 2 / 4 = 0.625, again 1 V.
      const bool ohms = CouplingUnitOf(Value(htHW, lv, ss::Coupling, index)) == cuOhm;
      const TSettingMask readable = TSettingMask(Value(htTR, lv, ss::SupportsGet, index));
      for (TSettingIndex s : {ts::Level, ts::Level2}) {
        const double f = SettingToFraction(Value(htTR, lv, s, index));
        const double scaled = ohms ? f * oldRange / newRange : 0.5 + (f - 0.5) * oldRange / newRange;
        // A visible level is limited to the range. A hidden one is stored unclamped, so that a
        // later change back recovers it: 0.75 going from 4 V to 1 V becomes 1.5, and back at 4 V
        // it is 0.75 again, whereas a clamped 1.0 would return as 0.625.
        if (readable & SettingBit(s))
          SetStackValue(htTR, lv, s, index, FractionToSetting(std::clamp(scaled, 0.0, 1.0)));
        else
          t.StoreValue(htTR, lv, s, index, SaturatingRound(scaled * kFractionScale));
      }
    }
  }
  // With fewer than two ranges there is nothing to choose: range and auto ranging are read-only.
  if (t.Changed(index, htHW, sgNext) & SettingBit(ss::RangeCount)) {
    const bool choice = Value(htHW, sgNext, ss::RangeCount, index) >= 2;
    // Auto ranging is switched off along with the right to write it, otherwise it would stay on
    // with no way to end it.
    if (!choice) SetStackValue(htHW, sgNext, ss::AutoRanging, index, 0);
    SetMaskBit(htHW, sgNext, index, ss::Range, choice);
    SetMaskBit(htHW, sgNext, index, ss::AutoRanging, choice);
  }
}

// Without the sample frequency the check is made at one hertz, so a high frequency alone does not
// count against the channel.
bool TValidHW::IsChannelAvailableNow(int32_t channel, bool withSampleFrequency) {
  return IsChannelAvailable(channel, FMode,
                            withSampleFrequency ? Value(htHW, sgNext, ss::SampleFrequency, -1) : kOneHertz,
                            Value(htHW, sgNext, ss::Resolution, -1), EnabledChannelsMask());
}

void TValidHW::CheckChannelAvailability() {
  for (int32_t i = 0; i < FTable->ChannelCount(); ++i) {
    // Asks without the sample frequency: a channel is not switched off merely because the present
    // frequency is too high for it.
    const bool available = IsChannelAvailableNow(i, false);
    SetMaskBit(htHW, sgNext, i, ss::Enabled, available);
    if (!available) SetStackValue(htHW, sgNext, ss::Enabled, i, 0);
  }
}

// Channels carry copies of a few instrument settings. Runs as the last step of Validate, so the
// copies take the corrected values, and covers the levels from the written one up to the next
// settings.
void TValidHW::MirrorToChannels(TSettingsGroupEx level) {
  constexpr TSettingMask kHW = SettingBit(ss::SampleFrequency) | SettingBit(ss::DataSize) | SettingBit(ss::Resolution);
  constexpr TSettingMask kTR = SettingBit(ts::PreSamples) | SettingBit(ts::Resolution) | SettingBit(ts::HoldOff);
  for (int32_t l = level; l <= sgNext; ++l) {
    const TSettingsGroupEx lv = TSettingsGroupEx(l);
    for (THWTR kind : {htHW, htTR}) {
      // Only settings that are both mirrored and flagged as changed are copied; if there are none,
      // the loop ends at once.
      const TSettingMask bits = FTable->Changed(-1, kind, lv) & (kind == htHW ? kHW : kTR);
      for (TSettingIndex s = 0; bits && s < 64; ++s) {
        if (!(bits & SettingBit(s))) continue;
        for (int32_t i = 0; i < FTable->ChannelCount(); ++i) SetStackValue(kind, lv, s, i, Value(kind, lv, s, -1));
      }
    }
  }
}
