// SPDX-License-Identifier: GPL-3.0-or-later
// The valid instrument's construction from its capability description, the initial values and
// masks of its settings table, its interfaces, control settings and cloning.
#include "instruments/valid_hw.h"

#include "instruments/control_default_settings.h"
#include "instruments/control_settings.h"
#include "instruments/settings_masks.h"
#include "instruments/trigger_memory.h"
#include "instruments/valid_channel.h"
#include "instruments/valid_hw_internal.h"
#include "signals/routines/kx_timers.h"

#include <limits>

using namespace valid_hw;

namespace {

// Sent at the first start even where the masks leave them out, per kind (htHW, htTR).
constexpr TSettingMask kSentAtFirstStart[] = {
    SettingBit(ss::SampleFrequency) | SettingBit(ss::DataSize) | SettingBit(ss::Resolution),
    SettingBit(ts::PreSamples) | SettingBit(ts::Resolution) | SettingBit(ts::HoldOff)};

}  // namespace

// The description is passed to the base and also kept as text, because parsing waits for
// BuildFromDescription. The setup is taken by value, so the channel factory can be moved out of
// it.
TValidHW::TValidHW(const QString& description, TValidHWSetup setup)
    : TCustomTriggerHW(description),
      FChannelFactory(std::move(setup.channelFactory)),
      FDescriptionText(description),
      FCanHandleInterval(setup.canHandleInterval),
      FPerformAutoRanging(setup.performAutoRanging) {
  // A null class leaves the class already in FTriggerOutputClass in force.
  if (setup.triggerOutputClass) FTriggerOutputClass = setup.triggerOutputClass;
}

TValidHW::~TValidHW() {
  // The timer goes first because its callback captures this and would call StartTimerElapsed on an
  // object being taken apart. The two aggregated objects follow; each member is nulled before Free
  // runs, so code reached from Free finds null instead of a dying object.
  FStartTimer.reset();
  if (FCurrentControlSettings) std::exchange(FCurrentControlSettings, nullptr)->Free();
  if (FConnectionTest) std::exchange(FConnectionTest, nullptr)->Free();
}

void TValidHW::AfterConstruction() {
  BuildFromDescription();
  TCustomTriggerHW::AfterConstruction();
}

// Builds the instrument in dependency order: the description gives the channel and input counts,
// these size the table, and the instrument's row is filled before the channel rows, which copy its
// sample frequency. Moving a step forward would make it read limits or values that are not there
// yet.
void TValidHW::BuildFromDescription() {
  // The description replaces the instrument's names.
  SetName(QString());
  SetNameShort(QString());
  LoadDescription(FDescriptionText);
  SetName(DescriptionName());
  SetNameShort(DescriptionNameShort());
  // A fresh start state: block mode, no interval, no start pending.
  FInterval = 0;
  FInitState = 0;
  FMode = mmBlock;
  FNewStart = FStartNext = false;
  SetRangeChangeByAutoRanging(false);
  // An instrument that cannot keep an interval itself is started again by a timer.
  if (!FCanHandleInterval) {
    FStartTimer = std::make_unique<TKxTimerOneShot>();
    FStartTimer->SetEnabled(false);
    FStartTimer->SetOnTimer([this] { StartTimerElapsed(); });
  }
  // The settings table, the limits and the start mode of the description, and the instrument's
  // own values.
  const int32_t channels = ChannelCount(), inputs = TriggerInputCount();
  FTable = std::make_unique<TSettingsTable>(channels, inputs);
  // One empty list per channel must exist before InitValues(i), which assigns to its entry by
  // index.
  FChannelTriggerSettings.assign(size_t(channels), {});
  ReadLimits();
  // Replaces the provisional block mode now that the limits are read. InitValues picks record
  // lengths, trigger sources and kinds by FMode, so the mode has to be final before its first
  // call.
  FMode = StartMeasuringMode();
  InitValues(-1);
  // The connection test, where the instrument has one.
  if (FLimits.bHasConnectionTest) {
    // The callbacks lead back into this instrument, which therefore has to outlive the object. The
    // mask callback looks at the lowest bit of its argument alone: 0 gives 0x7, 1 gives 0x4.
    FConnectionTest = NewObject<TConTestIns>(
        OwnUnknown(), [this](TSettingIndex s, int64_t n) { return PutConnectionTest(s, n); },
        [this](TSettingIndex s, int64_t& n) { return GetConnectionTestValue(s, n); },
        [](uint32_t which) -> TSettingMask { return (which & 1) ? 0x4 : 0x7; });
    FConnectionTest->SetCachable(0x17);
    FConnectionTest->OnChanging = [this](TCustomSettings* sender) { ConnectionTestChanging(sender); };
  }
  // The channels, each with its values before its object.
  for (int32_t i = 0; i < channels; ++i) {
    ChannelCreating(i);
    InitValues(i);
    TValidChannel* channel = FChannelFactory ? FChannelFactory(this, i) : NewObject<TValidChannel>(this, i);
    // FChannels holds the owning reference. The raw pointers in FChan get there through
    // RegisterChannel and do not keep a channel alive.
    FChannels.emplace_back(static_cast<IChannel*>(channel));
  }
  // The trigger inputs' values, then their objects with the description's IDs.
  for (int32_t k = 0; k < inputs; ++k) InitValues(channels + k);
  // With 4 channels and 2 inputs, the values just set are in table rows 4 and 5, while the input
  // objects and their limits count from 0.
  CreateTriggerInputs(inputs);
  for (int32_t k = 0; k < inputs; ++k) TriggerInputs()->GetInputObject(k)->SetID(FTriggerInputLimits[k].dwID);
  CreateValidTriggerOutputs();
}

void TValidHW::CreateValidTriggerOutputs() {
  const int32_t count = TriggerOutputCount();
  CreateTriggerOutputs(count);
  // The list is tested on each pass, so the loop also ends quietly when no output list exists.
  for (int32_t k = 0; k < count && TriggerOutputs(); ++k) {
    // Only the placeholder takes the description's ID and events; a driver's output knows its own.
    auto* output = dynamic_cast<TTriggerOutputDummy*>(TriggerOutputs()->GetOutputObject(k));
    if (!output) continue;
    const TTriggerOutputLimits& limits = FTriggerOutputLimits[k];
    output->SetID(limits.dwID);
    // The selected event is the position of the lowest bit in the mask: a mask of 6 (bits 1 and 2)
    // selects event 1. An empty mask has no lowest bit, so the event is then left as it is.
    if (limits.toeTriggerEvents) output->SetEvent(TTriggerOutputEvent(LowestBitNumber(limits.toeTriggerEvents)));
    output->SetEvents(limits.toeTriggerEvents);
  }
}

// Grows the list on demand and fills gaps with null: index 2 in an empty list gives three slots,
// with 0 and 1 null. Code that walks FChan must therefore test each pointer. Negative indexes are
// ignored, and a second registration replaces the first.
void TValidHW::RegisterChannel(int32_t index, TValidChannel* channel) {
  if (index < 0) return;
  if (size_t(index) >= FChan.size()) FChan.resize(size_t(index) + 1, nullptr);
  FChan[size_t(index)] = channel;
}

// ---- the table's initial values ----

int64_t TValidHW::DefaultResolution() const {
  const QList<uint8_t>& resolutions = FLimits.byarResolutions;
  // A default index outside the list falls back to the first resolution; an instrument that lists
  // none gets 12.
  return resolutions.isEmpty() ? 12 : resolutions.value(FLimits.byResolutionIndexDefault, resolutions.first());
}

// Resets one row and fills its current and next levels. Values go straight into the table without
// SetValue, so dependent values are not corrected along the way and each must be written after
// those it is derived from. Row -1 has to be filled before a channel row.
void TValidHW::InitValues(int32_t index) {
  TSettingsTable& t = *FTable;
  t.ResetIndex(index);
  const TScopeLimits& l = FLimits;
  const int32_t channels = ChannelCount();
  const bool instrument = index < 0, channel = t.IsChannel(index), input = index >= channels;
  const TMeasuringMode mode = FMode;
  if (instrument) {
    QList<int64_t> list;
    for (uint8_t r : l.byarResolutions) list.append(r);
    FResolutionLists[sgCur] = FResolutionLists[sgNext] = list;
  }
  // At most one of these two pointers is set, and both are null for the instrument. The code below
  // tells the three kinds of row apart by them.
  TChannelLimits* c = channel ? &FChannelLimits[index] : nullptr;
  const TTriggerInputLimits* in = input ? &FTriggerInputLimits[index - channels] : nullptr;
  const int32_t external = l.nTriggerInputIndexExt1;

  for (TSettingsGroupEx level : {sgCur, sgNext}) {
    auto set = [&](THWTR kind, TSettingIndex s, int64_t v) { t.SetStackValue(kind, level, s, index, v); };
    // The channel count; a channel's couplings and ranges, the instrument's mode.
    set(htHW, kChannelCountSetting, channels);
    if (c) {
      set(htHW, ss::Couplings, c->dwCouplings);
      // The lowest supported coupling is chosen, so a mask of 6 gives 2. Its unit decides which
      // range list applies; the list ascends, so its last entry is the largest range.
      const int64_t coupling = LowestBit(c->dwCouplings);
      set(htHW, ss::Coupling, coupling);
      c->narRanges[level] = c->narAllRanges[CouplingUnitOf(coupling)];
      set(htHW, ss::Range, c->narRanges[level].isEmpty() ? 0 : c->narRanges[level].last());
      set(htHW, ss::RangeCount, c->narRanges[level].size());
      set(htHW, ss::EarthlockThreshold, kDefaultEarthlockThreshold);
    } else if (instrument) {
      set(htHW, ss::Mode, ModeBit(mode));
    }
    // The resolution; the instrument's resolution mode and clocks.
    set(htHW, ss::Resolution, DefaultResolution());
    if (instrument) {
      set(htHW, ss::ResolutionCount, l.byarResolutions.size());
      set(htHW, ss::ResolutionMode,
          (l.nResolutionModes & kResolutionAutoNative) ? kResolutionAutoNative : LowestBit(l.nResolutionModes));
      set(htHW, ss::ClockSource, (l.nClockSources & kClockInternal) ? kClockInternal : LowestBit(l.nClockSources));
      if (l.nClockOutputs) set(htHW, ss::ClockOutput, LowestBit(l.nClockOutputs));
    }
    set(htHW, ss::FixedBaseSettings, 3);
    // A channel follows the instrument's sample frequency; the instrument starts at its highest.
    if (c) {
      set(htHW, ss::SampleFrequency, t.Value(htHW, level, ss::SampleFrequency, -1));
    } else if (instrument) {
      // Asking for the largest possible number makes the verification move it down to the highest
      // frequency the instrument can do.
      int64_t highest = std::numeric_limits<int64_t>::max();
      VerifySampleFrequency(level, highest);
      if (level == sgNext) {
        // A placeholder list with the highest frequency as its single entry; the cleared flag
        // marks it as not valid yet.
        FSampleFrequencies = {highest};
        FSampleFrequenciesValid = false;
      }
      set(htHW, ss::SampleFrequency, mode == mmStream ? std::min(highest, kStreamDefaultFrequency) : highest);
      // Done once, at the next level, and just when the instrument starts in block mode but can
      // also stream. The resolution mode read below was written earlier in this same pass.
      if (level == sgNext && mode == mmBlock && valid_hw::Supports(l, mmStream)) {
        // The stream values of the first switch to stream.
        int64_t stream = std::numeric_limits<int64_t>::max();
        VerifySampleFrequencyEx(stream, mmStream, t.Value(htHW, level, ss::ResolutionMode, -1), DefaultResolution(), 0);
        stream = std::min(stream, kStreamDefaultFrequency);
        // Half a second of samples: a stream value of 10000 times kFrequencyScale gives 5000. The
        // inner maximum keeps the upper bound at 1 or more, since std::clamp needs a lower bound
        // that does not exceed the upper one.
        const int64_t length = std::clamp<int64_t>(RoundToInt64(double(stream) / kFrequencyScale / 2), 1,
                                                   std::max<int64_t>(l.nDataSizeMax[mmStream], 1));
        FModeSettingsStackBlock.append({-1, htHW, ss::DataSize, length});
        FModeSettingsStackBlock.append({-1, htHW, ss::SampleFrequency, stream});
      }
    }
    // The record length, within the mode's maximum.
    if (!input) {
      // A maximum of 2000 gives a record length of 2000, one of 100000 gives 5000. A maximum of 0
      // counts as 1, which keeps the clamp's bounds in order.
      const int64_t max = std::max<int64_t>(l.nDataSizeMax[mode], 1);
      set(htHW, ss::DataSize, std::clamp<int64_t>(5000, 1, max));
      set(htHW, ss::DataSizeMax, max);
    }
    // Comes after the level's sample frequency and record length have been written.
    if (instrument) UpdateMeasurementTime(level);
    // The trigger's resolution, time-out, sources and kinds.
    set(htTR, ts::Resolution, DefaultResolution());
    set(htTR, ts::TimeOut, kDefaultTimeOut);
    set(htTR, ts::Sources, l.narTriggerSources[mode]);
    set(htTR, kTriggerableSources, l.narTriggerSources[mode]);
    // An input or channel uses its own kinds. The instrument borrows those of the external input
    // named by the limits, and has none when that index is outside the list.
    const int64_t kinds = in  ? in->narTriggerKinds[mode]
                          : c ? c->narTriggerKinds[mode]
                              : (external >= 0 && external < FTriggerInputLimits.size()
                                     ? FTriggerInputLimits[external].narTriggerKinds[mode]
                                     : 0);
    set(htTR, ts::Kinds, kinds);
    if (c) set(htTR, ts::LevelMode, (c->nTriggerLevelModes & kLevelAbsolute) ? kLevelAbsolute : kLevelRelative);
    // The first kind, and the default levels, hystereses and condition times.
    if (kinds) set(htTR, ts::Kind, LowestBit(kinds));
    set(htTR, ts::Level, FractionToSetting(0.5));
    set(htTR, ts::Hysteresis, FractionToSetting(0.05));
    set(htTR, ts::Level2, FractionToSetting(0.375));
    set(htTR, ts::Hysteresis2, FractionToSetting(0.05));
    set(htTR, ts::HysteresesSymmetrical, 1);
    set(htTR, ts::ConditionTime, SecondsToTime(1e-3));
    set(htTR, ts::ConditionTime2, SecondsToTime(2e-3));
    // The first kind's conditions.
    if (kinds && (c || in)) {
      // Conditions are stored per kind number: kinds of 12 (bits 2 and 3) start with kind 4, whose
      // conditions are at index 2. Inputs have no such list here and get kConditionNone.
      const int64_t conditions = c ? c->nararTriggerConditions[mode][LowestBitNumber(kinds)] : 0;
      if (c) set(htTR, ts::Conditions, conditions);
      set(htTR, ts::Condition, conditions ? LowestBit(conditions) : kConditionNone);
    }
    // Hold-off and delay.
    set(htTR, ts::HoldOff, -1);
    set(htTR, ts::HoldOffMax, l.narTriggerHoldOffMax[mode]);
    if (instrument) {
      set(htTR, ts::Delay, 0);
      // The same approach as for the highest frequency: the largest number is moved down to the
      // longest delay. It depends on the sample frequency written above.
      int64_t delayMax = std::numeric_limits<int64_t>::max();
      VerifyTriggerDelayEx(delayMax, mode, t.Value(htHW, level, ss::SampleFrequency, -1));
      set(htTR, ts::DelayMax, delayMax);
    }
  }

  // The native read and write masks, narrowed to the chosen trigger kind.
  for (TSettingsGroupEx level : {sgCur, sgNext}) {
    const TSettingsGroup group = TSettingsGroup(level);
    TSettingsMasks hw, tr;
    if (instrument) {
      hw = InstrumentMasks(l, group);
      tr = InstrumentTriggerMasks(l, FTriggerInputLimits, group);
    } else if (c) {
      hw = ChannelMasks(l, *c, group);
      tr = ChannelTriggerMasks(l, *c, group);
    } else {
      tr = TriggerInputTriggerMasks(*in, group);
    }
    // The full masks are stored before the narrowing below, so settings that belong to another
    // trigger kind are not lost from the native masks.
    t.NativeMask(index, htHW, group, false) = hw.read;
    t.NativeMask(index, htHW, group, true) = hw.write;
    t.NativeMask(index, htTR, group, false) = tr.read;
    t.NativeMask(index, htTR, group, true) = tr.write;
    t.SetStackValue(htHW, level, ss::SupportsGet, index, int64_t(hw.read));
    t.SetStackValue(htHW, level, ss::SupportsSet, index, int64_t(hw.write));
    if (instrument) {
      InitClockFrequency(level, ss::ClockSourceFrequency);
      InitClockFrequency(level, ss::ClockOutputFrequency);
    }
    // A channel outside the mode's trigger sources, or an input not available in the mode, cannot
    // be switched on as a trigger. The bit is cleared after the native mask was stored, so it is
    // missing from SupportsSet alone.
    if ((c && !(l.narTriggerSources[mode] & ChannelSourceBit(index))) || (in && !in->barAvailable[mode]))
      tr.write &= ~SettingBit(ts::Used);
    const auto value = [&](TSettingIndex s) { return t.Value(htTR, level, s, index); };
    // Reads the kind and condition chosen in the first pass, which is why the masks need a pass
    // after the values.
    tr = ForChosenKind(tr, value(ts::Kinds), value(ts::Kind), value(ts::Conditions), value(ts::Condition));
    t.SetStackValue(htTR, level, ss::SupportsGet, index, int64_t(tr.read));
    t.SetStackValue(htTR, level, ss::SupportsSet, index, int64_t(tr.write));
  }
  // Uses the block mode's kinds whatever mode the instrument starts in.
  if (c) FChannelTriggerSettings[size_t(index)] = TriggerMemoryPairs(c->dwCouplings, c->narTriggerKinds[mmBlock]);

  // The first start sends every setting; nothing is announced of the initial values.
  for (THWTR kind : {htHW, htTR}) {
    // Runs after the value and mask writes above, so change marks left by them do not survive.
    for (TSettingsGroupEx level : {sgCur, sgNext, sgDevice}) t.Changed(index, kind, level) = 0;
    // The union of readable, writable and forced settings: masks 6 and 2 with a forced 8 give 14.
    // It uses the narrowed masks, so these must already be in the table.
    t.ChangeSet(index, kind, sgNext) = TSettingMask(t.Value(kind, sgNext, ss::SupportsGet, index)) |
                                       TSettingMask(t.Value(kind, sgNext, ss::SupportsSet, index)) |
                                       kSentAtFirstStart[kind];
  }
}

// ---- interfaces ----

bool TValidHW::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IControl::IID) return Provide<IControl>(this, obj);
  // Without a connection test the request is refused here and not passed on to the base.
  if (iid == IInstrumentConnectionTest::IID)
    return FConnectionTest && FConnectionTest->QueryInterface(iid, obj) == S_OK;
  return TCustomTriggerHW::GetOwnInterface(iid, obj);
}

ComPtr<IControlSettings> TValidHW::GetControlSettings() {
  if (!FCurrentControlSettings) return nullptr;
  return ComPtr<IControlSettings>(static_cast<IControlSettings*>(FCurrentControlSettings));
}

ComPtr<IInstrumentConnectionTest> TValidHW::GetConnectionTest() {
  if (!FConnectionTest) return nullptr;
  return ComPtr<IInstrumentConnectionTest>(static_cast<IInstrumentConnectionTest*>(FConnectionTest));
}

ComPtr<IInstrument> TValidHW::Clone() {
  return CloneThroughFactory(GetKind(), ScopeTypeShortName(ScopeType()) + InitINI().GetText());
}

// Answers 0 while there is no table, as between the constructor and BuildFromDescription.
TSettingMask TValidHW::GetNativeSupports(uint32_t selector, int32_t level) {
  return FTable ? FTable->GetNativeSupports(selector, level) : 0;
}

uint64_t TValidHW::EnabledChannelsMask() const {
  uint64_t mask = 0;
  // Channels 0 and 2 enabled give 5. The loop stops at 64 channels because a shift by 64 or more
  // is undefined for this type.
  for (int32_t i = 0; i < std::min(ChannelCount(), 64); ++i)
    if (Value(htHW, sgNext, ss::Enabled, i) != 0) mask |= uint64_t(1) << i;
  return mask;
}

// ---- objects, control settings ----

void TValidHW::CreateObjects() {
  TCustomTriggerHW::CreateObjects();
  // The callbacks call virtual methods, so a descendant's overrides answer for this object too.
  // The destructor frees it.
  FCurrentControlSettings = NewObject<TControlSettings>(
      OwnUnknown(), [this](TSettingIndex s, int64_t n) { return PutControlSetting(s, n); },
      [this](TSettingIndex s, int64_t& n) { return GetControlSetting(s, n); },
      [this](uint32_t which) { return GetControlNativeSupports(which); });
  FCurrentControlSettings->SetCachable(0x3F);
}

void TValidHW::InitObjects() {
  for (TValidChannel* channel : FChan) {
    if (!channel) continue;
    // All bits are set in both masks, so each channel is told that its whole state may have
    // changed, at the current and then the next level.
    channel->NotifySettingsChanged(sgCur, ~TSettingMask(0), ~TSettingMask(0));
    channel->NotifySettingsChanged(sgNext, ~TSettingMask(0), ~TSettingMask(0));
  }
  // The hold spans the buffer count, user count and defaults, and is released before the base's
  // step runs. Each hold needs its matching release.
  FCurrentControlSettings->HoldChanges();
  FCurrentControlSettings->SetBufferCount(5);
  FCurrentControlSettings->SetMaxUserCount(1);
  ApplyControlDefaults(FCurrentControlSettings, ControlDefaults());
  FCurrentControlSettings->ReleaseChanges();
  TCustomTriggerHW::InitObjects();
}

void TValidHW::ConnectEvents() { TCustomTriggerHW::ConnectEvents(); }

HRESULT TValidHW::GetControlSetting(TSettingIndex setting, int64_t& value) {
  if (Destroying()) {
    // The value is set on failure as well, so a caller that ignores the result does not read an
    // uninitialised number.
    value = 0;
    return E_ACCESSDENIED;
  }
  switch (setting) {
    // 0x77 has bits 0, 1, 2, 4, 5 and 6 set, exactly the settings answered here; setting 3 falls
    // to the default. A newly handled setting needs its bit here and in GetControlNativeSupports.
    case 0: value = 0x77; return S_OK;
    // 0x44 has bits 2 and 6 set, the interval and the initialize state, which are the two settings
    // PutControlSetting accepts.
    case 1: value = 0x44; return S_OK;
    case 2: value = FInterval; return S_OK;
    case 4:
    case 5: value = 1; return S_OK;
    case 6: value = FInitState; return S_OK;
    default: value = 0; return E_NOTIMPL;
  }
}

HRESULT TValidHW::PutControlSetting(TSettingIndex setting, int64_t value) {
  if (Destroying()) return E_ACCESSDENIED;
  if (setting == control_setting::Interval) {
    // Zero is accepted and means no interval. A new interval is stored and announced here without
    // starting or stopping a measurement.
    if (value < 0) return E_INVALIDARG;
    FInterval = value;
    FCurrentControlSettings->Changed(SettingBit(control_setting::Interval));
    return S_OK;
  }
  if (setting != control_setting::Initialize) return E_NOTIMPL;
  if (value != 0 && value != 1) return E_INVALIDARG;
  // Writing the present state again succeeds without announcing anything.
  if (value == FInitState) return S_OK;
  // Stored before the notifications, so a listener that reads back during one of them already
  // finds the new state.
  FInitState = value;
  // Every settings object now reports another write mask.
  const TSettingMask writeMask = SettingBit(ss::SupportsSet);
  CurrentSettings()->Changed(writeMask);
  if (Trigger()) {
    Trigger()->Changed(sgCur, writeMask);
    Trigger()->Changed(sgNext, writeMask);
  }
  for (TValidChannel* channel : FChan) {
    if (!channel) continue;
    channel->CurrentSettings()->Changed(writeMask);
    channel->NextSettings()->Changed(writeMask);
    // A channel may have no trigger object, just as a slot in FChan may be empty.
    if (channel->Trigger()) {
      channel->Trigger()->Changed(sgCur, writeMask);
      channel->Trigger()->Changed(sgNext, writeMask);
    }
  }
  // The control settings announce the new state last, after the objects whose write masks depend
  // on it.
  FCurrentControlSettings->Changed(SettingBit(control_setting::Initialize));
  return S_OK;
}
