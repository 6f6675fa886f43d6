/*
 * Implements one instrument channel as a signal source. It keeps two settings objects, current and
 * next, whose reads and writes go through the channel to the owning instrument along with the
 * channel's number. Changes of the next settings refresh the user interface rows, while changes of
 * the current ones set the signal's unit and value range. Connecting and disconnecting sinks
 * switches the channel on and off. Construction runs in phases, CreateObjects, InitObjects and
 * ConnectEvents, and the instrument can go away first, after which the channel lives on without a
 * parent.
 */
#include "instruments/custom_channel.h"

#include "core/resources/text_ids.h"
#include "coregui/objects/connector_icons.h"
#include "coregui/objects/images_registry.h"
#include "core/routines/raw_data_types.h"
#include "instruments/custom_hw.h"
#include "instruments/custom_settings_items.h"
#include "instruments/probe_presets.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/devices/device_list.h"
#include "signals/routines/color_pool.h"
#include "signals/settings/coupling_units.h"

#include <cmath>

namespace ss = scope_setting;

namespace {

constexpr TUICategory kCategoryChannel = 4700;
constexpr int32_t kChannelHelpContext = 1439;
// From this channel count on, GetName pads the numbers with zeros to equal width.
constexpr uint32_t kChannelsMoreThanDigits = 10;

// Items over the next settings, shown and enabled by their setting.
constexpr TSettingsItem kChannelSettingsItems[] = {
    {"InputType", ss::EarthlockEnabled, KXID_INPUT_TYPE},
    {"Enabled", ss::Enabled, KXID_ENABLED},
    {"Coupling", ss::Coupling, KXID_COUPLING},
    {"Range", ss::Range, KXID_RANGE},
    {"AutoRanging", ss::AutoRanging, KXID_AUTO_RANGING},
    {"Bandwidth", ss::Bandwidth, KXID_BANDWIDTH},
    {"EarthlockThreshold", ss::EarthlockThreshold, KXID_EARTHLOCK_THRESHOLD},
};
const QStringList kProbeItems{"Probe", "ProbeGain", "ProbeOffset"};
const QStringList kAutoRangeBoundItems{"AutoRangeMin", "AutoRangeMax"};

}  // namespace

// The settings objects do not exist yet after this constructor; CreateObjects makes them, so
// nothing here may touch FCurrentSettings or FNextSettings.
TCustomChannel::TCustomChannel(TCustomHW* parentHW, int32_t channelNr)
    : TCustomSource(nullptr), FParentHW(parentHW), FChannelNr(channelNr) {
  SetContainer(parentHW->OwnUnknown());
  parentHW->ChannelConstructed();
  parentHW->InsertChannel(channelNr, this);
  SetNameID(KXID_CHANNEL);
  SetNameShortID(KXID_CH);
  SetHelpContext(kChannelHelpContext);
  FOnProbeGainChanged.reserve(4);
}

// The settings pointers are tested because a channel can be destroyed before CreateObjects has
// run. The instrument is told just when it still exists; InstrumentGone has cleared the pointer
// otherwise.
TCustomChannel::~TCustomChannel() {
  if (FCurrentSettings) FCurrentSettings->Free();
  if (FNextSettings) FNextSettings->Free();
  if (!FParentHW) return;
  FParentHW->ChannelDestroyed();
  FParentHW->RemoveChannel(this);
}

// From here on the functions that ask the instrument answer for themselves: values are refused,
// support masks are 0, GetInstrument gives null and names lose their prefix. The instrument must
// call this before it is freed, or FParentHW would dangle.
void TCustomChannel::InstrumentGone() {
  FParentHW = nullptr;
  SetContainer(nullptr);
}

bool TCustomChannel::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IChannel::IID) return Provide<IChannel>(this, obj);
  if (iid == IScopeHW::IID) return Provide<IScopeHW>(this, obj);
  if (iid == ICurNext::IID) return Provide<ICurNext>(this, obj);
  if (iid == IProbeGainWorkAround::IID) return Provide<IProbeGainWorkAround>(this, obj);
  if (iid == ISource2::IID) return Provide<ISource2>(this, obj);
  if (iid == IContainedObject::IID) return Provide<IContainedObject>(this, obj);
  return TCustomSource::GetOwnInterface(iid, obj);
}

const TPublishedClass* TCustomChannel::PublishedClass() const {
  // The table is built at the first call and then shared by all channels. The captured pointer
  // serves solely to reach the base class's table during that call; the property functions must
  // use the object they are handed, not this one.
  static const TPublishedClass cls = [this] {
    using T = TCustomChannel;
    TPublishedClass c(QStringLiteral("TCustomChannel"), TCustomSource::PublishedClass());
    c.Publish<T>()
        .Property("Bandwidths", [](const T& t) { return t.FBandwidths; })
        .Property("BandwidthAliasKeyArray", [](const T& t) { return t.FBandwidthAliasKeyArray; })
        .Property("BandwidthAliasStringOrIDArray",
                  [](const T& t) {
                    return std::vector<uint32_t>(t.FBandwidthAliasStringOrIDArray.begin(),
                                                 t.FBandwidthAliasStringOrIDArray.end());
                  })
        .Property("Probe", &T::Probe, [](T& t, const QString& v) { t.SetProbe(v); })
        .Property("Probes",
                  [](const T&) {
                    const QList<QString> names = GetProbePresetNames();
                    return std::vector<QString>(names.begin(), names.end());
                  })
        .Property("ProbePresetImageIndexes",
                  [](const T&) {
                    const QList<int32_t> indexes = GetProbePresetImageIndexes();
                    return std::vector<int32_t>(indexes.begin(), indexes.end());
                  })
        .Property("ProbeGainEnabled", [](const T& t) { return const_cast<T&>(t).GetProbeGainEnabled(); })
        .Property(
            "ProbeGain", [](const T& t) { return t.FProbeGain; }, [](T& t, double v) { t.SetProbeGain(v); })
        .Property("ProbeOffset", &T::ProbeOffset, [](T& t, double v) { t.SetProbeOffset(v); })
        .Property("ProbeOffsetUnit", [](const T& t) { return const_cast<T&>(t).GetUnit(); })
        .Property("Ranges", [](const T& t) { return t.FRanges; })
        .Property("AutoRangeMin", &T::AutoRangeMin, [](T& t, double v) { t.SetAutoRangeMin(v); })
        .Property("AutoRangeMax", &T::AutoRangeMax, [](T& t, double v) { t.SetAutoRangeMax(v); })
        .Property("AutoRangeMins", [](const T& t) { return t.FRanges; })
        .Property("AutoRangeMaxs", [](const T& t) { return t.FRanges; })
        .Property("AutoRangeMinUnit", [](const T& t) { return t.NextSettings()->GetRangeUnit(); })
        .Property("AutoRangeMaxUnit", [](const T& t) { return t.NextSettings()->GetRangeUnit(); })
        .Property("EarthlockThresholdMin", [](const T& t) { return t.FEarthlockThresholdMin; })
        .Property("EarthlockThresholdMax", [](const T& t) { return t.FEarthlockThresholdMax; })
        .Property("EarthlockThresholds", [](const T& t) { return t.FEarthlockThresholds; })
        .Property(
            "UnitUI", [](const T& t) { return t.GetUnitUI(); }, [](T& t, const QString& v) { t.SetUnitUI(v); })
        .Property("UnitUIIsResettable", [](const T& t) { return const_cast<T&>(t).UnitUIIsResettable(); })
        .Method("Clear", &T::Clear);
    return c;
  }();
  return &cls;
}

// ---- construction ----

// Runs while the construction count keeps the channel alive.
void TCustomChannel::Initialize() {
  // FChannelNr counts from 0, the number shown to the user from 1.
  SetNumber(uint32_t(FChannelNr + 1));
  CreateObjects();
  // A channel added to an instrument that is already initialized has to catch up on the two
  // remaining phases itself. Otherwise they are left for later.
  if (FParentHW->Initialized()) {
    InitObjects();
    ConnectEvents();
  }
  // -1 selects the pool colour of the channel number and also builds the first connector icon.
  SetColor(-1);
}

void TCustomChannel::CreateObjects() {
  // Makes one settings object whose three callbacks lead to the current or the next functions of
  // this channel. The callbacks copy the flag, as they outlive this call, and they hold a plain
  // pointer to the channel, which frees both objects in its destructor.
  auto makeSettings = [this]<class TSettings>(bool next) {
    TPutFunction put = [this, next](TSettingIndex s, int64_t n) {
      return next ? PutNextValue(s, n) : PutCurrentValue(s, n);
    };
    TGetFunction get = [this, next](TSettingIndex s, int64_t& n) {
      return next ? GetNextValue(s, n) : GetCurrentValue(s, n);
    };
    TGetSupports supports = [this, next](uint32_t selector) {
      return next ? NativeSupportsNext(selector) : NativeSupportsCurrent(selector);
    };
    auto* settings = NewObject<TSettings>(OwnUnknown(), put, get, supports);
    settings->SetCachable(kCachable);
    settings->SetCachableIndices(kCachableIndices);
    return settings;
  };
  FCurrentSettings = makeSettings.template operator()<TChannelSettingsEx>(false);
  // Changes of the current settings lead to the signal's unit and limits; the next settings get
  // their handler later, in ConnectEvents.
  FCurrentSettings->OnChangedCalled = {this, [](void* self, IInterface*, uint64_t mask) {
                                         static_cast<TCustomChannel*>(self)->CurrentSettingsChanged(mask);
                                       }};
  FNextSettings = makeSettings.template operator()<TChannelSettings>(true);

  // The base class runs before the item list is used below, where some of its rows are removed
  // again.
  TCustomSource::CreateObjects();
  TKxInterfaceItemListObject* items = InterfaceItems();
  items->UnRegisterInterfaceItem("Delete");
  items->UnRegisterInterfaceItem("Duplicate");
  items->RegisterInterfaceItem(this, "Clear", KXID_CLEAR, kCategoryClear);
  items->SetVisible("UnitUI", true);

  // The native mask decides which rows exist at all. What can be read or written at the moment is
  // a separate matter, which NextSettingsChanged follows by showing and enabling the rows.
  const TSettingMask settable = FNextSettings->GetNativeSupportsSet();
  // Gives null for a row that was not registered, which is why each use below tests the result.
  auto property = [items](const char* name) {
    return dynamic_cast<TKxPropertyObject*>(items->InterfaceItemObjectOf(name));
  };
  // The rows follow the table; the auto-ranging slider's follow "AutoRanging", so that an entry
  // after it in the table lands after the slider.
  for (const TSettingsItem& item : kChannelSettingsItems) {
    if (!(settable & SettingBit(item.setting))) continue;
    items->RegisterInterfaceItem(FNextSettings, item.name, item.textId, kCategoryChannel);
    if (item.setting == ss::AutoRanging) {
      items->RegisterInterfaceItem(this, "AutoRangeMax", KXID_MAXIMUM_AUTO_RANGE, kCategoryChannel);
      items->RegisterInterfaceItem(this, "AutoRangeMin", KXID_MINIMUM_AUTO_RANGE, kCategoryChannel);
    }
  }
  // Attributes are added to rows that exist; a channel without this setting simply skips the
  // block.
  if (auto* p = property("Coupling")) p->AddAttributeControlId(cidButtonGroup);
  if (auto* p = property("Range")) {
    p->RegisterAttribute(this, "Ranges");
    p->AddAttributeUserDefinedAllowed(false);
    p->AddAttributeControlId(cidComboBoxDownUp);
  }
  if (auto* p = property("AutoRanging")) p->AddAttributeControlIsSub(true);
  for (const char* name : {"AutoRangeMax", "AutoRangeMin"})
    if (auto* p = property(name)) {
      p->AddAttributeUserDefinedAllowed(false);
      p->AddAttributeControlId(cidComboBoxDownUp);
    }
  if (auto* p = property("Bandwidth")) {
    // The two alias attributes belong with the list of bandwidths: ConnectEvents fills them so
    // that one frequency can be shown as a text.
    for (const char* attribute : {"Bandwidths", "BandwidthAliasKeyArray", "BandwidthAliasStringOrIDArray"})
      p->RegisterAttribute(this, attribute);
    p->AddAttributeKxUnit(UnitHertz);
    p->AddAttributeUserDefinedAllowed(false);
    p->AddAttributeControlId(cidButtonGroup);
  }
  if (auto* p = property("EarthlockThreshold")) {
    for (const char* attribute : {"EarthlockThresholdMin", "EarthlockThresholdMax", "EarthlockThresholds"})
      p->RegisterAttribute(this, attribute);
    p->AddAttributeKxUnit(UnitAmpere);
    p->AddAttributeUserDefinedAllowed(false);
    p->AddAttributeControlId(cidComboBoxDownUp);
  }

  items->RegisterInterfaceItem(this, "Probe", KXID_PROBE, kCategoryChannel);
  items->RegisterInterfaceItem(this, "ProbeGain", KXID_PROBE_GAIN, kCategoryChannel);
  items->RegisterInterfaceItem(this, "ProbeOffset", KXID_PROBE_OFFSET, kCategoryChannel);
  if (auto* p = property("Probe")) {
    p->AddAttributeUserDefinedAllowed(false);
    p->RegisterAttribute(this, "ProbePresetImageIndexes");
  }
  if (auto* p = property("ProbeGain")) {
    p->AddAttributeFloatMin(-1e6);
    p->AddAttributeFloatMax(1e6);
    p->AddAttributeAllowedSet(QList<double>{1, 10, 20, 25, 100, 200, 1000, 10000});
    p->AddAttributeUnitPrefixAllowed(false);
    p->AddAttributeValuePostfix(QStringLiteral("x"));
  }
  if (auto* p = property("ProbeOffset")) {
    p->AddAttributeFloatMin(-1e9);
    p->AddAttributeFloatMax(1e9);
  }
  items->SetAdvanced(QStringList{"ProbeGain", "ProbeOffset"}, true);
  // The probe rows depend on GetProbeGainEnabled rather than on a settings bit, so they are set
  // here and again whenever the writable settings change.
  items->SetEnabled(kProbeItems, GetProbeGainEnabled());
}

void TCustomChannel::InitObjects() {
  // The base class goes first; the description then takes the channel's default name.
  TCustomSource::InitObjects();
  SetDescription(GetName(0, 0));
  // Starting values are written at a user count of 1 alone; with any other count the next settings
  // are left as they are found.
  if (FParentHW->GetUserCount() == 1) {
    // The hold gathers the following writes, so that they are reported together and not one by
    // one.
    FNextSettings->HoldChanges();
    if (const int32_t ranges = FNextSettings->GetRangeCount(); ranges > 0)
      FNextSettings->SetRange(FNextSettings->GetRanges(ranges - 1));
    // Written after the range, so the channel starts from the last range of the list and adapts
    // from there.
    FNextSettings->SetAutoRanging(true);
    FNextSettings->SetCoupling(clDCV);
    const int32_t bandwidths = FNextSettings->GetBandwidthCount();
    if (bandwidths > 0) FNextSettings->SetBandwidth(FNextSettings->GetBandwidths(bandwidths - 1));
    FBandwidths.clear();
    // The settings list bandwidths from the lowest index up; the copy for the user interface runs
    // the other way, with the last one first.
    for (int32_t i = bandwidths - 1; i >= 0; --i) FBandwidths.push_back(FNextSettings->GetBandwidths(i));
    FNextSettings->ReleaseChanges();
  }
  // A full mask forces the unit and the limits to be computed once, even if no setting has
  // changed.
  CurrentSettingsChanged(~TSettingMask(0));
}

void TCustomChannel::ConnectEvents() {
  TCustomSource::ConnectEvents();
  // With a choice of bandwidths the last one in the list is shown under the text KXID_OFF instead
  // of its frequency. A single bandwidth keeps its number.
  if (FNextSettings->GetBandwidthCount() > 1) {
    const double highest = FNextSettings->GetBandwidths(FNextSettings->GetBandwidthCount() - 1);
    FBandwidthAliasKeyArray = {highest};
    FBandwidthAliasStringOrIDArray = {KXID_OFF};
  }
  // One pass with all bits set brings every row up to date before the handler is attached; from
  // then on just the changed bits are handled.
  NextSettingsChanged(~TSettingMask(0));
  FNextSettings->OnChanging = [this](TCustomSettings* s) { NextSettingsChanging(s); };
}

// ---- settings ----

ComPtr<ISettings> TCustomChannel::GetCurrent() { return GetCurNext(0); }
ComPtr<ISettings> TCustomChannel::GetNext() { return GetCurNext(1); }
// Index 0 is the current and 1 the next settings; other indexes give null, as in
// GetChannelSettingsByIndex.
ComPtr<ISettings> TCustomChannel::GetCurNext(int32_t index) {
  TChannelSettings* settings = index == 0 ? FCurrentSettings : index == 1 ? FNextSettings : nullptr;
  return settings ? ComPtr<ISettings>(static_cast<ISettings*>(settings)) : nullptr;
}

ComPtr<IChannelSettings> TCustomChannel::GetChannelSettingsByIndex(int32_t index) {
  TChannelSettings* settings = index == 0 ? FCurrentSettings : index == 1 ? FNextSettings : nullptr;
  return settings ? ComPtr<IChannelSettings>(static_cast<IChannelSettings*>(settings)) : nullptr;
}

ComPtr<IInstrument> TCustomChannel::GetInstrument() {
  return FParentHW ? QueryAs<IInstrument>(FParentHW->OwnUnknown()) : nullptr;
}

// The selector carries the channel counted from 1, unlike the value functions below, which pass
// FChannelNr counted from 0. Channel 0 therefore asks with index 1.
TSettingMask TCustomChannel::NativeSupportsCurrent(uint32_t selector) {
  if (!FParentHW) return 0;
  return FParentHW->NativeSupportsCurrent(native_supports::WithIndex(selector, uint32_t(FChannelNr + 1)));
}
TSettingMask TCustomChannel::NativeSupportsNext(uint32_t selector) {
  if (!FParentHW) return 0;
  return FParentHW->NativeSupportsNext(native_supports::WithIndex(selector, uint32_t(FChannelNr + 1)));
}
TSettingMask TCustomChannel::NativeSupportsExtra(uint32_t selector) {
  // Bits 0 and 1 are the support masks themselves, which can be read but not written; bit 31 is
  // set in both answers.
  return (selector & native_supports::kWritable) ? 0x80000000 : 0x80000003;
}
// Without its instrument a channel refuses every value, as an instrument does while it is freed.
HRESULT TCustomChannel::GetCurrentValue(TSettingIndex setting, int64_t& value) {
  // The value is cleared as well, so a caller that ignores the error does not go on with an
  // undefined number.
  if (!FParentHW) return (value = 0, E_ACCESSDENIED);
  return FParentHW->GetCurrentValue(setting, FChannelNr, value);
}
HRESULT TCustomChannel::PutCurrentValue(TSettingIndex setting, int64_t value) {
  if (!FParentHW) return E_ACCESSDENIED;
  return FParentHW->PutCurrentValue(setting, FChannelNr, value);
}
HRESULT TCustomChannel::GetNextValue(TSettingIndex setting, int64_t& value) {
  if (!FParentHW) return (value = 0, E_ACCESSDENIED);
  return FParentHW->GetNextValue(setting, FChannelNr, value);
}
HRESULT TCustomChannel::PutNextValue(TSettingIndex setting, int64_t value) {
  if (!FParentHW) return E_ACCESSDENIED;
  return FParentHW->PutNextValue(setting, FChannelNr, value);
}

void TCustomChannel::NextSettingsChanging(TCustomSettings* sender) {
  const TSettingMask pending = sender->PendingChanges();
  // FDisablePending means that the last ordinary sink has gone but the channel could not be
  // switched off. A change of the writable settings is the moment to try again, provided Enabled
  // is among them now.
  if (FDisablePending && (pending & SettingBit(ss::SupportsSet)) &&
      (FNextSettings->GetSupportsSet() & SettingBit(ss::Enabled))) {
    FNextSettings->SetEnabled(false);
    // Reading the setting back tells whether the write took effect; if the channel is still on,
    // the request stays pending.
    FDisablePending = FNextSettings->GetEnabled();
  }
  // The pending changes are fetched anew rather than taken from the variable above, because
  // SetEnabled may have added the Enabled bit.
  NextSettingsChanged(sender->PendingChanges());
}

// Each block reacts to its own bits, so a mask may combine several. The support masks are handled
// first, and the rows themselves are notified after their visibility and enabled state are right.
void TCustomChannel::NextSettingsChanged(TSettingMask mask) {
  TKxInterfaceItemListObject* items = InterfaceItems();
  if (mask & SettingBit(ss::SupportsGet)) {
    const TSettingMask readable = FNextSettings->GetSupportsGet();
    for (const TSettingsItem& item : kChannelSettingsItems)
      items->SetVisible(item.name, (readable & SettingBit(item.setting)) != 0);
    items->SetVisible(kAutoRangeBoundItems, (readable & SettingBit(ss::AutoRanging)) != 0);
    items->SetVisible(kProbeItems, FShowProbeGain);
  }
  if (mask & SettingBit(ss::SupportsSet)) {
    const TSettingMask writable = FNextSettings->GetSupportsSet();
    for (const TSettingsItem& item : kChannelSettingsItems)
      items->SetEnabled(item.name, (writable & SettingBit(item.setting)) != 0);
    items->SetEnabled(kProbeItems, GetProbeGainEnabled());
  }
  // The bounds need both a writable auto-ranging setting and auto-ranging switched on, so a change
  // of either one has to re-evaluate them.
  if (mask & (SettingBit(ss::SupportsSet) | SettingBit(ss::AutoRanging)))
    items->SetEnabled(kAutoRangeBoundItems, (FNextSettings->GetSupportsSet() & SettingBit(ss::AutoRanging)) &&
                                                FNextSettings->GetAutoRanging());
  for (const TSettingsItem& item : kChannelSettingsItems)
    if (mask & SettingBit(item.setting)) items->Changed(item.name);
  if (mask & SettingBit(ss::Coupling)) items->AttributeChanged("UnitUI", "IsResettable");
  if (mask & SettingBit(ss::Couplings)) items->AttributeChanged("Coupling", "s");
  // Null when the instrument never lets the range be written; the range list and the auto-range
  // bounds are then not updated.
  auto* range = dynamic_cast<TKxPropertyObject*>(items->InterfaceItemObjectOf("Range"));
  if ((mask & SettingBit(ss::Ranges)) && range) {
    const int32_t count = FNextSettings->GetRangeCount();
    FRanges.clear();
    // Stored in reverse, so the front is the largest range and the back the smallest, as the
    // limits below rely on.
    for (int32_t i = count - 1; i >= 0; --i) FRanges.push_back(FNextSettings->GetRanges(i));
    const TCoupling coupling = FNextSettings->GetCoupling();
    // Converts a range to a value per division, assuming 8 divisions. A bipolar range of 8 V spans
    // 16 V, thus 2 V per division or 8 x 0.25; a resistance range of 8 Ohm starts at 0, thus 1 Ohm
    // per division or 8 x 0.125.
    const double gain = CouplingIsNotOhm(coupling) ? 0.25 : 0.125;
    range->AddAttributeAlternativeRanges({gain}, {0},
                                         {UnitToUIString(UnitDivide(CouplingUnitText(coupling), UnitDivision))}, true);
    // A new list resets both auto-range bounds to its full span, since the earlier choice may not
    // occur in it. An empty list leaves the bounds and the limits as they were.
    if (!FRanges.empty()) {
      range->AddAttributeFloatMin(FRanges.back(), true);
      range->AddAttributeFloatMax(FRanges.front(), true);
      FAutoRangeMin = FRanges.back();
      FAutoRangeMax = FRanges.front();
      // The fields were written directly, past their setters, so the rows have to be notified
      // here.
      items->Changed("AutoRangeMin");
      items->Changed("AutoRangeMax");
    }
    items->AttributeChanged("Range", "RangeUnit");
    items->AttributeChanged("Range", "Ranges");
    for (const QString& name : kAutoRangeBoundItems) {
      items->AttributeChanged(name, "Unit");
      items->AttributeChanged(name, "s");
    }
    items->AttributeChanged("ProbeOffset", "Unit");
  }
}

void TCustomChannel::CurrentSettingsChanged(TSettingMask mask) {
  // Other settings affect neither the unit nor the limits.
  if (!(mask & (SettingBit(ss::Coupling) | SettingBit(ss::Range)))) return;
  // The hold joins the new unit and the new limits into one report, so that listeners do not meet
  // one without the other.
  HoldChanges(false);
  if (mask & SettingBit(ss::Coupling)) SetUnit(CouplingUnitText(FCurrentSettings->GetCoupling()));
  UpdateMinMaxVal();
  ReleaseChanges();
}

bool TCustomChannel::GetRangeBounds(int32_t curNext, double& min, double& max) {
  TChannelSettings* settings = curNext == 0 ? FCurrentSettings : curNext == 1 ? FNextSettings : nullptr;
  if (!settings) return false;
  const TCoupling coupling = settings->GetCoupling();
  max = settings->GetRange();
  // The probe gain counts for voltage couplings alone. It may be negative, hence the absolute
  // value: a 10 V range with a gain of -10 gives 100, and so limits of -100 to 100.
  if (coupling == clDCV || coupling == clACV) max = std::fabs(max * FProbeGain);
  // Resistance has no negative side, so its limits start at 0.
  min = CouplingIsNotOhm(coupling) ? -max : 0;
  return true;
}

// Index 0 takes the limits from the current settings, the ones that belong to the data at hand,
// not from those requested next.
void TCustomChannel::UpdateMinMaxVal() {
  double min = 0, max = 0;
  if (GetRangeBounds(0, min, max)) SetMinMaxVal(min, max, false);
}

double TCustomChannel::GetSampleFrequency() { return FCurrentSettings->GetSampleFrequency(); }
uint32_t TCustomChannel::GetResolution() { return FCurrentSettings->GetResolution(); }
double TCustomChannel::GetNewDateTime() { return FParentHW ? FParentHW->GetLastMeasurementTime() : 0; }

// ---- numbering, name and icon ----

void TCustomChannel::SetChannelNr(int32_t channelNr) {
  // Renumbering replaces the channel's colour by the pool colour of the new number, even if
  // another had been chosen. The general change is reported because the name contains the number.
  if (channelNr == FChannelNr) return;
  HoldChanges(false);
  FChannelNr = channelNr;
  SetNumber(uint32_t(channelNr + 1));
  SetColor(-1);
  Changed(change::General);
  ReleaseChanges();
}

QString TCustomChannel::GetName(int32_t nDepth, TNameFlags options) {
  // With a single open instrument the instrument's name tells nothing.
  if (GetDeviceList().GetOpenDevices(DeviceKindBit(dkScope)).size() == 1) options |= nfNoPrefix;
  // Without an instrument there is no name to put in front. This flag also keeps the last line of
  // the function from using the null pointer.
  if (!FParentHW) options |= nfNoPrefix;
  // A count of 0 for a missing instrument selects the plain branch below.
  const uint32_t count = FParentHW ? FParentHW->GetChannelCount() : 0;
  QString name;
  if (count < kChannelsMoreThanDigits || (options & nfNoNumber)) {
    name = TCustomSource::GetName(nDepth, options);
  } else {
    // The width is that of the channel count: with 12 channels number 3 becomes 03, with 100
    // channels 003. The base is asked for the name without its number, which is then appended in
    // padded form.
    const int32_t digits = int32_t(QString::number(count).size());
    name = TCustomSource::GetName(nDepth, TNameFlags(options | nfNoNumber)) +
           QString::number(GetNumber()).rightJustified(digits, u'0');
  }
  if (options & nfNoPrefix) return name;
  return FParentHW->GetName(nDepth, options) + u'.' + name;
}

void TCustomChannel::SetColor(TColor value) {
  // -1 is resolved here, so the base class and the icon receive a real colour.
  const TColor color = value == -1 ? TCustomHW::DefaultColorPool().Get(FChannelNr) : value;
  UpdateIcon(color);
  TCustomSource::SetColor(color);
}

void TCustomChannel::SetConnectorKind(TConnectorKind value) {
  if (value == FConnectorKind) return;
  FConnectorKind = value;
  // With a colour of 0 the rebuild is skipped; the next SetColor uses the new connector kind
  // anyway.
  if (GetColor() != 0) UpdateIcon(GetColor());
}

void TCustomChannel::UpdateIcon(TColor color) {
  // Each kind other than ckBNC is drawn as a dual banana connector.
  const TConnectorIcon icon = FConnectorKind == ckBNC ? TConnectorIcon::BNC : TConnectorIcon::DualBanana;
  FImageIndex = GlobalImagesRegistry().IndexOf(std::make_unique<TImageGeneratorConnector>(icon, color));
}

// ---- sinks ----

bool TCustomChannel::SinksOtherThanAutoDisk() const {
  // The cast is needed because the sink functions are not const; nothing is changed through it.
  auto* self = const_cast<TCustomChannel*>(this);
  for (int32_t i = 0; i < self->GetSinkCount(); ++i) {
    const ComPtr<IControlledObject> sink = QueryAs<IControlledObject>(self->GetSink(i).get());
    // A sink that does not offer IControlledObject cannot be identified and counts as an ordinary
    // one.
    if (!sink || sink->GetClassGUID() != kSinkAutoDiskClassGUID) return true;
  }
  return false;
}

void TCustomChannel::SinkConnected() {
  TCustomSource::SinkConnected();
  if (GetSinkCount() == 0) return;
  // The sink at the last index is taken as the one just connected.
  const ComPtr<IControlledObject> newest = QueryAs<IControlledObject>(GetSink(GetSinkCount() - 1).get());
  // An automatic disk sink does not switch the channel on by itself.
  if (newest && newest->GetClassGUID() == kSinkAutoDiskClassGUID) return;
  // A pending switch-off must be dropped before enabling, or the next change of the writable
  // settings would turn off a channel that is in use again.
  FDisablePending = false;
  FNextSettings->SetEnabled(true);
}

void TCustomChannel::SinkDisconnected() {
  TCustomSource::SinkDisconnected();
  // As long as one ordinary sink remains the channel stays on; automatic disk sinks alone do not
  // keep it running.
  if (SinksOtherThanAutoDisk()) return;
  FNextSettings->SetEnabled(false);
  // If the instrument refuses the write, Enabled still reads true, and NextSettingsChanging
  // repeats the attempt later.
  FDisablePending = FNextSettings->GetEnabled();
}

bool TCustomChannel::Compatible(ISink* sink) {
  // A disabled channel accepts a sink just when it can be enabled, because SinkConnected will have
  // to switch it on.
  return TCustomSource::Compatible(sink) &&
         (FNextSettings->GetEnabled() || (FNextSettings->GetSupportsSet() & SettingBit(ss::Enabled)));
}

// ---- data ----

void TCustomChannel::Changed(uint32_t changes) {
  if (changes & change::NewData) {
    // During loading the protection kind is kept, so that a stored value is not overwritten.
    if (!IsLoading()) SetDataProtectionKind(0);
    // Drops the cached data object; GetData builds a new one on demand, using the two stream flags
    // remembered here.
    FKXData = nullptr;
    FIsLastDataStream = changes & change::ContinuationPart;
    FIsLastDataEndStream = changes & change::FinalPart;
  }
  if (changes & change::Unit) {
    if (GetUnitLocked()) {
      TProbeSettings preset;
      // The probe must match the signal's unit. If the preset is unknown or has a different unit,
      // it is replaced by a description made from the present gain, offset and the new unit.
      if (!FindProbePreset(FProbe, preset) || preset.Unit_ != GetUnit())
        SetProbe(ProbeDescription(FProbeGain, FProbeOffset, GetUnit()));
    }
    InterfaceItems()->AttributeChanged("UnitUI", "IsResettable");
    InterfaceItems()->AttributeChanged("ProbeOffset", "Unit");
  }
  // The base class comes last, so the cache and the probe are already up to date when it handles
  // the change.
  TCustomSource::Changed(changes);
}

TKXDataPtr TCustomChannel::GetData() {
  if (!FKXData) {
    // The channels of an instrument share one base. The first channel to build its data finds none
    // and hands its own to the instrument in the step below; the others then build on that.
    const TKXDataPtr base = FParentHW ? FParentHW->Base() : nullptr;
    FKXData = FWorkAroundCache.GetSourceData(this, FIsLastDataStream, FIsLastDataEndStream, base, true);
    if (FParentHW && !base && FKXData) FParentHW->SetBase(FKXData->GetBase());
  }
  return FKXData;
}

// Overwrites the samples in place with the zero level and reports them as new data, which also
// discards the cached object. Neither stream flag is passed, so both are false afterwards. An
// empty signal reports nothing.
void TCustomChannel::ClearData() {
  if (GetDataSize() <= 0) return;
  if (void* samples = GetDataPointer()) FillZeroLevel(samples, GetDataTypeSI(), GetDataSize());
  SetDataProtectionKind(0);
  Changed(change::NewData);
}

void TCustomChannel::HoldAllChanges(bool fireChanging) {
  TCustomSource::HoldAllChanges(fireChanging);
  FCurrentSettings->HoldChanges();
  FNextSettings->HoldChanges();
}

void TCustomChannel::ReleaseAllChanges() {
  // Releases in the reverse order of HoldAllChanges, so the signal's own hold ends last and also
  // covers what the settings report on their release.
  FNextSettings->ReleaseChanges();
  FCurrentSettings->ReleaseChanges();
  TCustomSource::ReleaseAllChanges();
}
