/*
 * Stores the settings of the instrument, channels and trigger inputs at the current, next and
 * device levels, and tracks which changes each level still has to pass on. SetStackValue marks a
 * new value as changed, CollectChanges adds those marks to the change sets, and CopyLevel moves
 * the settings in a change set to another level. Because CopyLevel looks at change sets only,
 * writes have to be collected before PrepareStart can send them to the device level.
 */
#include "instruments/settings_table.h"

#include "instruments/setting_mask_bits.h"
#include "instruments/trigger_settings.h"

namespace ss = scope_setting;
namespace ts = trigger_setting;

namespace {

// Settings whose change never travels: the masks, and the measurement count and its change.
constexpr TSettingMask kNeverTravels[2] = {kMasks | kCountSettings, kMasks};
// Settings that are not copied between the current and next levels: the masks and the read-only
// list entries (ranges, sample frequencies, resolutions).
constexpr TSettingMask kNotCopied[2] = {kMasks | SettingBits({ss::Ranges, ss::SampleFrequencies, ss::Resolutions}),
                                        kMasks};
// What a channel that is not enabled still sends: sample frequency, record length, resolution
// and Earthlock; an input or channel that is not used: pre-samples, resolution, hold-off, kinds.
constexpr TSettingMask kSentWhenIdle[2] = {
    SettingBits({ss::SampleFrequency, ss::DataSize, ss::Resolution, ss::EarthlockEnabled, ss::EarthlockThreshold}),
    SettingBits({ts::PreSamples, ts::Resolution, ts::HoldOff, ts::Kinds})};
// The setting that decides whether an index takes part, by kind: enabled for hardware settings,
// used for trigger settings.
constexpr TSettingIndex kParticipation[2] = {ss::Enabled, ts::Used};

constexpr THWTR kKinds[] = {htHW, htTR};

}  // namespace

TSettingsTable::TSettingsTable(int32_t channelCount, int32_t triggerInputCount)
    : FChannelCount(channelCount),
      FTriggerInputCount(triggerInputCount),
      FEntries(size_t(channelCount + triggerInputCount + 1)) {
  // Index -1 is the instrument itself, followed by the channels and then the trigger inputs; hence
  // the extra entry.
  for (int32_t index = -1; index < channelCount + triggerInputCount; ++index) ResetIndex(index);
}

bool TSettingsTable::SetStackValue(THWTR kind, TSettingsGroupEx level, TSettingIndex setting, int32_t index,
                                   int64_t value) {
  int64_t& stored = Entry(index).values[kind][level][setting];
  if (stored == value) return false;
  stored = value;
  Changed(index, kind, level) |= SettingBit(setting);
  return true;
}

// The selector packs the mask choice in bit 0, the kind in bits 8 to 15 and the index plus one in
// bits 16 to 23, so an index field of 0 means the instrument.
TSettingMask TSettingsTable::GetNativeSupports(uint32_t selector, int32_t level) const {
  const uint32_t kind = (selector >> 8) & 0xFF;
  const int32_t index = int32_t((selector >> 16) & 0xFF) - 1;
  if (kind > htTR || !Contains(index) || level < sgCur || level > sgNext) return 0;
  return Entry(index).native[kind][level][selector & 1];
}

void TSettingsTable::ResetIndex(int32_t index) {
  TIndexEntry& entry = Entry(index);
  for (THWTR kind : kKinds) {
    entry.changed[kind] = {};
    entry.changeSet[kind] = {};
    entry.values[kind][sgCur] = {};
    entry.values[kind][sgNext] = {};
    // Unlike the other levels, the device level starts with a marker instead of zeros, so a first
    // value of 0 still counts as different.
    entry.values[kind][sgDevice].fill(kNotSent);
  }
}

void TSettingsTable::CopyLevel(int32_t index, TSettingsGroupEx from, TSettingsGroupEx to, TSettingMask hwMask,
                               TSettingMask trMask) {
  for (THWTR kind : kKinds) {
    const TSettingMask mask = kind == htHW ? hwMask : trMask;
    if (!mask) continue;
    const TSettingMask source = ChangeSet(index, kind, from);
    // Towards the current level whatever the current level still owes travels too.
    TSettingMask selection = (to == sgCur ? source | ChangeSet(index, kind, to) : source) & mask;
    if (!selection) continue;
    TSettingMask& target = ChangeSet(index, kind, to);
    target |= source & selection & ~kNeverTravels[kind];
    // Towards the device a change is marked even if the value there is already equal.
    if (to == sgDevice)
      Changed(index, kind, to) |= selection & source;
    else
      selection &= ~kNotCopied[kind];
    for (TSettingIndex setting = to == sgDevice ? 0 : 2; setting < kSettingCount; ++setting) {
      if (!(selection & SettingBit(setting))) continue;
      // The target already holds this value, so it owes nothing further for the setting.
      if (!SetStackValue(kind, to, setting, index, Value(kind, from, setting, index))) target &= ~SettingBit(setting);
    }
  }
}

// The instrument, or an index that takes part or whose participation has just changed, sends
// everything; others send just the idle set. The change test lets the switching off itself reach
// the device.
TSettingMask TSettingsTable::StartSelection(int32_t index, THWTR kind) {
  const TSettingIndex participation = kParticipation[kind];
  TSettingMask selection = kSentWhenIdle[kind];
  if (index < 0 || Value(kind, sgNext, participation, index) != 0 ||
      (ChangeSet(index, kind, sgNext) & SettingBit(participation)))
    selection = ~TSettingMask(0);
  // What the capabilities allow but the present state forbids stays behind.
  const TSettingMask forbidden =
      NativeMask(index, kind, sgNext, true) & ~TSettingMask(Value(kind, sgNext, ss::SupportsSet, index));
  return selection & ~(forbidden & ~SettingBit(participation));
}

void TSettingsTable::PrepareStart() {
  // The bits are cleared after the copy, which reads them. Unselected ones remain: a range written
  // to a disabled channel waits for a start with the channel enabled.
  for (int32_t index = -1; index < FChannelCount + FTriggerInputCount; ++index) {
    const TSettingMask hw = StartSelection(index, htHW), tr = StartSelection(index, htTR);
    CopyLevel(index, sgNext, sgDevice, hw, tr);
    ChangeSet(index, htHW, sgNext) &= ~hw;
    ChangeSet(index, htTR, sgNext) &= ~tr;
  }
}

void TSettingsTable::CollectChanges(bool triggerOnly) {
  for (THWTR kind : kKinds) {
    if (kind == htHW && triggerOnly) continue;
    // Trigger inputs come after the channels and are visited for trigger settings only.
    const int32_t end = kind == htHW ? FChannelCount : FChannelCount + FTriggerInputCount;
    for (int32_t index = -1; index < end; ++index)
      for (TSettingsGroupEx level : {sgCur, sgNext}) ChangeSet(index, kind, level) |= Changed(index, kind, level);
  }
}
