// SPDX-License-Identifier: GPL-3.0-or-later
// The settings of a combined instrument: values merged from the members' settings, writes
// distributed to the members, and the rules that decide which of the members' changes the
// combination reports.
#include "binding/combi_hw.h"

#include "binding/combi_merged_lists.h"
#include "instruments/channel_change_flags.h"
#include "instruments/trigger_settings.h"
#include "objectmodel/routines/general_routines.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace ss = scope_setting;
namespace ts = trigger_setting;

namespace {

// Setting index of the channel count. MergeInstrumentChanges fills it from GetChannelCount(), not
// from the members' settings.
constexpr TSettingIndex kChannelCount = 2;

constexpr TSettingMask SettingBitsOf(std::initializer_list<TSettingIndex> settings) {
  TSettingMask mask = 0;
  for (TSettingIndex setting : settings) mask |= SettingBit(setting);
  return mask;
}

// What a combination answers and takes of itself, per kind (htHW, htTR).
constexpr TSettingMask kNativeGet[2] = {
    SettingBitsOf({ss::SupportsGet, ss::SupportsSet, kChannelCount, ss::MeasurementCount, ss::Mode, ss::SampleFrequency,
                   ss::SampleFrequencies, ss::SampleFrequencyCount, ss::DataSize, ss::DataSizeMax, ss::Resolution,
                   ss::Resolutions, ss::ResolutionCount, ss::ClockSource}),
    SettingBitsOf({ss::SupportsGet, ss::SupportsSet, ts::PreSamples, ts::Resolution, ts::TimeOut, ts::SourceOR,
                   ts::SourceAND, ts::Sources, ts::ForceTrigger, ts::HoldOff, ts::HoldOffMax, ts::Delay,
                   ts::DelayMax})};
// Like the table above, this is an upper bound. MergeCommonValues ANDs each member's own mask into
// it, so a setting that one member lacks is not offered by the combination.
constexpr TSettingMask kNativeSet[2] = {
    SettingBitsOf({ss::MeasurementCount, ss::CountChange, ss::Mode, ss::SampleFrequency, ss::DataSize, ss::Resolution,
                   ss::ClockSource}),
    SettingBitsOf(
        {ts::PreSamples, ts::Resolution, ts::TimeOut, ts::SourceOR, ts::ForceTrigger, ts::HoldOff, ts::Delay})};
// Read from the master member alone: it measures for all of them.
constexpr TSettingMask kMasterOnly[2] = {
    SettingBitsOf({ss::MeasurementCount, ss::Mode, ss::Enabled, ss::SampleFrequency, ss::DataSize, ss::Resolution}),
    SettingBitsOf({ts::PreSamples, ts::TimeOut, ts::HoldOff, ts::Delay})};
constexpr TSettingMask kSourceSettings = SettingBit(ts::SourceOR) | SettingBit(ts::SourceAND) | SettingBit(ts::Sources);
// Bits 58 to 60 lie above the 32 channel bits, so they keep their place while the channel bits are
// shifted per member.
constexpr TSettingMask kSpecialSources = TSettingMask(7) << 58;  // generator stop, new period, start
// Stands in for a requested mode of 0 in PutInstrumentValue.
constexpr int64_t kModeBlock = 2;
constexpr int64_t kClockInternal = 2;

// A minimum over the members and the setting it limits.
struct TMinimumRule {
  // kind picks the table row, setting is merged as the minimum over the members, and limits is the
  // setting that gets lowered on plane 1 when it exceeds the new minimum.
  int32_t kind;
  TSettingIndex setting, limits;
};
constexpr TMinimumRule kMinimumRules[] = {
    {TCombiHW::kInstrument, ss::DataSizeMax, ss::DataSize},
    {TCombiHW::kTrigger, ts::HoldOffMax, ts::HoldOff},
    {TCombiHW::kTrigger, ts::DelayMax, ts::Delay},
};

// Moves a member's channel bits to their place in the combination and cuts what passes bit 31: 0x3
// shifted by 4 gives 0x30, 0xF0000000 shifted by 4 gives 0. Input bits 32 and up are dropped as
// well, so callers that need the special sources add them back.
int64_t Low32Shifted(int64_t sources, int32_t shift) {
  return int64_t((uint64_t(uint32_t(sources)) << shift) & 0xFFFFFFFFu);
}

}  // namespace

// kind indexes two-entry tables without a check, so callers must pass 0 or 1.
TSettingMask TCombiHW::NativeMask(int32_t kind, bool settable) const {
  return settable ? kNativeSet[kind] : kNativeGet[kind];
}

// Answers for index 0 only, and turns away a kind above 1 before it can reach the two-entry
// tables.
TSettingMask TCombiHW::GetNativeSupports(uint32_t selector, int32_t) {
  if (native_supports::Index(selector) != 0) return 0;
  const uint32_t kind = native_supports::Kind(selector);
  if (kind > 1) return 0;
  return NativeMask(int32_t(kind), selector & native_supports::kWritable);
}

// Returns null for the trigger kind when there is no trigger object, so callers test the result
// before using it.
TCustomSettings* TCombiHW::OwnSettings(int32_t kind, int32_t plane) const {
  if (kind == kInstrument) return Settings(plane);
  return Trigger() ? Trigger()->SettingsObject(plane == 0 ? sgCur : sgNext) : nullptr;
}

// Also returns true when the value is equal but the entry was not valid yet: the first store of 0
// into a zeroed row counts as a change, a second store of 0 does not. Callers use the result to
// decide whether a setting stays in the reported mask.
bool TCombiHW::SetCached(int32_t row, TSettingIndex setting, int64_t value) {
  const bool changed = !(FValueValid[row] & SettingBit(setting)) || FValues[row][setting] != value;
  FValues[row][setting] = value;
  FValueValid[row] |= SettingBit(setting);
  return changed;
}

// ---- routing of the settings callbacks ----

HRESULT TCombiHW::PutCurrentValue(TSettingIndex setting, int32_t index, int64_t value) {
  // Index -1 addresses the combination itself. Writes with another index go to the base class,
  // while the matching reads below answer E_NOTIMPL. Plane 0 holds the current settings and plane
  // 1 the next ones.
  if (index != -1) return TCustomTriggerHW::PutCurrentValue(setting, index, value);
  return PutInstrumentValue(0, setting, value);
}
HRESULT TCombiHW::PutNextValue(TSettingIndex setting, int32_t index, int64_t value) {
  if (index != -1) return TCustomTriggerHW::PutNextValue(setting, index, value);
  return PutInstrumentValue(1, setting, value);
}
HRESULT TCombiHW::GetCurrentValue(TSettingIndex setting, int32_t index, int64_t& value) {
  if (index != -1) return E_NOTIMPL;
  return GetInstrumentValue(0, setting, value);
}
HRESULT TCombiHW::GetNextValue(TSettingIndex setting, int32_t index, int64_t& value) {
  if (index != -1) return E_NOTIMPL;
  return GetInstrumentValue(1, setting, value);
}
HRESULT TCombiHW::SetTRCurrentIndex(TSettingIndex setting, int32_t index, int64_t n) {
  if (index != -1) return TCustomTriggerHW::SetTRCurrentIndex(setting, index, n);
  return PutTriggerValue(0, setting, n);
}
HRESULT TCombiHW::GetTRCurrentIndex(TSettingIndex setting, int32_t index, int64_t& n) {
  if (index != -1) return E_NOTIMPL;
  return GetTriggerValue(0, setting, n);
}
HRESULT TCombiHW::SetTRNextIndex(TSettingIndex setting, int32_t index, int64_t n) {
  if (index != -1) return TCustomTriggerHW::SetTRNextIndex(setting, index, n);
  return PutTriggerValue(1, setting, n);
}
HRESULT TCombiHW::GetTRNextIndex(TSettingIndex setting, int32_t index, int64_t& n) {
  if (index != -1) return E_NOTIMPL;
  return GetTriggerValue(1, setting, n);
}

// ---- reading ----

HRESULT TCombiHW::GetInstrumentValue(int32_t plane, TSettingIndex setting, int64_t& value) {
  const int32_t row = Row(kInstrument, plane);
  // Settings 0 and 1 pass without this check. For the others the merged SupportsGet decides, so a
  // setting that one member cannot read is refused here even if an old value is still stored.
  if (setting > 1 && !(FValues[row][ss::SupportsGet] & SettingBit(setting))) {
    value = 0;
    return E_NOTIMPL;
  }
  // Lists and position codes answer the request that came with value; plain reads may come
  // from the cache.
  const bool indexed = setting == ss::SampleFrequencies || setting == ss::Resolutions;
  // A value of -1 on entry asks for the position in the list instead of the setting itself, so a
  // caller that wants the plain value must not pass in -1.
  const bool positionCode = (setting == ss::SampleFrequency || setting == ss::Resolution) && value == -1;
  if (!indexed && !positionCode && (FValueValid[row] & SettingBit(setting))) {
    value = FValues[row][setting];
    return S_OK;
  }
  // A plain read gets here only without a valid cache entry. These settings then have no answer,
  // while the remaining ones fall through to the value last stored in the row.
  if (setting == ss::CountChange || (setting >= 7 && setting <= 11) || setting >= 21) {
    value = 0;
    return E_NOTIMPL;
  }
  if (indexed) {
    const std::vector<int64_t>& list =
        setting == ss::SampleFrequencies ? FSampleFrequencies[plane & 1] : FResolutions[plane & 1];
    // value is the list index on entry and the list entry on return. With three entries, 2 gives
    // the last one and 3 is refused.
    if (value < 0 || value >= int64_t(list.size())) {
      value = 0;
      return E_INVALIDARG;
    }
    value = list[size_t(value)];
    return S_OK;
  }
  if (positionCode) {
    const std::vector<int64_t>& list =
        setting == ss::SampleFrequency ? FSampleFrequencies[plane & 1] : FResolutions[plane & 1];
    // With the list 1000, 500, 200 a stored 500 gives 2 and a stored 300 gives 3, between the
    // second and the third entry.
    value = ListPositionCode(list, FValues[row][setting]);
    return S_OK;
  }
  value = FValues[row][setting];
  return S_OK;
}

HRESULT TCombiHW::GetTriggerValue(int32_t plane, TSettingIndex setting, int64_t& value) {
  const int32_t row = Row(kTrigger, plane);
  if (setting > 1 && !(FValues[row][ss::SupportsGet] & SettingBit(setting))) {
    value = 0;
    return E_NOTIMPL;
  }
  if (FValueValid[row] & SettingBit(setting)) {
    value = FValues[row][setting];
    return S_OK;
  }
  // Not answered from the row: the read is passed through to the first member.
  if (setting == ts::ForceTrigger) {
    if (FMembers.empty() || !FMembers.front().settings[kTrigger][plane & 1]) return E_NOTIMPL;
    return FMembers.front().settings[kTrigger][plane & 1]->Get(setting, value);
  }
  if (setting < 9 || setting == ts::HoldOff || setting == ts::HoldOffMax || setting == ts::Delay ||
      setting == ts::DelayMax) {
    value = FValues[row][setting];
    return S_OK;
  }
  value = 0;
  return E_NOTIMPL;
}

// ---- writing ----

HRESULT TCombiHW::PutMasterLast(int32_t kind, int32_t plane, TSettingIndex setting, int64_t value) {
  // The other members are written before the master, and a failure does not stop the loop, so each
  // member with settings gets the value. Without members the result is S_OK.
  HRESULT others = S_OK, master = S_OK;
  for (size_t i = 0; i < FMembers.size(); ++i) {
    if (int32_t(i) == FMasterIndex) continue;
    if (const ComPtr<ISettings>& s = FMembers[i].settings[kind][plane & 1]) {
      const HRESULT result = s->Put(setting, value);
      if (Failed(result)) others = result;
    }
  }
  // A negative index becomes a huge size_t, so this one comparison covers both ends of the range.
  if (size_t(FMasterIndex) < FMembers.size())
    if (const ComPtr<ISettings>& s = FMembers[size_t(FMasterIndex)].settings[kind][plane & 1]) {
      const HRESULT result = s->Put(setting, value);
      if (Failed(result)) master = result;
    }
  // The master's failure takes precedence; otherwise the last failure among the other members is
  // returned.
  return Failed(master) ? master : others;
}

// The slaves must be started before the master, because the master's start is what triggers them.
HRESULT TCombiHW::StartMembers(int32_t plane, int64_t value) {
  return PutMasterLast(kInstrument, plane, ss::MeasurementCount, value);
}

HRESULT TCombiHW::PutInstrumentValue(int32_t plane, TSettingIndex setting, int64_t value) {
  const int32_t row = Row(kInstrument, plane);
  // Rejects a setting that the merged SupportsSet does not offer. What passes is first adjusted to
  // the combination's limits, then distributed. For common settings the row is not touched here;
  // it follows when the members report their change.
  if (!(FValues[row][ss::SupportsSet] & SettingBit(setting))) return E_NOTIMPL;
  const std::vector<int64_t>& frequencies = FSampleFrequencies[plane & 1];
  const std::vector<int64_t>& resolutions = FResolutions[plane & 1];
  switch (setting) {
    case ss::Mode:
      if (value == 0) value = kModeBlock;
      break;
    case ss::SampleFrequency:
      // The list runs from high to low, so its front is the highest frequency offered. While the
      // list is still empty the request goes through unlimited.
      if (!frequencies.empty()) value = std::min(value, frequencies.front());
      break;
    case ss::DataSize:
      // The limit counts only while DataSizeMax is valid, since the row can hold a placeholder
      // when no member answered.
      if (FValueValid[row] & SettingBit(ss::DataSizeMax)) value = std::min(value, FValues[row][ss::DataSizeMax]);
      break;
    case ss::Resolution:
      // Resolutions are not rounded to a neighbour: a value outside the common list is refused,
      // and an empty list refuses them all.
      if (std::find(resolutions.begin(), resolutions.end(), value) == resolutions.end()) return E_INVALIDARG;
      break;
    case ss::ClockSource:
      if (value == 0)
        value = kClockInternal;
      else if (value != 1 && value != 2)
        return E_INVALIDARG;
      break;
    default: break;
  }
  if (FNonCommonSettings[kInstrument] & SettingBit(setting)) {
    if (setting == ss::MeasurementCount) {
      // Master and slaves: the master triggers the slaves, so each measurement is started anew.
      const int64_t running = FValues[Row(kInstrument, 0)][ss::MeasurementCount];
      // Plane 1 always takes the new count. Plane 0 takes it when it was addressed itself or when
      // nothing is running. So a write to plane 1 during a running series leaves the current count
      // alone, and the same write at a count of 0 sets both planes.
      for (int32_t p = 0; p < 2; ++p) {
        if (p != (plane & 1) && p != 1 && running != 0) continue;
        // Lets one MeasurementCount report of this plane through in MergeInstrumentChanges.
        // Without the flag it would be dropped there as one of the internal restarts.
        FNewStart[p] = true;
        SetCached(Row(kInstrument, p), ss::MeasurementCount, value);
      }
      // The members get a count of 1 while the requested count stays in the row. With 3 the row
      // goes to 2, 1 and 0 as data arrives, and the members are restarted after the first two. A
      // series that is already running is not started again here.
      if (running == 0) StartMembers(0, 1);
      return S_OK;
    }
    if (setting == ss::CountChange) {
      for (TMember& member : FMembers)
        if (member.settings[kInstrument][plane & 1]) member.settings[kInstrument][plane & 1]->Put(setting, value);
      // The count goes to plane 0 whichever plane was written, because the restart decision in
      // MergeInstrumentChanges reads it from there.
      SetCached(Row(kInstrument, 0), ss::MeasurementCount, value);
      return S_OK;
    }
    return E_NOTIMPL;
  }
  if (FCommonSettings[kInstrument] & SettingBit(setting)) {
    // A failing member does not keep the value from the rest. The last failure is returned, and
    // the members that accepted the value keep it.
    HRESULT result = S_OK;
    for (TMember& member : FMembers)
      if (const ComPtr<ISettings>& s = member.settings[kInstrument][plane & 1]) {
        const HRESULT each = s->Put(setting, value);
        if (Failed(each)) result = each;
      }
    return result;
  }
  return E_NOTIMPL;
}

HRESULT TCombiHW::PutTriggerValue(int32_t plane, TSettingIndex setting, int64_t value) {
  const int32_t row = Row(kTrigger, plane);
  if (!(FValues[row][ss::SupportsSet] & SettingBit(setting))) return E_NOTIMPL;
  if (FNonCommonSettings[kTrigger] & SettingBit(setting)) {
    // These go to the master alone, and its result is not passed on: the caller gets S_OK.
    if (setting == ts::TimeOut || setting == ts::ForceTrigger) {
      if (size_t(FMasterIndex) < FMembers.size())
        if (const ComPtr<ISettings>& s = FMembers[size_t(FMasterIndex)].settings[kTrigger][plane & 1])
          s->Put(setting, value);
      return S_OK;
    }
    if (setting == ts::SourceOR) {
      TCustomSettings* own = OwnSettings(kTrigger, plane);
      // Paired with ReleaseChanges after the loop, so the loop must not return early.
      if (own) own->HoldChanges();
      const int64_t sources = FValues[row][ts::Sources], present = FValues[row][ts::SourceOR];
      for (TMember& member : FMembers) {
        // The bits of the combined mask that belong to this member. UpdateTriggerSourceMapping
        // must have filled trMask and trShift before.
        const int64_t h = int64_t(member.trMask[plane & 1]);
        const int64_t wanted = value & sources & h;
        // A member whose part stays the same is not written. A slave has mask 0, so both sides are
        // 0 and it is skipped as well.
        if (wanted == (present & h) || !member.settings[kTrigger][plane & 1]) continue;
        // Back to the member's own channel numbering: with a shift of 4, combined bit 0x20 becomes
        // 0x2.
        const int64_t low = int64_t(uint64_t(uint32_t(wanted)) >> member.trShift[plane & 1]);
        // The upper half was never shifted, so it is taken over as it is.
        const int64_t high = int64_t(uint64_t(wanted) & 0xFFFFFFFF00000000u);
        member.settings[kTrigger][plane & 1]->Put(ts::SourceOR, low | high | int64_t(kNewDataBit));
      }
      if (own) own->ReleaseChanges();
      return S_OK;
    }
    return E_NOTIMPL;
  }
  if ((FCommonSettings[kTrigger] & SettingBit(setting)) && !FMembers.empty())
    return PutMasterLast(kTrigger, plane, setting, value);
  return E_NOTIMPL;
}

// ---- members' changes ----

TNotifySettingMask TCombiHW::MemberHandler(int32_t kind, int32_t plane) {
  using TCode = void (*)(void*, IInterface*, uint64_t);
  // The callback receives only the data pointer, the sender and the mask, so kind and plane are
  // built into the function's address, with one instance per pair.
  static constexpr TCode codes[2][2] = {{&OnMemberChangedOf<0, 0>, &OnMemberChangedOf<0, 1>},
                                        {&OnMemberChangedOf<1, 0>, &OnMemberChangedOf<1, 1>}};
  // The handler holds a plain pointer to this object, so the object must outlive its registration
  // with the members.
  return {this, codes[kind][plane & 1]};
}

void TCombiHW::OnMemberChanged(void* data, IInterface* sender, uint64_t mask, int32_t kind, int32_t plane) {
  auto* self = static_cast<TCombiHW*>(data);
  self->MemberSettingsChanged(kind, plane, sender, mask);
}

// Finds the member that reported, holds back changes that need all members, merges the rest into
// the rows and reports what remains in mask. A sender may be a member's settings object or its
// instrument; an unknown sender is ignored.
void TCombiHW::MemberSettingsChanged(int32_t kind, int32_t plane, IInterface* sender, TSettingMask mask) {
  int32_t member = -1;
  for (size_t i = 0; i < FMembers.size() && member < 0; ++i)
    if (SameInterface(FMembers[i].settings[kind][plane].get(), sender) ||
        SameInterface(FMembers[i].instrument.get(), sender))
      member = int32_t(i);
  if (member < 0) return;
  // Taken before CollectSynchronousChanges, which can clear the bit in mask.
  const bool newData = mask & kNewDataBit;
  CollectSynchronousChanges(kind, plane, member, mask);
  if (kind == kInstrument) {
    // Runs while the cycle is still incomplete. With two members the first report is held back and
    // starts the measurement, and the second completes it without another call. A single member
    // completes its cycle at once, hence the extra test.
    if (newData && (!(mask & kNewDataBit) || FMembers.size() == 1)) NewMeasurement();
    MergeInstrumentChanges(plane, mask);
  } else {
    MergeTriggerChanges(plane, mask);
  }
  // The merge steps clear bits whose combined value did not change, so mask can be empty by now
  // and nothing is reported.
  if (mask)
    if (TCustomSettings* own = OwnSettings(kind, plane)) own->Changed(mask);
}

// With members A and B, A's report moves the bit from mask into A's changes. When B reports the
// same bit, both have it, it returns to mask and is cleared for both. If A reports twice before B,
// that still counts once.
TSettingMask TCombiHW::CollectSynchronousChanges(int32_t kind, int32_t plane, int32_t member, TSettingMask& mask) {
  const TSettingMask reported = mask & FSynchronousSettings[kind];
  if (!reported) return 0;
  mask &= ~reported;
  FMembers[size_t(member)].changes[kind][plane] |= reported;
  // Starting from all ones leaves just the bits that each member has pending. At least one member
  // exists here, since the caller has found the sender.
  TSettingMask complete = ~TSettingMask(0);
  for (const TMember& each : FMembers) complete &= each.changes[kind][plane];
  if (complete) {
    mask |= complete;
    for (TMember& each : FMembers) each.changes[kind][plane] &= ~complete;
  }
  // The first member of a cycle: the cycle's channels will find a new common axis.
  if (kind == kInstrument && (reported & kNewDataBit) && !(complete & kNewDataBit)) FCombiBase = nullptr;
  return complete;
}

// mask comes in as the members' changes and leaves as what the combination reports; the result
// holds the settings whose cached value changed. The count is handled first, because the later
// steps depend on which bits it removes.
TSettingMask TCombiHW::MergeInstrumentChanges(int32_t plane, TSettingMask& mask) {
  const int32_t row = Row(kInstrument, plane);
  const int32_t current = Row(kInstrument, 0);
  TSettingMask changed = 0;
  // A member's own list length says nothing about the combined list. RebuildSampleFrequencies sets
  // the bit again when that length changes.
  mask &= ~SettingBit(ss::SampleFrequencyCount);
  const bool masterSlave = FCooperationMode == cmMasterSlave;
  // In this mode the members are restarted for each measurement. Only the report that follows a
  // requested start, marked by FNewStart, is passed on.
  if (masterSlave && (mask & SettingBit(ss::MeasurementCount))) {
    if (FNewStart[plane])
      FNewStart[plane] = false;
    else
      mask &= ~SettingBit(ss::MeasurementCount);
  }
  if (mask & kNewDataBit) {
    if (plane == 0) {
      int64_t& count = FValues[current][ss::MeasurementCount];
      if (count > 0) --count;
      if (masterSlave && count != 0) {
        // The series is not finished, so the end of the members' single measurement must not be
        // reported. The bit would also set the row's count to 0 further down and end the series.
        mask &= ~SettingBit(ss::CountChange);
        StartMembers(0, 1);
      }
    } else if (masterSlave && FValues[current][ss::MeasurementCount] != 1) {
      // Plane 1 does not count down itself. It lets the change through only while the current
      // count reads 1.
      mask &= ~SettingBit(ss::CountChange);
    }
  }
  if (mask & SettingBit(ss::CountChange)) SetCached(row, ss::MeasurementCount, 0);
  {
    // MergeCommonValues would read MeasurementCount from the master, which was started with 1, and
    // overwrite the remaining count of the series. The bit is kept out of the merge and put back
    // afterwards.
    TSettingMask common = masterSlave ? (mask & ~SettingBit(ss::MeasurementCount)) : mask;
    changed |= MergeCommonValues(kInstrument, plane, common);
    mask = masterSlave ? (common | (mask & SettingBit(ss::MeasurementCount))) : common;
  }
  if (mask & SettingBit(kChannelCount)) {
    if (SetCached(row, kChannelCount, int64_t(GetChannelCount())))
      changed |= SettingBit(kChannelCount);
    else
      mask &= ~SettingBit(kChannelCount);
  }
  // Has to follow the merge of the common values, because it compares the freshly read
  // SampleFrequency with the new maximum.
  if (mask & SettingBit(ss::SampleFrequencies)) RebuildSampleFrequencies(plane, mask, changed);
  if (mask & (SettingBit(ss::Resolutions) | SettingBit(ss::ResolutionCount))) RebuildResolutions(plane, mask, changed);
  return changed;
}

void TCombiHW::RebuildSampleFrequencies(int32_t plane, TSettingMask& mask, TSettingMask& changed) {
  const int32_t row = Row(kInstrument, plane);
  int64_t maximum = std::numeric_limits<int64_t>::max();
  bool any = false;
  for (const TMember& member : FMembers) {
    // 0 on entry asks the member for the first entry of its frequency list, which is taken as its
    // highest. Members that do not answer are left out of the minimum.
    int64_t highest = 0;
    if (member.settings[kInstrument][plane] &&
        Succeeded(member.settings[kInstrument][plane]->Get(ss::SampleFrequencies, highest))) {
      maximum = std::min(maximum, highest);
      any = true;
    }
  }
  // The list depends on the maximum alone, so an unchanged maximum needs neither a new list nor a
  // report.
  if (!any || maximum == FSampleFrequencyMaximum[plane]) {
    mask &= ~SettingBit(ss::SampleFrequencies);
    return;
  }
  FSampleFrequencyMaximum[plane] = maximum;
  changed |= SettingBit(ss::SampleFrequencies);
  const size_t before = FSampleFrequencies[plane].size();
  FSampleFrequencies[plane] = CombinedSampleFrequencies(maximum);
  SetCached(row, ss::SampleFrequencyCount, int64_t(FSampleFrequencies[plane].size()));
  if (FSampleFrequencies[plane].size() != before) {
    mask |= SettingBit(ss::SampleFrequencyCount);
    changed |= SettingBit(ss::SampleFrequencyCount);
  }
  // The list is already replaced at this point, so PutInstrumentValue limits against the new
  // maximum and passes the lowered frequency to the members. Only the next settings are corrected,
  // not the current ones.
  if (plane == 1 && (FValueValid[row] & SettingBit(ss::SampleFrequency)) && FValues[row][ss::SampleFrequency] > maximum)
    PutInstrumentValue(1, ss::SampleFrequency, maximum);
}

void TCombiHW::RebuildResolutions(int32_t plane, TSettingMask& mask, TSettingMask& changed) {
  mask &= ~SettingBit(ss::ResolutionCount);
  std::vector<std::vector<int64_t>> lists;
  for (const TMember& member : FMembers) {
    std::vector<int64_t> list;
    const ComPtr<ISettings>& s = member.settings[kInstrument][plane];
    int64_t count = 0;
    if (s && Succeeded(s->Get(ss::ResolutionCount, count)))
      for (int64_t i = 0; i < count; ++i) {
        // Carries the index into the call and the resolution out of it.
        int64_t resolution = i;
        if (Succeeded(s->Get(ss::Resolutions, resolution))) list.push_back(resolution);
      }
    // A member without settings or without an answer adds an empty list, which makes the common
    // list empty too.
    lists.push_back(std::move(list));
  }
  const size_t before = FResolutions[plane].size();
  FResolutions[plane] = CombinedResolutions(lists);
  SetCached(Row(kInstrument, plane), ss::ResolutionCount, int64_t(FResolutions[plane].size()));
  if (FResolutions[plane].size() != before) {
    mask |= SettingBit(ss::ResolutionCount);
    changed |= SettingBit(ss::ResolutionCount);
  }
}

TSettingMask TCombiHW::MergeCommonValues(int32_t kind, int32_t plane, TSettingMask& mask) {
  const int32_t row = Row(kind, plane);
  TSettingMask changed = 0;
  // The support masks come first, because the corrections further down go through
  // PutInstrumentValue and PutTriggerValue, which check SupportsSet.
  for (TSettingIndex setting : {ss::SupportsGet, ss::SupportsSet}) {
    if (!(mask & SettingBit(setting))) continue;
    int64_t value = int64_t(NativeMask(kind, setting == ss::SupportsSet));
    for (const TMember& member : FMembers) {
      int64_t each = 0;
      // One member that does not answer brings the mask to 0, and later members cannot raise it
      // again because they are only ANDed in.
      if (member.settings[kind][plane] && Succeeded(member.settings[kind][plane]->Get(setting, each)))
        value &= each;
      else
        value = 0;
    }
    if (SetCached(row, setting, value))
      changed |= SettingBit(setting);
    else
      mask &= ~SettingBit(setting);
  }
  // With members present, FMasterIndex must be a valid index; only the empty list is handled
  // separately.
  const ComPtr<ISettings> master =
      FMembers.empty() ? ComPtr<ISettings>() : FMembers[size_t(FMasterIndex)].settings[kind][plane];
  for (TSettingIndex setting = 2; setting < 64; ++setting) {
    // Unlike the support masks, these bits stay in mask even when the value is the same, so the
    // members' report is passed on in either case.
    if (!(mask & kMasterOnly[kind] & SettingBit(setting))) continue;
    int64_t value = 0;
    if (!master || Failed(master->Get(setting, value))) {
      // The old value stays in the row but no longer counts as valid, so the next successful read
      // is treated as a change.
      FValueValid[row] &= ~SettingBit(setting);
      continue;
    }
    if (SetCached(row, setting, value)) changed |= SettingBit(setting);
  }
  for (const TMinimumRule& rule : kMinimumRules) {
    if (rule.kind != kind || !(mask & SettingBit(rule.setting))) continue;
    int64_t minimum = std::numeric_limits<int64_t>::max();
    bool answered = false;
    for (const TMember& member : FMembers) {
      int64_t each = 0;
      if (member.settings[kind][plane] && Succeeded(member.settings[kind][plane]->Get(rule.setting, each))) {
        minimum = std::min(minimum, each);
        answered = true;
      }
    }
    const bool wasValid = FValueValid[row] & SettingBit(rule.setting);
    // When no member answers, the largest int64 is stored and the entry is marked invalid below.
    // The limit check cannot trigger then, because no value is greater.
    if (!wasValid || FValues[row][rule.setting] != minimum) {
      FValues[row][rule.setting] = minimum;
      changed |= SettingBit(rule.setting);
    }
    if (answered)
      FValueValid[row] |= SettingBit(rule.setting);
    else
      FValueValid[row] &= ~SettingBit(rule.setting);
    // With member maxima of 800 and 500, a next data size of 600 is written down to 500. The
    // current plane is left as it is.
    if (plane == 1 && (FValueValid[row] & SettingBit(rule.limits)) && FValues[row][rule.limits] > minimum) {
      if (kind == kInstrument)
        PutInstrumentValue(1, rule.limits, minimum);
      else
        PutTriggerValue(1, rule.limits, minimum);
    }
  }
  if (kind == kInstrument) {
    if (mask & SettingBit(ss::ClockSource)) {
      // A clock master of its own takes precedence over the measuring master; a negative
      // FClockMaster means there is none.
      const int32_t from = FClockMaster >= 0 ? FClockMaster : FMasterIndex;
      int64_t value = 0;
      const ComPtr<ISettings> source =
          size_t(from) < FMembers.size() ? FMembers[size_t(from)].settings[kInstrument][plane] : ComPtr<ISettings>();
      if (!source || Failed(source->Get(ss::ClockSource, value)))
        FValueValid[row] &= ~SettingBit(ss::ClockSource);
      else if (SetCached(row, ss::ClockSource, value))
        changed |= SettingBit(ss::ClockSource);
    }
    // The coupler chain decides the clock of boards cabled together.
    if (FType == ctI2CCoupler && (FValues[row][ss::SupportsSet] & SettingBit(ss::ClockSource))) {
      // Must come after the merge of SupportsSet, which can bring the bit back. Once it is
      // cleared, later calls skip this block and report nothing.
      FValues[row][ss::SupportsSet] &= ~SettingBit(ss::ClockSource);
      mask |= SettingBit(ss::SupportsSet);
      changed |= SettingBit(ss::SupportsSet);
    }
  }
  return changed;
}

// Missing trigger settings and a failed read both count as no sources, which leaves the member
// without channel bits in the mapping.
int64_t TCombiHW::MemberSources(const TMember& member, int32_t plane) const {
  int64_t sources = 0;
  if (!member.settings[kTrigger][plane] || Failed(member.settings[kTrigger][plane]->Get(ts::Sources, sources)))
    return 0;
  return sources;
}

TSettingMask TCombiHW::MergeTriggerChanges(int32_t plane, TSettingMask& mask) {
  const int32_t row = Row(kTrigger, plane);
  TSettingMask changed = MergeCommonValues(kTrigger, plane, mask);
  for (TSettingIndex setting : {ts::SourceOR, ts::SourceAND, ts::Sources}) {
    if (!(mask & SettingBit(setting))) continue;
    int64_t value = 0;
    auto memberValue = [&](const TMember& member, int64_t& each) {
      return member.settings[kTrigger][plane] && Succeeded(member.settings[kTrigger][plane]->Get(setting, each));
    };
    if (FCooperationMode == cmMasterSlave) {
      int64_t each = 0;
      if (!FMembers.empty() && memberValue(FMembers[size_t(FMasterIndex)], each)) {
        // In this mode the master alone supplies the sources, moved to where its channels lie in
        // the combination.
        value = Low32Shifted(each, FMembers[size_t(FMasterIndex)].trShift[plane]);
        if (!(value & int64_t(kSpecialSources))) value |= each & int64_t(kSpecialSources);
      }
    } else {
      for (const TMember& member : FMembers) {
        int64_t each = 0;
        if (!memberValue(member, each)) continue;
        // Two members with four channels each and sources 0xF give 0xF and 0xF0, together 0xFF.
        // trShift has to be up to date for this.
        value |= Low32Shifted(each, member.trShift[plane]);
        // The first member that has a special source supplies these bits. If one member has bit 58
        // and the next has bit 59, only bit 58 remains.
        if (!(value & int64_t(kSpecialSources))) value |= each & int64_t(kSpecialSources);
      }
    }
    // Several members can report without altering the combined value; the bit is then removed from
    // mask.
    if (SetCached(row, setting, value))
      changed |= SettingBit(setting);
    else
      mask &= ~SettingBit(setting);
  }
  return changed;
}

// Numbers the channels through in member order: the shift of a member is the channel count of
// those before it. Masks are taken from Sources at the time of the call, so they must be rebuilt
// when the members, their sources or the cooperation mode change.
void TCombiHW::UpdateTriggerSourceMapping() {
  int32_t first = 0;
  for (size_t i = 0; i < FMembers.size(); ++i) {
    TMember& member = FMembers[i];
    for (int32_t plane = 0; plane < 2; ++plane) {
      const int64_t sources = MemberSources(member, plane);
      member.trShift[plane] = first;
      if (FCooperationMode == cmEqual) {
        // Equal members get channel bits only. The upper half is cut off, so a write to SourceOR
        // does not pass special sources on to them.
        member.trMask[plane] = TSettingMask(Low32Shifted(sources, first));
      } else if (int32_t(i) == FMasterIndex) {
        // The master keeps its upper half in place and has just its channel bits shifted.
        member.trMask[plane] =
            (TSettingMask(sources) & 0xFFFFFFFF00000000u) | TSettingMask(Low32Shifted(sources, first));
      } else {
        // A slave takes no trigger sources from the combination, though its shift is still set.
        member.trMask[plane] = 0;
      }
    }
    first += ChannelCountOf(int32_t(i));
  }
}
