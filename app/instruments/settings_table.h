#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The valid instrument's settings: one 64-bit value per setting for the instrument, each channel
// and each trigger input, of both kinds (instrument and channel settings, trigger settings), at
// three levels (current, next, device), with the masks the capabilities allow, the bits changed
// since the last notification and the change sets that say what still has to travel from one
// level to the next.

#include "core/objects/shared_records.h"
#include "signals/settings/settings_objects.h"

#include <array>
#include <vector>

class TSettingsTable {
 public:
  static constexpr int32_t kSettingCount = 64;
  // Every device-level value until the device is first given one.
  static constexpr int64_t kNotSent = 123;

  // Indices: -1 the instrument, 0 .. N - 1 the channels, N .. N + T - 1 the trigger inputs.
  TSettingsTable(int32_t channelCount, int32_t triggerInputCount);

  int32_t ChannelCount() const { return FChannelCount; }
  int32_t TriggerInputCount() const { return FTriggerInputCount; }
  bool Contains(int32_t index) const { return index >= -1 && index < FChannelCount + FTriggerInputCount; }
  bool IsChannel(int32_t index) const { return index >= 0 && index < FChannelCount; }

  // The index must be contained and the setting below 64.
  int64_t Value(THWTR kind, TSettingsGroupEx level, TSettingIndex setting, int32_t index) const {
    return Entry(index).values[kind][level][setting];
  }
  // Stores the value; a differing value marks the setting changed. True when it changed.
  bool SetStackValue(THWTR kind, TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t value);
  // Stores the value without marking it changed.
  void StoreValue(THWTR kind, TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t value) {
    Entry(index).values[kind][level][setting] = value;
  }
  TSettingMask& Changed(int32_t index, THWTR kind, TSettingsGroupEx level) { return Entry(index).changed[kind][level]; }
  TSettingMask& ChangeSet(int32_t index, THWTR kind, TSettingsGroupEx level) {
    return Entry(index).changeSet[kind][level];
  }
  // The read (writable false) or write mask that the capabilities allow at sgCur or sgNext.
  TSettingMask& NativeMask(int32_t index, THWTR kind, TSettingsGroup level, bool writable) {
    return Entry(index).native[kind][level & 1][writable ? 1 : 0];
  }
  // Selector bits 16 to 23 the table index, 8 to 15 the kind, bit 0 the write mask; 0 for what
  // the table does not have.
  TSettingMask GetNativeSupports(uint32_t selector, int32_t level) const;

  // Clears the change bits of the index, its current and next values to 0 and its device values
  // to the not-sent marker.
  void ResetIndex(int32_t index);
  // Carries the changed settings of the masks from one level to another (see the source).
  void CopyLevel(int32_t index, TSettingsGroupEx from, TSettingsGroupEx to, TSettingMask hwMask, TSettingMask trMask);
  // Moves what the next start has to send from the next level to the device level.
  void PrepareStart();
  // Adds the bits changed at sgCur and sgNext to the change sets; instrument and channel
  // settings unless triggerOnly.
  void CollectChanges(bool triggerOnly);

 private:
  using TLevels = std::array<std::array<int64_t, kSettingCount>, 3>;
  struct TIndexEntry {
    std::array<std::array<std::array<TSettingMask, 2>, 2>, 2> native{};  // [kind][level][read, write]
    std::array<TLevels, 2> values{};                                     // [kind][level][setting]
    std::array<std::array<TSettingMask, 3>, 2> changed{};                // [kind][level]
    std::array<std::array<TSettingMask, 3>, 2> changeSet{};              // [kind][level]
  };
  TIndexEntry& Entry(int32_t index) { return FEntries[size_t(index + 1)]; }
  const TIndexEntry& Entry(int32_t index) const { return FEntries[size_t(index + 1)]; }
  // What the next start sends of one index: all changed settings, or for a channel or input that
  // takes no part only those its data or trigger position depend on.
  TSettingMask StartSelection(int32_t index, THWTR kind);

  int32_t FChannelCount;
  int32_t FTriggerInputCount;
  std::vector<TIndexEntry> FEntries;
};
