// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument's settings objects and the interface items over its next settings.
#include "instruments/custom_hw.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/instrument_images.h"
#include "instruments/custom_channel.h"
#include "instruments/custom_settings_items.h"
#include "instruments/model_product_ids.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/routines/value_stepping.h"
#include "objectmodel/values/unit_constants.h"

#include <cmath>

namespace ss = scope_setting;

namespace {

constexpr uint32_t kKindWithOwnIcon = 2;
constexpr int32_t kImageIndexKind2 = 345;
constexpr TUICategory kCategoryAlias = 1800, kCategorySettings = kUICategorySettings;
// As the item's minimum, this keeps an entered frequency from falling below one step; 1 Hz is
// 16777216 steps.
constexpr double kLowestSampleFrequency = 5.960464477539063e-8;  // 2^-24 Hz, the encoding's step
// Limits just the list of suggested times built in RefillLists; the item's Max is a separate
// attribute.
constexpr double kLongestListedMeasurementTime = 10;             // s

// The settings items, shown by their setting.
constexpr TSettingsItem kInstrumentSettingsItems[] = {
    {"Mode", ss::Mode, KXID_MODE},
    {"SampleFrequency", ss::SampleFrequency, KXID_SAMPLE_FREQUENCY},
    {"DataSize", ss::DataSize, KXID_RECORD_LENGTH},
    {"MeasurementTime", ss::MeasurementTime, KXID_MEASUREMENT_TIME},
    {"FixedBaseSettings", ss::FixedBaseSettings, KXID_FIXED_BASE_SETTINGS},
    {"ResolutionMode", ss::ResolutionMode, KXID_RESOLUTION_MODE},
    {"Resolution", ss::Resolution, KXID_RESOLUTION},
    {"ClockSource", ss::ClockSource, KXID_CLOCK_SOURCE},
    {"ClockSourceFrequency", ss::ClockSourceFrequency, KXID_CLOCK_SOURCE_FREQUENCY},
    {"ClockOutput", ss::ClockOutput, KXID_CLOCK_OUTPUT},
    {"ClockOutputFrequency", ss::ClockOutputFrequency, KXID_CLOCK_OUTPUT_FREQUENCY},
};

// Items whose value follows one setting.
constexpr TSettingsItem kValueItems[] = {
    {"Mode", ss::Mode, 0},
    {"SampleFrequency", ss::SampleFrequency, 0},
    {"DataSize", ss::DataSize, 0},
    {"FixedBaseSettings", ss::FixedBaseSettings, 0},
    {"MeasurementTime", ss::MeasurementTime, 0},
    {"ResolutionMode", ss::ResolutionMode, 0},
    {"Resolution", ss::Resolution, 0},
    {"ClockSource", ss::ClockSource, 0},
    {"ClockOutput", ss::ClockOutput, 0},
};

}  // namespace

// Both settings objects must exist before the items are registered, because RegisterSettingsItems
// asks the next settings what can be set and binds the items to them. The functions passed to them
// call virtual methods on the instrument, so a descendant's overrides decide what each read and
// write does.
void TCustomHW::CreateObjects() {
  auto makeSettings = [this](int32_t level) {
    const bool next = level == 1;
    // Index -1 addresses the instrument itself and not a channel. The level is captured when the
    // object is made, so one settings class serves both levels.
    TPutFunction put = [this, next](TSettingIndex s, int64_t n) {
      return next ? PutNextValue(s, -1, n) : PutCurrentValue(s, -1, n);
    };
    TGetFunction get = [this, next](TSettingIndex s, int64_t& n) {
      return next ? GetNextValue(s, -1, n) : GetCurrentValue(s, -1, n);
    };
    TGetSupports supports = [this, next](uint32_t selector) {
      return next ? NativeSupportsNext(selector) : NativeSupportsCurrent(selector);
    };
    TGetFunction verify;
    // The current settings keep an empty verify function; the check and correction of written
    // values belongs to the next settings alone.
    if (next) verify = [this](TSettingIndex s, int64_t& n) { return VerifyValue(s, n); };
    // Being aggregated, the settings take the instrument as their outer object. That is why
    // FSettings holds plain pointers and the destructor frees them explicitly.
    auto* settings = NewObject<TInstrumentSettings>(OwnUnknown(), put, get, supports, verify);
    settings->SetCachable(kCachable);
    settings->SetCachableIndices(kCachableIndices);
    return settings;
  };
  FSettings[0] = makeSettings(0);
  FSettings[1] = makeSettings(1);
  TCustomDevice::CreateObjects();
  // The kind is read once, here, so a descendant must have it in place before this runs for the
  // right picture to be chosen.
  FImageIndex = GetKind() == kKindWithOwnIcon ? kImageIndexKind2
                                              : InstrumentImageIndex(ScopeTypeOfProductID(int32_t(GetKind())), 1);
  if (auto* alias = dynamic_cast<TKxPropertyObject*>(
          InterfaceItems()->RegisterInterfaceItem(this, "Alias", KXID_ALIAS, kCategoryAlias))) {
    alias->AddAttributeDefault();
  }
  InterfaceItems()->SetAdvanced("Alias", true);
  RegisterSettingsItems();
}

// An item is registered when its setting is natively settable at this moment. For one left out,
// property() gives null and its attribute block is skipped. Later changes of support alter
// visibility and enabling in NextSettingsChanged, but register no further items.
void TCustomHW::RegisterSettingsItems() {
  TKxInterfaceItemListObject* items = InterfaceItems();
  const TSettingMask settable = NextSettings()->GetNativeSupportsSet();
  for (const TSettingsItem& item : kInstrumentSettingsItems)
    if (settable & SettingBit(item.setting))
      items->RegisterInterfaceItem(NextSettings(), item.name, item.textId, kCategorySettings);
  auto property = [items](const char* name) {
    return dynamic_cast<TKxPropertyObject*>(items->InterfaceItemObjectOf(name));
  };
  if (auto* p = property("SampleFrequency")) {
    p->AddAttributeFloatMin(kLowestSampleFrequency);
    p->AddAttributeKxUnit(UnitHertz);
    p->AddAttributeControlStepAlgorithm(csaSequence125);
  }
  if (auto* p = property("DataSize")) {
    p->AddAttributeIntMin(1);
    p->AddAttributeControlStepAlgorithm(csaSequence125OrTwoPower);
  }
  if (auto* p = property("MeasurementTime")) {
    p->AddAttributeKxUnit(UnitSecond);
    // The alternative display uses a factor of 0.1 and an offset of 0, so a record of 1 s reads as
    // 0.1 s per division, that is, ten divisions.
    p->AddAttributeAlternativeRanges({0.1}, {0}, {UnitToUIString(UnitSecondPerDivision)}, true);
    p->AddAttributeControlStepAlgorithm(csaSequence125);
  }
  // NextSettingsChanged leaves this item out when it shows the readable ones, so it stays hidden
  // there as well.
  items->SetVisible("FixedBaseSettings", false);
  if (auto* p = property("ResolutionMode")) p->AddAttributeControlId(cidComboBox);
  if (auto* p = property("Resolution")) {
    p->AddAttributeKxUnit(UnitBit);
    p->AddAttributeUserDefinedAllowed(false);
    // The name must match the property published in TCustomHW::PublishedClass, which returns
    // FResolutions. RefillLists reports changes under the same name.
    p->RegisterAttribute(this, "Resolutions");
    p->AddAttributeControlId(cidButtonGroup);
  }
  for (const char* name : {"ClockSourceFrequency", "ClockOutputFrequency"})
    if (auto* p = property(name)) {
      p->AddAttributeKxUnit(UnitHertz);
      // Free entry is off, so the choices are those RefillLists reads from the next settings.
      p->AddAttributeUserDefinedAllowed(false);
      p->AddAttributeControlId(cidButtonGroup);
    }
}

void TCustomHW::InitObjects() {
  TCustomDevice::InitObjects();
  SetDescription(GetName(0, 0) + u'\n' + UIString(KXID_SETTINGS));
  // With more than one user the defaults are skipped, so the settings already in force are not
  // overwritten.
  if (GetUserCount() == 1) {
    // Holding the changes lets the sample frequency and the record length arrive as one change,
    // not as two with a half-set state between them.
    NextSettings()->HoldChanges();
    ApplyDefaults(NextSettings());
    NextSettings()->ReleaseChanges();
  }
  for (TCustomChannel* channel : FChannelsObj) channel->InitObjects();
  // Set last, so Initialized() still answers false while the channels initialise themselves.
  FInitialized = true;
}

void TCustomHW::ConnectEvents() {
  TCustomDevice::ConnectEvents();
  // All bits are set to bring every item and list up to date once, since changes made before the
  // handlers below were attached were not passed on to the items. The channels connect after the
  // instrument.
  NextSettingsChanged(~TSettingMask(0));
  CurrentSettings()->OnChanging = [this](TCustomSettings* s) { CurrentSettingsChanging(s); };
  NextSettings()->OnChanging = [this](TCustomSettings* s) { NextSettingsChanging(s); };
  for (TCustomChannel* channel : FChannelsObj) channel->ConnectEvents();
}

// Each bit in flags names a setting that changed, and work is done just for those. What can be
// read decides visibility and what can be written decides enabling, so a setting that is readable
// but not writable shows greyed out.
void TCustomHW::NextSettingsChanged(TSettingMask flags) {
  TKxInterfaceItemListObject* items = InterfaceItems();
  TInstrumentSettings* next = NextSettings();
  if (flags & SettingBit(ss::SupportsGet)) {
    const TSettingMask readable = next->GetSupportsGet();
    for (const TSettingsItem& item : kInstrumentSettingsItems)
      items->SetVisible(item.name, item.setting != ss::FixedBaseSettings && (readable & SettingBit(item.setting)));
  }
  if (flags & SettingBit(ss::SupportsSet)) {
    const TSettingMask writable = next->GetSupportsSet();
    for (const TSettingsItem& item : kInstrumentSettingsItems)
      items->SetEnabled(item.name, (writable & SettingBit(item.setting)) != 0);
  }
  // The two clock frequencies are missing from this table because RefillLists reports them itself,
  // after rebuilding their lists.
  for (const TSettingsItem& item : kValueItems)
    if (flags & SettingBit(item.setting)) items->Changed(item.name);
  RefillLists(flags);
}

// Each list is cleared, read again in full from the next settings, and then announced through
// AttributeChanged. The announcement has to come last, or a reader would fetch the old or a
// half-filled list.
void TCustomHW::RefillLists(TSettingMask flags) {
  TKxInterfaceItemListObject* items = InterfaceItems();
  TInstrumentSettings* next = NextSettings();
  auto isProperty = [items](const char* name) {
    return dynamic_cast<TKxPropertyObject*>(items->InterfaceItemObjectOf(name)) != nullptr;
  };
  const bool frequencies = flags & SettingBit(ss::SampleFrequencies);
  const bool dataSizeMax = flags & SettingBit(ss::DataSizeMax);
  if (frequencies && isProperty("SampleFrequency")) {
    next->SampleFrequencys.clear();
    const int32_t count = next->GetSampleFrequencyCount();
    for (int32_t i = 0; i < count; ++i) next->SampleFrequencys.push_back(next->GetSampleFrequencies(i));
    items->AttributeChanged("SampleFrequency", "Max");
    items->AttributeChanged("SampleFrequency", "s");
  }
  if (dataSizeMax) items->AttributeChanged("DataSize", "Max");
  // The time a record covers is its length divided by the sample frequency, so a change in either
  // limit moves the range and both bits lead here.
  if ((frequencies || dataSizeMax) && isProperty("MeasurementTime")) {
    const double shortest = next->GetMeasurementTimeMin();
    next->MeasurementTimes.clear();
    // The list starts at the larger of the shortest time and 100 samples at the highest frequency,
    // and ends at 10 s or earlier. With a maximum of 1 MHz, a shortest time of 1 µs and a longest
    // of 200 s, it runs from 0.0001 s to 10 s. A shortest time of 0 leaves the list empty, as a
    // 1-2-5 sequence cannot start from zero.
    if (shortest > 0)
      next->MeasurementTimes = Values125(std::max(shortest, 100 / next->GetSampleFrequencyMax()),
                                         std::min(next->GetMeasurementTimeMax(), kLongestListedMeasurementTime));
    for (const char* attribute : {"Min", "Max", "s"}) items->AttributeChanged("MeasurementTime", attribute);
  }
  if ((flags & SettingBit(ss::ResolutionCount)) && isProperty("Resolution")) {
    FResolutions.clear();
    const int32_t count = next->GetResolutionCount();
    // The resolutions are kept in the instrument and not in the next settings, because the item
    // reads them through the instrument's published property.
    for (int32_t i = 0; i < count; ++i) FResolutions.push_back(int32_t(next->GetResolutions(i)));
    items->AttributeChanged("Resolution", "Resolutions");
  }
  // A change of the selected frequency itself triggers the refill. The list is renewed before the
  // value is announced, so the new value is looked up among current entries.
  if (flags & SettingBit(ss::ClockSourceFrequency)) {
    next->ClockSourceFrequencys.clear();
    const int32_t count = next->GetClockSourceFrequencyCount();
    for (int32_t i = 0; i < count; ++i) next->ClockSourceFrequencys.push_back(next->GetClockSourceFrequencies(i));
    items->Changed("ClockSourceFrequency");
    items->AttributeChanged("ClockSourceFrequency", "s");
  }
  // Works as for the clock source, and here too the bit alone decides: the list is filled even if
  // no item was registered for it.
  if (flags & SettingBit(ss::ClockOutputFrequency)) {
    next->ClockOutputFrequencys.clear();
    const int32_t count = next->GetClockOutputFrequencyCount();
    for (int32_t i = 0; i < count; ++i) next->ClockOutputFrequencys.push_back(next->GetClockOutputFrequencies(i));
    items->Changed("ClockOutputFrequency");
    items->AttributeChanged("ClockOutputFrequency", "s");
  }
}
