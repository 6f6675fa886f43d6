/*
 * Turns a click on a value entry into a write to the next settings of the entry's object.
 * SettingChangeHandler maps the radio group to a handler; when clicked, the handler queries the
 * object for the interface it needs, decodes the tag and puts the value, or does nothing when the
 * interface is missing. Reserved negative tags open an editor instead. DecimalTag and
 * DecimalTagValue define the packed form in which the time lists store their values, so menu and
 * handlers agree on it.
 */
#include "instrumentui/menus/setting_handlers.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/edit_float_dialog.h"
#include "coregui/uibase/property_user_value.h"
#include "instruments/trigger_settings.h"
#include "instrumentui/menus/imenu_item.h"
#include "instrumentui/menus/setting_list.h"
#include "instrumentui/menus/trigger_source_rules.h"
#include "objectmodel/items/property_attributes.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/setting_encodings.h"
#include "signals/settings/time_base.h"

#include <QMenu>

#include <cmath>

namespace ss = scope_setting;
namespace ts = trigger_setting;

namespace {

template <class I>
ComPtr<I> ItemObject(TIMenuItem* item) {
  return QueryAs<I>(item->IFace().get());
}

// Writes a one-bit choice or a plain value into the item's next settings.
template <class I>
void PutNext(TIMenuItem* item, uint64_t setting, int64_t value) {
  const ComPtr<I> object = ItemObject<I>(item);
  if (!object) return;
  if (const ComPtr<ISettings> next = object->GetNext()) next->Put(setting, value);
}

// Writes entry tag of list setting into setting; nothing when the entry cannot be read.
template <class I>
void PutListEntry(TIMenuItem* item, uint64_t list, uint64_t setting) {
  const ComPtr<I> object = ItemObject<I>(item);
  if (!object || item->Tag < 0) return;
  const ComPtr<ISettings> next = object->GetNext();
  int64_t entry = 0;
  // The entry is read at click time. ReadSetting returns false for null settings, so next is not
  // null where Put is called.
  if (ReadSetting(next.get(), list, entry, item->Tag)) next->Put(setting, entry);
}

// Turns a bit number into its mask, 3 into 8, and a number outside 0 to 63 into 0. Shifting
// unsigned keeps bit 63 well defined.
int64_t OneBit(int64_t bit) { return bit >= 0 && bit < 64 ? int64_t(uint64_t(1) << bit) : 0; }

// The channel count is written as it stands; the five handlers after it pass their tags through
// OneBit, so tag 1 writes 2.
void ChannelCountChange(TIMenuItem* item) { PutNext<IInstrument>(item, kChannelCountSetting, item->Tag); }
void ModeChange(TIMenuItem* item) { PutNext<IInstrument>(item, ss::Mode, OneBit(item->Tag)); }
void ClockChange(TIMenuItem* item) { PutNext<IInstrument>(item, ss::ClockSource, OneBit(item->Tag)); }
void CouplingChange(TIMenuItem* item) { PutNext<IChannel>(item, ss::Coupling, OneBit(item->Tag)); }
void TriggerKindChange(TIMenuItem* item) { PutNext<ITrigger>(item, ts::Kind, OneBit(item->Tag)); }
void TriggerConditionChange(TIMenuItem* item) { PutNext<ITrigger>(item, ts::Condition, OneBit(item->Tag)); }

void SampleFreqChange(TIMenuItem* item) {
  if (!ItemObject<IInstrument>(item)) return;
  item->setChecked(true);
  // A negative tag asks the user for a value; the others are indexes into the device's frequency
  // list, not frequencies.
  if (item->Tag < 0)
    EditUserDefinedValueByName(item->IFace().get(), QStringLiteral("SampleFrequency"));
  else
    PutListEntry<IInstrument>(item, ss::SampleFrequencies, ss::SampleFrequency);
}

void DataSizeChange(TIMenuItem* item) {
  if (!ItemObject<IInstrument>(item)) return;
  if (item->Tag < 0)
    EditUserDefinedValueByName(item->IFace().get(), QStringLiteral("DataSize"));
  else
    PutNext<IInstrument>(item, ss::DataSize, item->Tag);
}

void ResolutionModeChange(TIMenuItem* item) {
  if (!ItemObject<IInstrument>(item)) return;
  item->setChecked(true);
  PutNext<IInstrument>(item, ss::ResolutionMode, OneBit(item->Tag));
}

void ResolutionChange(TIMenuItem* item) {
  if (!ItemObject<IInstrument>(item)) return;
  item->setChecked(true);
  PutListEntry<IInstrument>(item, ss::Resolutions, ss::Resolution);
}

void RangeChange(TIMenuItem* item) {
  const ComPtr<IChannel> channel = ItemObject<IChannel>(item);
  if (!channel) return;
  const ComPtr<ISettings> next = channel->GetNext();
  if (!next) return;
  // Tag 0 toggles auto ranging; tag n selects range n - 1, so tag 1 reads index 0.
  if (item->Tag != 0) {
    int64_t range = 0;
    if (ReadSetting(next.get(), ss::Ranges, range, item->Tag - 1)) next->Put(ss::Range, range);
    return;
  }
  // A state that cannot be read counts as off, so the click then turns auto ranging on.
  int64_t automatic = 0;
  const bool on = ReadSetting(next.get(), ss::AutoRanging, automatic) && SettingToBool(automatic);
  next->Put(ss::AutoRanging, BoolToSetting(!on));
}

void MeasurementTimeChange(TIMenuItem* item) {
  const ComPtr<IScopeHW> scope = ItemObject<IScopeHW>(item);
  if (!scope) return;
  if (item->Tag == -1)
    EditUserDefinedValueByName(item->IFace().get(), QStringLiteral("MeasurementTime"));
  else
    ApplyMeasurementTime(scope.get(), DecimalTagValue(item->Tag), kTimeBaseSettings);
}

void TimePerDivChange(TIMenuItem* item) {
  const ComPtr<IScopeHW> scope = ItemObject<IScopeHW>(item);
  if (!scope) return;
  if (item->Tag != -1) {
    ApplyTimePerDiv(scope.get(), DecimalTagValue(item->Tag), kTimeBaseSettings);
    return;
  }
  // The dialog starts from the current record time over ten divisions: 1000 samples at 1 MHz last
  // 1 ms, or 100 us per division, before any adjustment by RecordTimeAsChosen. Without readable
  // settings it starts at 10 us.
  const ComPtr<ISettings> next = scope->GetNext();
  int64_t size = 0, frequency = 0;
  double timePerDiv = 1e-5;
  if (ReadSetting(next.get(), ss::DataSize, size) && ReadSetting(next.get(), ss::SampleFrequency, frequency) &&
      frequency > 0)
    timePerDiv = RecordTimeAsChosen(double(size) / RawToHertz(frequency), RawToHertz(frequency)) / 10;
  if (EditFloatDialog(UIString(KXID_TIME_PER_DIVISION), 1e-9, 1e7, timePerDiv))
    ApplyTimePerDiv(scope.get(), timePerDiv, kTimeBaseSettings);
}

// Null both when the object is no instrument trigger and when it has no next settings, so one test
// in the handlers covers the two.
ComPtr<IInstrumentTriggerSettings> NextInstrumentTrigger(TIMenuItem* item) {
  const ComPtr<IInstrumentTrigger> trigger = ItemObject<IInstrumentTrigger>(item);
  return trigger ? trigger->GetNextSettings() : nullptr;
}

ComPtr<IChannelTriggerSettings> NextChannelTrigger(TIMenuItem* item) {
  const ComPtr<IChannelTrigger> trigger = ItemObject<IChannelTrigger>(item);
  return trigger ? trigger->GetNextSettings() : nullptr;
}

// Tags are percent, so 50 sets 0.5. A custom value also needs the object to be an instrument.
void PreSamplesChange(TIMenuItem* item) {
  const ComPtr<IInstrumentTriggerSettings> next = NextInstrumentTrigger(item);
  if (!next) return;
  if (item->Tag != -1)
    next->SetPreSamples(double(item->Tag) / 100);
  else if (ItemObject<IInstrument>(item))
    EditUserDefinedValueByName(item->IFace().get(), QStringLiteral("PreSamples"));
}

// Tag -1 opens the editor, -2 sets -1, and any other tag sets 0.
void HoldOffChange(TIMenuItem* item) {
  const ComPtr<IInstrumentTriggerSettings> next = NextInstrumentTrigger(item);
  if (!next) return;
  if (item->Tag == -1)
    EditUserDefinedValueByName(item->IFace().get(), QStringLiteral("HoldOff"));
  else
    next->SetHoldOff(item->Tag == -2 ? -1 : 0);
}

// Tags are thousandths, 500 for 0.5, and negative ones down to -1000 are ordinary values, -1000
// setting -1. The editor therefore needs a tag below -1000; the -1 used elsewhere would be written
// as -0.001.
void TimeOutChange(TIMenuItem* item) {
  const ComPtr<IInstrumentTriggerSettings> next = NextInstrumentTrigger(item);
  if (!next) return;
  if (item->Tag < -1000)
    EditUserDefinedValueByName(item->IFace().get(), QStringLiteral("TimeOut"));
  else
    next->SetTimeOut(double(item->Tag) / 1000);
}

// Tags are millionths, so 250 sets 0.00025; -1 is reserved for the editor.
void TriggerDelayChange(TIMenuItem* item) {
  const ComPtr<IInstrumentTriggerSettings> next = NextInstrumentTrigger(item);
  if (!next) return;
  if (item->Tag == -1)
    EditUserDefinedValueByName(item->IFace().get(), QStringLiteral("Delay"));
  else
    next->SetDelay(double(item->Tag) / 1e6);
}

// Serves two groups, 9 for the first level and 21 for the second; the group chooses the property
// name and the index. Tags are thousandths, so -500 sets -0.5.
void TriggerLevelChange(TIMenuItem* item) {
  const ComPtr<IChannelTriggerSettings> next = NextChannelTrigger(item);
  if (!next) return;
  const bool first = item->GroupIndex == 9;
  if (item->Tag == -1)
    EditUserDefinedValueByName(item->IFace().get(), first ? QStringLiteral("Level") : QStringLiteral("Level2"));
  else
    next->SetLevels(first ? 0 : 1, double(item->Tag) / 1000);
}

// Group 10 stands for the first hysteresis and 22 for the second, with tags in thousandths again.
void TriggerHystChange(TIMenuItem* item) {
  const ComPtr<IChannelTriggerSettings> next = NextChannelTrigger(item);
  if (!next) return;
  const bool first = item->GroupIndex == 10;
  if (item->Tag == -1)
    EditUserDefinedValueByName(item->IFace().get(),
                               first ? QStringLiteral("Hysteresis") : QStringLiteral("Hysteresis2"));
  else
    next->SetHysteresises(first ? 0 : 1, double(item->Tag) / 1000);
}

void TriggerConditionTimeChange(TIMenuItem* item) {
  const ComPtr<IChannelTriggerSettings> next = NextChannelTrigger(item);
  if (!next) return;
  if (item->Tag == -1)
    EditUserDefinedValueByName(item->IFace().get(), QStringLiteral("ConditionTime"));
  else
    next->SetConditionTimes(0, double(item->Tag) / 1e6);
}

void TriggerSourceChange(TIMenuItem* item) {
  const ComPtr<ITrigger> trigger = ItemObject<ITrigger>(item);
  if (!trigger) return;
  if (item->Tag == -1) {
    ShowAdvancedTriggerSource(trigger.get());
    return;
  }
  WriteTriggerSource(trigger.get(), item->Tag);
}

// Indexed by radio group, so the order is binding: a handler inserted in the middle would shift
// the later groups to wrong handlers. Group 0 has none. The level and hysteresis handlers appear
// twice, for their first and second values.
constexpr TMenuItemClick kHandlers[] = {nullptr,
                                        SampleFreqChange,
                                        DataSizeChange,
                                        CouplingChange,
                                        RangeChange,
                                        ModeChange,
                                        PreSamplesChange,
                                        ClockChange,
                                        TimeOutChange,
                                        TriggerLevelChange,
                                        TriggerHystChange,
                                        TriggerKindChange,
                                        TriggerSourceChange,
                                        ChannelCountChange,
                                        ResolutionModeChange,
                                        ResolutionChange,
                                        HoldOffChange,
                                        MeasurementTimeChange,
                                        TimePerDivChange,
                                        TriggerConditionTimeChange,
                                        TriggerDelayChange,
                                        TriggerLevelChange,
                                        TriggerHystChange,
                                        TriggerConditionChange};

}  // namespace

TMenuItemClick SettingChangeHandler(int32_t group) {
  return group > 0 && group < int32_t(std::size(kHandlers)) ? kHandlers[group] : nullptr;
}

void EditUserDefinedValueByName(IInterface* object, const QString& propertyName) {
  ComPtr<IKxProperty> property;
  // The object's own property wins; the next settings are searched when the object has none of
  // that name.
  if (TryGetPropertyOfObject(object, propertyName, property) ||
      TryGetPropertyOfObject(NextSettingsOf(object).get(), propertyName, property))
    EditPropertyUserDefinedValue(property.get(), nullptr);
}

double DecimalTagValue(int64_t tag) {
  const double mantissa = double(tag >> 16);
  const int exponent = int16_t(uint16_t(tag & 0xFFFF));
  // Dividing for a negative exponent rounds once, so 5 with -3 gives the double nearest to 0.005.
  // Multiplying by an inexact 10^-3 could miss it, and the time lists compare these values
  // exactly.
  return exponent < 0 ? mantissa / std::pow(10.0, -exponent) : mantissa * std::pow(10.0, exponent);
}

// Going through uint16_t keeps the sign bits of a negative exponent out of the mantissa.
// DecimalTag(5, -3) is 5 x 65536 + 65533 = 393213, and reading the low half as signed gives -3
// again. The exponent must fit into 16 bits.
int64_t DecimalTag(int64_t mantissa, int32_t exponent) {
  return int64_t(uint64_t(mantissa) << 16) | int64_t(uint16_t(int16_t(exponent)));
}
