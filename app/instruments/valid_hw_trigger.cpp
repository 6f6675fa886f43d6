// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger corrections of the valid instrument (the last two Validate steps):
// trigger availability, kinds and their settings, window levels, hystereses, conditions,
// sources and Used, and the trigger memory per coupling group and trigger-kind group.
#include "instruments/valid_hw.h"

#include "instruments/setting_rules.h"
#include "instruments/settings_masks.h"
#include "instruments/trigger_memory.h"
#include "instruments/trigger_texts.h"
#include "instruments/valid_hw_internal.h"

#include <cmath>

using namespace valid_hw;

namespace {
// The external and generator sources: the bits above the channels.
constexpr int64_t kNonChannelSources = int64_t(0xFE00000000000000ull);
// Levels and hystereses are stored as fractions of full scale, so a new kind clamps the writable
// ones to 0..kFractionOne in ValidateTriggerIndex.
constexpr TSettingMask kLevelSettings =
    SettingBit(ts::Level) | SettingBit(ts::Hysteresis) | SettingBit(ts::Level2) | SettingBit(ts::Hysteresis2);
// What an instrument's trigger may write as soon as it has a source.
constexpr TSettingMask kAlwaysWritableWithSources =
    SettingBit(ts::TimeOut) | SettingBit(ts::SourceOR) | SettingBit(ts::ForceTrigger);
}  // namespace

// The result is 0 for an index that is neither a channel nor a described trigger input, the
// instrument's -1 included. Callers build on that: clearing with ~0 changes no mask, and a test
// against 0 is false. With four channels, index 5 is trigger input 1.
int64_t TValidHW::SourceBitOf(int32_t index) const {
  if (FTable->IsChannel(index)) return ChannelSourceBit(index);
  const int32_t input = index - FTable->ChannelCount();
  return input >= 0 && input < FTriggerInputLimits.size() ? TriggerInputIDToSource(FTriggerInputLimits[input].dwID) : 0;
}

// With withSources the question is whether the index can trigger next to the sources already
// selected in SourceOR and SourceAND. Without it 0 is passed, so the answer does not depend on the
// present selection.
bool TValidHW::IsTriggerAvailableNow(int32_t index, bool withSources) {
  const int64_t sources =
      withSources ? Value(htTR, sgNext, ts::SourceOR, -1) | Value(htTR, sgNext, ts::SourceAND, -1) : 0;
  return IsChannelTriggerAvailable(index, FMode, Value(htHW, sgNext, ss::SampleFrequency, -1),
                                   Value(htHW, sgNext, ss::Resolution, -1), EnabledChannelsMask(), sources);
}

// Works on the next settings alone. Validate calls it directly before UpdateTriggerAvailability,
// which reads SourceOR and SourceAND; a dead channel still selected there would influence the
// answer for the others.
void TValidHW::RemoveUnavailableTriggers() {
  const int32_t count = FTable->ChannelCount() + FTable->TriggerInputCount();
  for (int32_t i = 0; i < count; ++i) {
    // The selection is being cleaned up here and must not take part in the decision, hence false.
    if (IsTriggerAvailableNow(i, false)) continue;
    SetMaskBit(htTR, sgNext, i, ts::Used, false);
    SetStackValue(htTR, sgNext, ts::Used, i, 0);
    SetStackValue(htTR, sgNext, kTriggerAvailable, i, 0);
    const int64_t bit = SourceBitOf(i);
    // An index without a source bit has bit 0, so ~bit is all ones and the four masks keep their
    // value.
    for (TSettingIndex s : {ts::SourceOR, ts::SourceAND, ts::Sources, kTriggerableSources})
      SetStackValue(htTR, sgNext, s, -1, Value(htTR, sgNext, s, -1) & ~bit);
  }
}

// Builds two masks in one pass. Sources holds what can trigger together with the present
// selection, kTriggerableSources what could trigger if nothing were selected. Both are computed
// from the next settings but written to both levels, so the current level offers the same sources.
void TValidHW::UpdateTriggerAvailability() {
  const int32_t channels = FTable->ChannelCount(), count = channels + FTable->TriggerInputCount();
  const int64_t modeSources = FLimits.narTriggerSources[FMode];
  // Without trigger inputs in the table the loop below meets channels only, so the bits above them
  // are taken straight from the limits of the mode. With inputs the start is 0 and each input
  // contributes its own bit when it is available.
  int64_t sources = FTable->TriggerInputCount() == 0 ? modeSources & kNonChannelSources : 0;
  int64_t triggerable = sources;
  for (int32_t i = 0; i < count; ++i) {
    const int64_t bit = SourceBitOf(i);
    // A channel must be listed among the mode's sources. An input passes here unconditionally and
    // is decided by IsTriggerAvailableNow alone.
    const bool source = i >= channels || (modeSources & bit);
    const bool withSources = source && IsTriggerAvailableNow(i, true);
    const bool available = source && IsTriggerAvailableNow(i, false);
    for (TSettingsGroupEx level : {sgCur, sgNext}) {
      SetMaskBit(htTR, level, i, ts::Used, withSources);
      SetStackValue(htTR, level, kTriggerAvailable, i, available ? 1 : 0);
    }
    // Used is cleared in the next settings only; the current level loses the right to write Used
    // but keeps its value.
    if (!withSources) SetStackValue(htTR, sgNext, ts::Used, i, 0);
    if (withSources) sources |= bit;
    if (available) triggerable |= bit;
  }
  // ValidateSources runs later in the same Validate and recomputes the write masks when Sources is
  // flagged as changed.
  for (TSettingsGroupEx level : {sgCur, sgNext}) {
    SetStackValue(htTR, level, ts::Sources, -1, sources);
    SetStackValue(htTR, level, kTriggerableSources, -1, triggerable);
  }
}

// Exchanges just the kind-dependent bits of the read and write masks and leaves the others alone.
// Kind 0 uses no settings, so all kind-dependent bits go. A kind is a single bit: kind 4 is looked
// up as number 2.
void TValidHW::ApplyKindMasks(TSettingsGroupEx level, int32_t index) {
  const int64_t kind = Value(htTR, level, ts::Kind, index);
  const TSettingMask used = kind ? KindSettings(LowestBitNumber(uint64_t(kind))) : 0;
  const TSettingsGroup group = TSettingsGroup(level & 1);
  for (TSettingIndex mask : {ss::SupportsGet, ss::SupportsSet}) {
    // The native mask is the upper bound: a setting the kind uses stays closed when the table does
    // not natively offer it for this index. The last argument selects the write mask instead of
    // the read mask.
    const TSettingMask native = FTable->NativeMask(index, htTR, group, mask == ss::SupportsSet);
    const TSettingMask current = TSettingMask(Value(htTR, level, mask, index));
    SetStackValue(htTR, level, mask, index,
                  int64_t((current & ~kKindDependentSettings) | (used & native & kKindDependentSettings)));
  }
}

// One offered condition makes Condition readable, and it takes at least two to make it writable.
// Afterwards the value is one offered condition, or kConditionNone when none is offered.
void TValidHW::ApplyConditionMasks(TSettingsGroupEx level, int32_t index) {
  const int64_t conditions = Value(htTR, level, ts::Conditions, index);
  const TSettingsGroup group = TSettingsGroup(level & 1);
  const TSettingMask bit = SettingBit(ts::Condition);
  TSettingMask read = TSettingMask(Value(htTR, level, ss::SupportsGet, index));
  // The && binds tighter than the ?:, so the bit is set when conditions exist and the native read
  // mask has it, and is removed in any other case.
  read = conditions && (FTable->NativeMask(index, htTR, group, false) & bit) ? read | bit : read & ~bit;
  SetStackValue(htTR, level, ss::SupportsGet, index, int64_t(read));
  // No native check is needed here because SetMaskBit makes it for the write mask.
  SetMaskBit(htTR, level, index, ts::Condition, SeveralBits(conditions));
  const int64_t condition = Value(htTR, level, ts::Condition, index);
  // Catches a condition that is no longer offered as well as a value with several bits or none.
  // With conditions 6 and condition 1 the overlap is 0, so the condition becomes 2, the lowest bit
  // of 6.
  if (!(condition & conditions) || !OneBit(condition))
    SetStackValue(htTR, level, ts::Condition, index, conditions ? LowestBit(conditions) : kConditionNone);
}

// The steps run from cause to effect: kinds, kind, conditions, condition, condition times. A
// correction made in one step can raise the flag that a later step tests, so their order matters.
// Index -1, the instrument's own trigger, is neither channel nor input and gets the kinds step
// only.
void TValidHW::ValidateTriggerIndex(TSettingsGroupEx level, int32_t index) {
  TSettingsTable& t = *FTable;
  // Reads the flags at each call instead of keeping a copy, so that changes made further up in
  // this method are seen further down.
  auto changed = [&](TSettingIndex s) { return (t.Changed(index, htTR, level) & SettingBit(s)) != 0; };
  auto value = [&](TSettingIndex s) { return Value(htTR, level, s, index); };
  auto set = [&](TSettingIndex s, int64_t v) { SetStackValue(htTR, level, s, index, v); };
  const bool channel = t.IsChannel(index), input = index >= t.ChannelCount();
  // FMode already follows the next settings at this point, because Validate calls SwitchMode
  // before it comes here. The other level asks for its own mode.
  const TMeasuringMode mode = level == sgNext ? FMode : LevelMode(level);
  // The kinds offered: the kind is writable when there is a choice, and stays one of them.
  if (changed(ts::Kinds)) {
    // With kinds 12 and kind 1 nothing overlaps, so the kind becomes 4, the lowest offered. When
    // no kinds are offered, the kind keeps its value and merely stops being writable.
    const int64_t kinds = value(ts::Kinds);
    SetMaskBit(htTR, level, index, ts::Kind, SeveralBits(kinds));
    if (kinds && !(value(ts::Kind) & kinds)) set(ts::Kind, LowestBit(kinds));
  }
  // Window levels drag each other.
  if (channel && (value(ts::Kind) & kWindowLikeKinds) && (changed(ts::Level) || changed(ts::Level2))) {
    int64_t level1 = value(ts::Level), level2 = value(ts::Level2);
    // The two flags tell which level was moved; the corrected pair comes back in the same
    // variables.
    DragWindowLevels(level1, level2, changed(ts::Level), changed(ts::Level2));
    set(ts::Level, level1);
    set(ts::Level2, level2);
  }
  // Symmetrical hystereses.
  if (channel && value(ts::HysteresesSymmetrical) != 0) {
    // The first hysteresis wins when both were changed, and it is also the one copied when
    // symmetry is switched on.
    if (changed(ts::Hysteresis) || changed(ts::HysteresesSymmetrical))
      set(ts::Hysteresis2, value(ts::Hysteresis));
    else if (changed(ts::Hysteresis2))
      set(ts::Hysteresis, value(ts::Hysteresis2));
  }
  // A new kind: its trigger settings kept per coupling and kind, its masks, levels and conditions.
  if (changed(ts::Kind) && (channel || input)) {
    // For an external input only the masks change below; the trigger memory, level and condition
    // steps are for channels.
    const int64_t kind = value(ts::Kind);
    const int64_t coupling = channel ? Value(htHW, sgNext, ss::Coupling, index) : 0;
    // The save must come before ApplyKindMasks. SaveTriggerMemory stores just those settings that
    // the write mask allows, and at this moment the mask still belongs to the old kind.
    if (level == sgNext && channel) SaveTriggerMemory(index, coupling, FOldTriggerKind[sgNext]);
    ApplyKindMasks(level, index);
    // The restore needs the new kind's write mask for the same reason, so it follows
    // ApplyKindMasks.
    if (level == sgNext && channel) RestoreTriggerMemory(index, coupling, kind);
    if (channel) {
      set(ts::Hysteresis, std::abs(value(ts::Hysteresis)));
      if (kind & kSecondHysteresisKinds) set(ts::Hysteresis2, std::abs(value(ts::Hysteresis2)));
      // In window-like kinds Level is the upper bound and Level2 the lower one; a crossed pair is
      // closed by lowering Level2.
      if ((kind & kWindowLikeKinds) && value(ts::Level2) > value(ts::Level)) set(ts::Level2, value(ts::Level));
      // Settings the new kind does not write are left unclamped. ValidateChannelHW may have stored
      // a hidden level beyond the range on purpose to be able to scale it back.
      const TSettingMask writable = TSettingMask(value(ss::SupportsSet)) & kLevelSettings;
      for (TSettingIndex s : {ts::Level, ts::Hysteresis, ts::Level2, ts::Hysteresis2})
        if (writable & SettingBit(s)) set(s, std::clamp<int64_t>(value(s), 0, kFractionOne));
      set(ts::Conditions,
          kind ? FChannelLimits[index].nararTriggerConditions[mode][LowestBitNumber(uint64_t(kind))] : 0);
    }
  }
  // Conditions: the masks of the condition times, and the second time never below the first.
  if (!channel) return;
  // SwitchMode sets the condition to kConditionNone for streaming and brings back an older one on
  // the return to block mode. That one is checked against the offered conditions even if
  // Conditions itself did not change.
  const bool toBlock = (t.Changed(-1, htHW, level) & SettingBit(ss::Mode)) && mode == mmBlock;
  if (changed(ts::Conditions) || toBlock) ApplyConditionMasks(level, index);
  if (changed(ts::Condition)) {
    // The overlap with each group turns into a bool: any timed condition opens the first time, any
    // window condition the second.
    const int64_t condition = value(ts::Condition);
    SetMaskBit(htTR, level, index, ts::ConditionTime, condition & kTimedConditions);
    SetMaskBit(htTR, level, index, ts::ConditionTime2, condition & kWindowConditions);
  }
  // The time that was moved wins. If the first time is raised to 300 while the second is 200, the
  // second becomes 300; if the second is lowered to 200 under a first of 300, the first becomes
  // 200.
  if ((changed(ts::Condition) || changed(ts::ConditionTime)) && (value(ts::Condition) & kWindowConditions)) {
    if (value(ts::ConditionTime2) < value(ts::ConditionTime)) set(ts::ConditionTime2, value(ts::ConditionTime));
  } else if (changed(ts::ConditionTime2) && value(ts::ConditionTime2) < value(ts::ConditionTime)) {
    set(ts::ConditionTime, value(ts::ConditionTime2));
  }
}

// Validate calls this once per level after ValidateTriggerIndex has been through all indexes,
// since the write masks below are built on the kinds settled there. The arguments kind,
// writtenLevel, setting and index describe the original write and matter only to the last two
// steps.
void TValidHW::ValidateSources(TSettingsGroupEx level, THWTR kind, TSettingsGroupEx writtenLevel, TSettingIndex setting,
                               int32_t index) {
  TSettingsTable& t = *FTable;
  const int32_t count = t.ChannelCount() + t.TriggerInputCount();
  const TSettingsGroup group = TSettingsGroup(level & 1);
  const TMeasuringMode mode = level == sgNext ? FMode : LevelMode(level);
  // The instrument and the external input share their kind.
  const int32_t external = FLimits.nTriggerInputIndexExt1 >= 0 ? t.ChannelCount() + FLimits.nTriggerInputIndexExt1 : -2;
  // Without an external input the index is -2, because -1 would address the instrument itself.
  if (t.Contains(external)) {
    const int64_t own = Value(htTR, level, ts::Kind, -1), input = Value(htTR, level, ts::Kind, external);
    if (own != input) {
      // When both kinds were changed, the instrument's kind prevails. When they differ and neither
      // is flagged, both stay as they are.
      if (t.Changed(-1, htTR, level) & SettingBit(ts::Kind))
        SetStackValue(htTR, level, ts::Kind, external, own);
      else if (t.Changed(external, htTR, level) & SettingBit(ts::Kind))
        SetStackValue(htTR, level, ts::Kind, -1, input);
    }
  }
  // Sources: what the instrument's trigger and each source may write.
  if (t.Changed(-1, htTR, level) & SettingBit(ts::Sources)) {
    // Sources that are gone leave the selection first. This can flag SourceOR or SourceAND as
    // changed, and the step on Used further down then updates the individual triggers.
    const int64_t sources = Value(htTR, level, ts::Sources, -1);
    SetStackValue(htTR, level, ts::SourceOR, -1, Value(htTR, level, ts::SourceOR, -1) & sources);
    SetStackValue(htTR, level, ts::SourceAND, -1, Value(htTR, level, ts::SourceAND, -1) & sources);
    if (sources) {
      TSettingMask mask = TSettingMask(Value(htTR, level, ss::SupportsSet, -1)) | kAlwaysWritableWithSources;
      // AND needs at least two sources to combine, so with a single one no right to write it is
      // added.
      if (SeveralBits(sources)) mask |= SettingBit(ts::SourceAND);
      if (mode == mmBlock) mask |= SettingBit(ts::PreSamples);
      if (FLimits.barHasTriggerHoldOff[mode]) mask |= SettingBit(ts::HoldOff);
      if (FLimits.narTriggerDelaySampleCountMax[mode] > 0) mask |= SettingBit(ts::Delay);
      // Whatever was added above is cut back to what the table natively lets the instrument write.
      SetStackValue(htTR, level, ss::SupportsSet, -1, int64_t(mask & t.NativeMask(-1, htTR, group, true)));
      for (int32_t i = 0; i < count; ++i) {
        TSettingMask m = TSettingMask(Value(htTR, level, ss::SupportsSet, i));
        const int64_t kindValue = Value(htTR, level, ts::Kind, i);
        if (kindValue) m |= KindSettings(LowestBitNumber(uint64_t(kindValue)));
        // The level mode is a choice only if both low bits are set: modes 3 opens it, modes 1 or 2
        // does not.
        if (t.IsChannel(i) && (FChannelLimits[i].nTriggerLevelModes & 3) == 3) m |= SettingBit(ts::LevelMode);
        // An index without a source bit fails this test, so its Used becomes read-only.
        m = (sources & SourceBitOf(i)) ? m | SettingBit(ts::Used) : m & ~SettingBit(ts::Used);
        SetStackValue(htTR, level, ss::SupportsSet, i, int64_t(m & t.NativeMask(i, htTR, group, true)));
      }
    } else {
      // With no source left nothing can trigger, so the instrument and all its channels and inputs
      // become read-only. The loop starts at -1 to include the instrument.
      for (int32_t i = -1; i < count; ++i) SetStackValue(htTR, level, ss::SupportsSet, i, 0);
    }
  }
  // Used follows the sources, or the sources follow a written Used.
  if (t.Changed(-1, htTR, level) & (SettingBit(ts::SourceOR) | SettingBit(ts::SourceAND))) {
    // This branch is tested first, so when sources and Used are both touched in one Validate, the
    // sources decide and Used is derived from them.
    const int64_t either = Value(htTR, level, ts::SourceOR, -1) | Value(htTR, level, ts::SourceAND, -1);
    for (int32_t i = 0; i < count; ++i)
      if (const int64_t bit = SourceBitOf(i)) SetStackValue(htTR, level, ts::Used, i, (either & bit) ? 1 : 0);
  } else if (kind == htTR && setting == ts::Used && index >= 0 && level >= writtenLevel && SourceBitOf(index)) {
    // A write reaches the level it was made at and those above it. The non-zero source bit in the
    // condition is required for LowestBitNumber to have a bit to find.
    int64_t sourceOR = Value(htTR, level, ts::SourceOR, -1), sourceAND = Value(htTR, level, ts::SourceAND, -1);
    ApplyUsed(sourceOR, sourceAND, LowestBitNumber(uint64_t(SourceBitOf(index))),
              Value(htTR, level, ts::Used, index) != 0);
    SetStackValue(htTR, level, ts::SourceOR, -1, sourceOR);
    SetStackValue(htTR, level, ts::SourceAND, -1, sourceAND);
    // Which sources can still join depends on the selection just changed. The update reads the
    // next settings and writes both levels itself, so one call at sgNext is enough.
    if (level == sgNext) UpdateTriggerAvailability();
  }
  // Another level mode announces the levels anew: they read differently.
  if (kind == htTR && setting == ts::LevelMode && t.IsChannel(index) && level >= writtenLevel)
    t.Changed(index, htTR, level) |= SettingBit(ts::Level) | SettingBit(ts::Level2);
}

// ---- trigger memory ----

double TValidHW::RangeVolts(TSettingsGroupEx level, int32_t channel) const {
  return double(Value(htHW, level, ss::Range, channel)) / kRangeScale;
}

// Returns a pointer into FChannelTriggerSettings, not a copy, so callers write straight into the
// kept record. It is null when the channel is out of range or no record matches; saving and
// restoring then do nothing. Couplings and kinds are compared by group, so members of one group
// share a record.
TChannelTriggerSettingsRec* TValidHW::TriggerMemory(int32_t channel, int64_t coupling, int64_t kind) {
  if (channel < 0 || size_t(channel) >= FChannelTriggerSettings.size()) return nullptr;
  const int64_t couplings = CouplingGroupOf(coupling), kinds = KindGroupOf(kind);
  for (TChannelTriggerSettingsRec& record : FChannelTriggerSettings[size_t(channel)])
    if (record.nCouplings == couplings && record.nKinds == kinds) return &record;
  return nullptr;
}

// Keeps the next settings of one channel. Absolute levels are converted to units, so they survive
// a change of range; relative levels stay fractions of the range.
void TValidHW::SaveTriggerMemory(int32_t channel, int64_t coupling, int64_t kind) {
  TChannelTriggerSettingsRec* record = TriggerMemory(channel, coupling, kind);
  if (!record) return;
  const double range = RangeVolts(sgNext, channel);
  // Settings that are not writable are skipped below, so the record needs sensible values in those
  // fields before its first partial save.
  if (!record->bInitialized) InitTriggerMemory(*record, range);
  auto value = [&](TSettingIndex s) { return Value(htTR, sgNext, s, channel); };
  // The mask must be the one of the kind being saved, which is why callers save before they change
  // it.
  const TSettingMask writable = TSettingMask(value(ss::SupportsSet));
  auto has = [writable](TSettingIndex s) { return (writable & SettingBit(s)) != 0; };
  const TCouplingUnit unit = CouplingUnitOf(coupling);
  const bool absolute = value(ts::LevelMode) == kLevelAbsolute;
  auto level = [&](TSettingIndex s) {
    const double f = SettingToFraction(value(s));
    return absolute ? LevelToUnits(f, range, unit) : f;
  };
  // Stored as a bit number, not a mask: level mode 2 is kept as 1, and RestoreTriggerMemory shifts
  // it back.
  if (has(ts::LevelMode)) record->byLevelMode = uint8_t(LowestBitNumber(uint64_t(value(ts::LevelMode))));
  if (has(ts::Level)) record->dLevel1 = level(ts::Level);
  if (has(ts::Level2)) record->dLevel2 = level(ts::Level2);
  // Hystereses are kept as fractions even when the levels are absolute.
  if (has(ts::Hysteresis)) record->dHysteresis1 = SettingToFraction(value(ts::Hysteresis));
  if (has(ts::Hysteresis2)) record->dHysteresis2 = SettingToFraction(value(ts::Hysteresis2));
  if (has(ts::HysteresesSymmetrical)) record->bHysteresisSymmetrical = value(ts::HysteresesSymmetrical) != 0;
  if (has(ts::Condition)) record->byCondition = uint8_t(LowestBitNumber(uint64_t(value(ts::Condition))));
  if (has(ts::ConditionTime)) record->dConditionTime1 = double(value(ts::ConditionTime)) / kTimeScale;
  if (has(ts::ConditionTime2)) record->dConditionTime2 = double(value(ts::ConditionTime2)) / kTimeScale;
}

// The reverse of SaveTriggerMemory, in a fixed order: first the level mode, which says how the
// stored levels are to be read, then the range they are converted with, then the levels.
void TValidHW::RestoreTriggerMemory(int32_t channel, int64_t coupling, int64_t kind) {
  TChannelTriggerSettingsRec* record = TriggerMemory(channel, coupling, kind);
  if (!record) return;
  if (!record->bInitialized) InitTriggerMemory(*record, RangeVolts(sgNext, channel));
  auto set = [&](TSettingIndex s, int64_t v) { SetStackValue(htTR, sgNext, s, channel, v); };
  const TSettingMask writable = TSettingMask(Value(htTR, sgNext, ss::SupportsSet, channel));
  auto has = [writable](TSettingIndex s) { return (writable & SettingBit(s)) != 0; };
  // The & 1 limits the shift to the two level modes 1 and 2, whatever the record holds.
  const int64_t levelMode = int64_t(1) << (record->byLevelMode & 1);
  if (has(ts::LevelMode) && (FChannelLimits[channel].nTriggerLevelModes & levelMode)) set(ts::LevelMode, levelMode);
  // Read back instead of taken from the record, because the stored mode may have been refused just
  // above.
  const bool absolute = Value(htTR, sgNext, ts::LevelMode, channel) == kLevelAbsolute;
  const TCouplingUnit unit = CouplingUnitOf(coupling);
  // Without auto ranging the chosen range stays, and a level outside it is clamped further down.
  if (absolute && Value(htHW, sgNext, ss::AutoRanging, channel) != 0) {
    // A level near or beyond the range's end takes a larger range first.
    const double extreme = std::max(std::abs(record->dLevel1), std::abs(record->dLevel2));
    const QList<int64_t>& ranges = FChannelLimits[channel].narRanges[sgNext];
    // Takes the first range that holds the larger level within 95 %, so the list has to ascend. At
    // 1 V with a stored level of 0.97 V, 0.97 exceeds 0.95 and the 2 V range is chosen, as 1.9
    // covers it. If none is large enough, the last one is used.
    if (extreme > 0.95 * RangeVolts(sgNext, channel) && !ranges.isEmpty()) {
      int64_t range = ranges.last();
      for (int64_t r : ranges)
        if (double(r) / kRangeScale * 0.95 >= extreme) {
          range = r;
          break;
        }
      // The range is only ever raised here, never lowered.
      if (range > Value(htHW, sgNext, ss::Range, channel)) SetStackValue(htHW, sgNext, ss::Range, channel, range);
    }
  }
  // Has to be read after the step above, which may have changed the range.
  const double range = RangeVolts(sgNext, channel);
  // A zero range would make the conversion meaningless, so the stored number is then used as it
  // is. A result that is not finite becomes 0.5, the middle, and everything is limited to 0..1.
  auto level = [&](double stored) {
    const double f = absolute && range > 0 ? UnitsToLevel(stored, range, unit) : stored;
    return FractionToSetting(std::clamp(std::isfinite(f) ? f : 0.5, 0.0, 1.0));
  };
  if (has(ts::Level)) set(ts::Level, level(record->dLevel1));
  if (has(ts::Level2)) set(ts::Level2, level(record->dLevel2));
  if (has(ts::Hysteresis)) set(ts::Hysteresis, FractionToSetting(std::clamp(record->dHysteresis1, 0.0, 1.0)));
  if (has(ts::Hysteresis2)) set(ts::Hysteresis2, FractionToSetting(std::clamp(record->dHysteresis2, 0.0, 1.0)));
  if (has(ts::HysteresesSymmetrical)) set(ts::HysteresesSymmetrical, record->bHysteresisSymmetrical ? 1 : 0);
  if (has(ts::Condition)) {
    // The & 7 keeps the shift within 0..7. A condition that is not in the channel's present
    // Conditions is passed over and the existing one remains.
    const int64_t condition = int64_t(1) << (record->byCondition & 7);
    if (condition & Value(htTR, sgNext, ts::Conditions, channel)) set(ts::Condition, condition);
  }
  if (has(ts::ConditionTime)) set(ts::ConditionTime, SaturatingRound(record->dConditionTime1 * kTimeScale));
  if (has(ts::ConditionTime2)) set(ts::ConditionTime2, SaturatingRound(record->dConditionTime2 * kTimeScale));
}
