/*
 * Sets the check marks of a popup menu from the settings its objects hold at that moment.
 * RefreshCheckMarks sorts the entries by GroupIndex, looks up the instrument, channel and trigger
 * the menu acts on, and lets RefreshGroup handle one group at a time. There a setting is read,
 * brought into the unit of the entries' Tag and compared. Some groups read through each entry's
 * own object instead of the shared one, and some mark a user-defined entry when no preset fits.
 */
#include "core/objects/numeric_helpers.h"
#include "instruments/trigger_settings.h"
#include "instrumentui/menus/imenu_item.h"
#include "instrumentui/menus/setting_list.h"
#include "instrumentui/menus/trigger_source_rules.h"
#include "signals/settings/instrument_interfaces.h"

#include <QMenu>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace ss = scope_setting;
namespace ts = trigger_setting;

namespace {

using TMenuItems = std::vector<TIMenuItem*>;
using TItemTest = std::function<bool(TIMenuItem*)>;

// Raw settings are fixed-point integers, and dividing by the scale gives the plain number: a raw
// 2^51 over 2^52 is 0.5.
constexpr double kCheckFractionScale = 4503599627370496.0;  // 2^52
constexpr double kCheckTimeOutScale = 4294967296.0;         // 2^32
constexpr double kCheckTimeScale = 1099511627776.0;         // 2^40

// The menu's own item, else its first entry, when it acts on an I.
template <class I>
ComPtr<I> SharedObjectOf(QMenu* menu) {
  // QMenu returns a TIMenuItem here once SetSubMenu has attached the menu to it, so a submenu is
  // served by the item that opens it.
  if (auto* own = dynamic_cast<TIMenuItem*>(menu->menuAction()))
    if (ComPtr<I> object = QueryAs<I>(own->IFace().get())) return object;
  if (menu->actions().isEmpty()) return nullptr;
  auto* first = dynamic_cast<TIMenuItem*>(menu->actions().first());
  return first ? QueryAs<I>(first->IFace().get()) : nullptr;
}

bool CheckFirst(const TMenuItems& items, const TItemTest& fits) {
  for (TIMenuItem* item : items)
    if (fits(item)) {
      item->setChecked(true);
      return true;
    }
  return false;
}

// Searches from the end, so among several entries that fit, the lowest one in the menu gets the
// mark.
void CheckLast(const TMenuItems& items, const TItemTest& fits) {
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (fits(*it)) {
      (*it)->setChecked(true);
      return;
    }
}

bool IsUserDefined(TIMenuItem* item) { return item->Tag == -1; }

// The value the item's own object gives for a per-item group; false when it cannot be read.
template <class I>
bool ReadItemSetting(TIMenuItem* item, uint64_t setting, int64_t& value) {
  const ComPtr<I> object = QueryAs<I>(item->IFace().get());
  return object && ReadSetting(object->GetNext().get(), setting, value);
}

template <class I>
TItemTest PerMilleFits(uint64_t setting, double scale) {
  // Tag counts in steps of 1/scale: with scale 1000 a raw 2^51 gives 500 and fits Tag 500. The
  // tolerance absorbs floating-point rounding.
  return [setting, scale](TIMenuItem* item) {
    int64_t raw = 0;
    return ReadItemSetting<I>(item, setting, raw) &&
           std::abs(double(item->Tag) - double(raw) / kCheckFractionScale * scale) < 0.001;
  };
}

// Tag is a bit number here: mask 4 fits Tag 2. Tags outside 0 to 63 are rejected before the shift,
// which would be undefined for them.
TItemTest BitFits(uint64_t setting) {
  return [setting](TIMenuItem* item) {
    int64_t mask = 0;
    return ReadItemSetting<ITrigger>(item, setting, mask) && item->Tag >= 0 && item->Tag < 64 &&
           (uint64_t(mask) >> item->Tag & 1) != 0;
  };
}

TItemTest TagIs(int64_t value) {
  return [value](TIMenuItem* item) { return item->Tag == value; };
}

// Compares with one value of the shared settings; false leaves the group alone.
bool CheckSharedValue(const TMenuItems& items, ISettings* settings, uint64_t setting,
                      const std::function<int64_t(int64_t)>& toTag) {
  int64_t value = 0;
  // The result tells whether the setting could be read, not whether an entry matched.
  if (!ReadSetting(settings, setting, value)) return false;
  CheckFirst(items, TagIs(toTag(value)));
  return true;
}

int64_t ChoiceOrdinal(int64_t mask) { return mask == 0 ? -1 : MaskToIndex(uint64_t(mask)); }
// A raw 2^40 is one second and becomes 1000000.
int64_t Microseconds(int64_t raw) { return std::llround(double(raw) / kCheckTimeScale * 1e6); }

// Tag is a position in the settings' list, not the value itself. The test keeps settings as a bare
// pointer, so it must not outlive them.
TItemTest ListEntryFits(ISettings* settings, uint64_t list, int64_t value) {
  return [settings, list, value](TIMenuItem* item) {
    int64_t entry = 0;
    return item->Tag >= 0 && ReadSetting(settings, list, entry, item->Tag) && entry == value;
  };
}

// Automatic ranging counts as entry 0, a range as its position + 1, an unlisted range as 0.
bool CheckRange(const TMenuItems& items, ISettings* channel) {
  int64_t automatic = 0, range = 0, count = 0, entry = 0;
  int64_t tag = 0;
  // If AutoRanging cannot be read, the fixed range decides. A range found at position 2 of the
  // list marks the entry with Tag 3.
  if (!(ReadSetting(channel, ss::AutoRanging, automatic) && automatic != 0)) {
    if (!ReadSetting(channel, ss::Range, range)) return false;
    if (ReadSetting(channel, ss::RangeCount, count))
      for (int64_t n = 0; n < count; ++n)
        if (ReadSetting(channel, ss::Ranges, entry, n) && entry == range) {
          tag = n + 1;
          break;
        }
  }
  CheckFirst(items, TagIs(tag));
  return true;
}

void CheckTriggerSource(const TMenuItems& items) {
  for (TIMenuItem* item : items) {
    const ComPtr<ITrigger> trigger = QueryAs<ITrigger>(item->IFace().get());
    if (!trigger) continue;
    if (const std::optional<int64_t> entry = CurrentTriggerSourceEntry(trigger.get()))
      CheckFirst(items, TagIs(*entry));
    else
      CheckLast(items, IsUserDefined);
    // The first entry that has a trigger decides for the whole group.
    return;
  }
}

void RefreshGroup(int32_t group, const TMenuItems& items, ISettings* instrument, ISettings* channel,
                  ISettings* trigger) {
  bool checked = false;
  // Says that the group has a user-defined entry to mark while checked stays false. Cases that
  // return instead of break skip that last step.
  bool fallback = false;
  auto shared = [&](ISettings* settings, uint64_t setting, const std::function<int64_t(int64_t)>& toTag) {
    return CheckSharedValue(items, settings, setting, toTag);
  };
  auto same = [](int64_t v) { return v; };
  int64_t value = 0;
  switch (group) {
    case 1:
      fallback = true;
      // An unreadable frequency leaves checked false, so the user-defined entry gets the mark.
      if (ReadSetting(instrument, ss::SampleFrequency, value))
        checked = CheckFirst(items, ListEntryFits(instrument, ss::SampleFrequencies, value));
      break;
    case 2:
      fallback = true;
      if (ReadSetting(instrument, ss::DataSize, value)) checked = CheckFirst(items, TagIs(value));
      break;
    case 3: shared(channel, ss::Coupling, ChoiceOrdinal); return;
    case 4: CheckRange(items, channel); return;
    case 5: shared(instrument, ss::Mode, ChoiceOrdinal); return;
    case 7: shared(instrument, ss::ClockSource, ChoiceOrdinal); return;
    case 13: shared(instrument, kChannelCountSetting, same); return;
    case 14: shared(instrument, ss::ResolutionMode, ChoiceOrdinal); return;
    case 15:
      if (ReadSetting(instrument, ss::Resolution, value))
        CheckFirst(items, ListEntryFits(instrument, ss::Resolutions, value));
      return;
    // A hold-off of -1 goes to Tag -2 and 0 to Tag 0; other values go to Tag -1, the user-defined
    // entry.
    case 16: shared(trigger, ts::HoldOff, [](int64_t v) -> int64_t { return v == -1 ? -2 : v == 0 ? 0 : -1; }); return;
    case 19:
    case 20:
      // Here fallback depends on the read, so an unreadable time leaves the group without a new
      // mark.
      fallback = ReadSetting(trigger, group == 19 ? ts::ConditionTime : ts::Delay, value);
      if (fallback) checked = CheckFirst(items, TagIs(Microseconds(value)));
      break;
    case 6:
      fallback = true;
      checked = CheckFirst(items, PerMilleFits<ITrigger>(ts::PreSamples, 100));
      break;
    case 8:
      // Tag counts thousandths: a raw 2^31 gives 500. Tags below -1000 stand apart from the times
      // and take the mark when no time fits.
      checked = CheckFirst(items, [](TIMenuItem* item) {
        int64_t raw = 0;
        return item->Tag >= -1000 && ReadItemSetting<ITrigger>(item, ts::TimeOut, raw) &&
               item->Tag == std::llround(double(raw) / kCheckTimeOutScale * 1000);
      });
      if (!checked) CheckLast(items, [](TIMenuItem* item) { return item->Tag < -1000; });
      return;
    case 9:
    case 21:
      fallback = true;
      checked = CheckFirst(items, PerMilleFits<IChannelTrigger>(group == 9 ? ts::Level : ts::Level2, 1000));
      break;
    case 10:
    case 22:
      fallback = true;
      checked = CheckFirst(items, PerMilleFits<IChannelTrigger>(group == 10 ? ts::Hysteresis : ts::Hysteresis2, 1000));
      break;
    case 11: CheckFirst(items, BitFits(ts::Kind)); return;
    case 23: CheckFirst(items, BitFits(ts::Condition)); return;
    case 12: CheckTriggerSource(items); return;
    default: return;  // measurement time and time per division are checked when built
  }
  if (fallback && !checked) CheckLast(items, IsUserDefined);
}

}  // namespace

void RefreshCheckMarks(QMenu* menu) {
  if (!menu) return;
  std::map<int32_t, TMenuItems> groups;
  for (QAction* action : menu->actions())
    if (auto* item = dynamic_cast<TIMenuItem*>(action); item && item->GroupIndex > 0)
      groups[item->GroupIndex].push_back(item);
  if (groups.empty()) return;
  const ComPtr<IInstrument> instrument = SharedObjectOf<IInstrument>(menu);
  const ComPtr<IChannel> channel = SharedObjectOf<IChannel>(menu);
  const ComPtr<ITrigger> trigger = SharedObjectOf<ITrigger>(menu);
  // These locals hold the settings objects while RefreshGroup works with bare pointers to them.
  const ComPtr<ISettings> instrumentNext = instrument ? instrument->GetNext() : nullptr;
  const ComPtr<ISettings> channelNext = channel ? channel->GetNext() : nullptr;
  const ComPtr<ISettings> triggerNext = trigger ? trigger->GetNext() : nullptr;
  for (const auto& [group, items] : groups)
    RefreshGroup(group, items, instrumentNext.get(), channelNext.get(), triggerNext.get());
}
