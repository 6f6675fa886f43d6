// SPDX-License-Identifier: GPL-3.0-or-later
// The interface items of a generator: its settings published to menus, toolbars and property
// panels, each only when the device can set it, and kept in step with the settings' changes.
#include "generator/custom_fg.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "instruments/model_product_ids.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"

#include <array>

namespace {

// Categories of the two items registered on the generator itself, the alias and the command for
// the control window; the settings' items go to kUICategorySettings.
constexpr TUICategory kCategoryAlias = 1800, kCategoryControlForm = 10000;

// The name is more than a label: UpdateInterfaceItems and its helpers address the registered item
// by the same string, so a renamed entry must also be renamed in the other tables and in the
// literal calls below.
struct TGeneratorItem {
  const char* name;
  // Must be in the native settable mask for the item to be registered. Two items may share a bit,
  // as "Frequency" and "Period" both present fgs::Frequency.
  TSettingIndex bit;
  uint32_t textId;
};

// In registration order; "Period" is added after "Frequency" for pulse generators.
constexpr std::array kGeneratorItems{
    TGeneratorItem{"OutputOn", fgs::OutputOn, KXID_GENERATOR_OUTPUT_ON},
    TGeneratorItem{"OutputInvert", fgs::OutputInvert, KXID_GENERATOR_OUTPUT_INVERT},
    TGeneratorItem{"SignalType", fgs::SignalType, KXID_SIGNAL_TYPE},
    TGeneratorItem{"Mode", fgs::Mode, KXID_GENERATOR_MODE},
    TGeneratorItem{"Frequency", fgs::Frequency, KXID_FREQUENCY},
    TGeneratorItem{"Period", fgs::Frequency, KXID_PERIOD},
    TGeneratorItem{"Width", fgs::Width, KXID_GENERATOR_PULSE_WIDTH},
    TGeneratorItem{"Amplitude", fgs::Amplitude, KXID_AMPLITUDE},
    TGeneratorItem{"Offset", fgs::Offset, KXID_OFFSET},
    TGeneratorItem{"Symmetry", fgs::Symmetry, KXID_SYMMETRY},
    TGeneratorItem{"Phase", fgs::Phase, KXID_PHASE},
    TGeneratorItem{"LeadingEdgeTime", fgs::LeadingEdgeTime, KXID_LEADING_EDGE_TIME},
    TGeneratorItem{"TrailingEdgeTime", fgs::TrailingEdgeTime, KXID_TRAILING_EDGE_TIME},
    TGeneratorItem{"DataSizeArbitrary", fgs::DataSizeArbitrary, KXID_ARBITRARY_DATA_SIZE},
    TGeneratorItem{"BurstMode", fgs::BurstMode, KXID_MODE_10036A},
    TGeneratorItem{"BurstCount", fgs::BurstCount, KXID_COUNT},
    TGeneratorItem{"BurstSampleCount", fgs::BurstSampleCount, KXID_BURST_SAMPLE_COUNT},
    TGeneratorItem{"Start", fgs::Start, KXID_START},
    TGeneratorItem{"Stop", fgs::Stop, KXID_STOP},
};

// Items whose visibility and enabling follow their own bit alone.
struct TPlainItem {
  const char* name;
  TSettingIndex bit;
};
// Left out are the items that depend on more than their bit: "Frequency", "Period" and
// "DataSizeArbitrary" need the signal type and are handled in UpdateSignalTypeItems, the two burst
// counts need the burst mode and are handled in UpdateBurstCountVisibility.
constexpr std::array kPlainItems{
    TPlainItem{"OutputOn", fgs::OutputOn},
    TPlainItem{"OutputInvert", fgs::OutputInvert},
    TPlainItem{"Mode", fgs::Mode},
    TPlainItem{"BurstMode", fgs::BurstMode},
    TPlainItem{"SignalType", fgs::SignalType},
    TPlainItem{"Amplitude", fgs::Amplitude},
    TPlainItem{"Offset", fgs::Offset},
    TPlainItem{"Symmetry", fgs::Symmetry},
    TPlainItem{"Phase", fgs::Phase},
    TPlainItem{"LeadingEdgeTime", fgs::LeadingEdgeTime},
    TPlainItem{"TrailingEdgeTime", fgs::TrailingEdgeTime},
    TPlainItem{"Width", fgs::Width},
};

// Value bits reported as a change of their item.
constexpr std::array kValueItems{
    TPlainItem{"OutputOn", fgs::OutputOn},
    TPlainItem{"OutputInvert", fgs::OutputInvert},
    TPlainItem{"Mode", fgs::Mode},
    TPlainItem{"BurstCount", fgs::BurstCount},
    TPlainItem{"BurstSampleCount", fgs::BurstSampleCount},
    TPlainItem{"Symmetry", fgs::Symmetry},
    TPlainItem{"Phase", fgs::Phase},
    TPlainItem{"DataSizeArbitrary", fgs::DataSizeArbitrary},
    TPlainItem{"Amplitude", fgs::Amplitude},
    TPlainItem{"Offset", fgs::Offset},
    TPlainItem{"LeadingEdgeTime", fgs::LeadingEdgeTime},
    TPlainItem{"TrailingEdgeTime", fgs::TrailingEdgeTime},
    TPlainItem{"Width", fgs::Width},
    TPlainItem{"Frequency", fgs::Frequency},
    TPlainItem{"Period", fgs::Frequency},
};

// Limit bits reported as an attribute change of their item.
struct TLimitItem {
  TSettingIndex bit;
  const char* name;
  // Handed to AttributeChanged together with the item's name, so one item can have several rows:
  // "Offset" has one for "Min" and one for "Max".
  const char* attribute;
};
constexpr std::array kLimitItems{
    TLimitItem{fgs::BurstCountMax, "BurstCount", "Max"},
    TLimitItem{fgs::BurstSampleCountMax, "BurstSampleCount", "Max"},
    TLimitItem{fgs::SignalTypes, "SignalType", "s"},
    TLimitItem{fgs::FrequencyMax, "Frequency", "Max"},
    TLimitItem{fgs::FrequencyMin, "Frequency", "Min"},
    TLimitItem{fgs::AmplitudeMax, "Amplitude", "Max"},
    TLimitItem{fgs::OffsetMin, "Offset", "Min"},
    TLimitItem{fgs::OffsetMax, "Offset", "Max"},
    TLimitItem{fgs::DataSizeArbitraryMax, "DataSizeArbitrary", "Max"},
};

// Takes the setting's index, which SettingBit turns into a mask; a value that is already a mask
// must not be passed as bit.
bool Has(TSettingMask mask, TSettingIndex bit) { return (mask & SettingBit(bit)) != 0; }

// The image of each generator type, by the product row of the model.
int32_t GeneratorImageIndexOfProduct(uint32_t productID) {
  // Goes through the scope type, so product IDs of one type share an image, and an unlisted type
  // gets 260. DemoGeneratorImageIndex holds the same images in a table of its own, which has to
  // change along with this one.
  switch (ScopeTypeOfProductID(int32_t(productID))) {
    case stQV3: return 347;
    case stZRM5000: return 347;
    case stPellorin3: return 347;
    case stQV805: return 353;
    case stM8834: return 354;
    case stQV5: return 350;
    case stRZ5: return 358;
    default: return 260;
  }
}

}  // namespace

// Items are registered here from the native settable mask; UpdateInterfaceItems later shows,
// hides, enables and reports them but adds none.
void TCustomFG::CreateObjects() {
  TCustomDevice::CreateObjects();
  FImageIndex = GeneratorImageIndexOfProduct(FProductID);
  TKxInterfaceItemListObject* items = InterfaceItems();
  if (auto* alias =
          dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(this, "Alias", KXID_ALIAS, kCategoryAlias)))
    alias->AddAttributeDefault();
  items->SetAdvanced("Alias", true);

  const TSettingMask settable = FCurrentSettings->GetNativeSupportsSet();
  // Asks whether the generator offers pulses at all, not whether a pulse is selected now; this
  // decides on "Period" and on the precision of "Frequency".
  const bool pulse = (FCurrentSettings->GetSignalTypes() & GeneratorSetBit(gstPulse)) != 0;
  const QString unitTime = UIString(KXID_UNIT_SECOND), unitVoltage = UIString(KXID_UNIT_VOLT);
  for (const TGeneratorItem& item : kGeneratorItems) {
    if (!Has(settable, item.bit)) continue;
    const QString name = QLatin1String(item.name);
    // "Period" shares its bit with "Frequency", so the mask test above lets it through and the
    // pulse ability needs a test of its own.
    if (name == QLatin1String("Period") && !pulse) continue;
    auto* property = dynamic_cast<TKxPropertyObject*>(
        items->RegisterInterfaceItem(FCurrentSettings, name, item.textId, kUICategorySettings));
    if (!property) continue;
    if (name == QLatin1String("Frequency")) {
      property->AddAttributeKxUnit(UIString(KXID_UNIT_HERTZ));
      // Pulse generators show the frequency to 0.000001 Hz, the others to 0.001 Hz.
      property->AddAttributeIntDecimalCount(pulse ? 6 : 3);
    } else if (name == QLatin1String("Period") || name == QLatin1String("Width")) {
      property->AddAttributeKxUnit(unitTime);
      // Nine decimals of a second resolve 1 ns; the edge times below take ten, which is 0.1 ns.
      property->AddAttributeIntDecimalCount(9);
    } else if (name == QLatin1String("Amplitude") || name == QLatin1String("Offset")) {
      property->AddAttributeKxUnit(unitVoltage);
    } else if (name == QLatin1String("LeadingEdgeTime") || name == QLatin1String("TrailingEdgeTime")) {
      property->AddAttributeFloatNativeMin(0);
      property->AddAttributeKxUnit(unitTime);
      property->AddAttributeIntDecimalCount(10);
    } else if (name == QLatin1String("DataSizeArbitrary")) {
      // Disabled here and not enabled again by UpdateInterfaceItems, so the item shows the
      // waveform's length without offering it for editing.
      items->SetEnabled(name, false);
      property->AddAttributeIntMin(1);
      property->AddAttributeKxUnit(UIString(KXID_UNIT_SAMPLE));
    } else if (name == QLatin1String("BurstCount")) {
      property->AddAttributeIntMin(1);
      property->AddAttributeUnitPrefixAllowed(true);
    } else if (name == QLatin1String("BurstSampleCount")) {
      property->AddAttributeIntMin(1);
    }
  }
  items->RegisterInterfaceItem(this, "ShowControlForm", KXID_SHOW_CONTROL_WINDOW, kCategoryControlForm);
}

// Each count is shown when it is readable and its own mode is active: bmCount shows "BurstCount"
// and hides "BurstSampleCount", bmSampleCount does the reverse. When the mode cannot be read or is
// 0, both are hidden.
void TCustomFG::UpdateBurstCountVisibility(TSettingMask readable) {
  TKxInterfaceItemListObject* items = InterfaceItems();
  int64_t n = 0;
  const bool known = FCurrentSettings->Get(fgs::BurstMode, n) >= 0;
  const int32_t mode = known ? GeneratorBurstModeIndex(uint64_t(n)) : -1;
  items->SetVisible("BurstCount", Has(readable, fgs::BurstCount) && known && n != 0 && mode == bmCount);
  items->SetVisible("BurstSampleCount", Has(readable, fgs::BurstSampleCount) && known && n != 0 &&
                                            (mode == bmSampleCount || mode == bmSampleCountOutput));
}

// Serves two passes: with visibility true the mask must hold the readable settings, with false the
// writable ones. If the frequency bit is set, gstPulse turns "Period" on and "Frequency" off, and
// another type does the opposite; without the bit both are off.
void TCustomFG::UpdateSignalTypeItems(TSettingMask mask, bool visibility) {
  TKxInterfaceItemListObject* items = InterfaceItems();
  const TGeneratorSignalType type = FCurrentSettings->GetSignalType();
  const bool frequency = Has(mask, fgs::Frequency);
  const auto apply = [&](const char* name, bool on) {
    visibility ? items->SetVisible(name, on) : items->SetEnabled(name, on);
  };
  apply("Frequency", frequency && type != gstPulse);
  apply("Period", frequency && type == gstPulse);
  if (visibility) items->SetVisible("DataSizeArbitrary", Has(mask, fgs::DataSizeArbitrary) && type == gstArbitrary);
}

// Several bits may arrive in one call, so the blocks are independent tests and not alternatives.
// Visibility and enabling for changed support masks are brought up to date before the values are
// reported.
void TCustomFG::UpdateInterfaceItems(TSettingMask changes) {
  TKxInterfaceItemListObject* items = InterfaceItems();
  if (Has(changes, fgs::SupportsGet)) {
    const TSettingMask readable = FCurrentSettings->GetSupportsGet();
    for (const TPlainItem& item : kPlainItems) items->SetVisible(item.name, Has(readable, item.bit));
    UpdateBurstCountVisibility(readable);
    UpdateSignalTypeItems(readable, true);
  }
  if (Has(changes, fgs::SupportsSet)) {
    const TSettingMask writable = FCurrentSettings->GetSupportsSet();
    for (const TPlainItem& item : kPlainItems) items->SetEnabled(item.name, Has(writable, item.bit));
    items->SetEnabled("Start", Has(writable, fgs::Start));
    items->SetEnabled("Stop", Has(writable, fgs::Stop));
    items->SetEnabled("BurstCount", Has(writable, fgs::BurstCount));
    items->SetEnabled("BurstSampleCount", Has(writable, fgs::BurstSampleCount));
    UpdateSignalTypeItems(writable, false);
  }
  // BurstMode and SignalType are missing from this table because their change also decides which
  // other items are visible; they have blocks of their own below.
  for (const TPlainItem& item : kValueItems)
    if (Has(changes, item.bit)) items->Changed(item.name);
  if (Has(changes, fgs::BurstMode)) {
    items->Changed("BurstMode");
    // The new mode can swap the visible count even when the readable set has not changed, so the
    // first block alone would miss it.
    UpdateBurstCountVisibility(FCurrentSettings->GetSupportsGet());
  }
  if (Has(changes, fgs::SignalType)) {
    items->Changed("SignalType");
    const TGeneratorSignalType type = FCurrentSettings->GetSignalType();
    items->SetVisible("DataSizeArbitrary",
                      Has(FCurrentSettings->GetSupportsGet(), fgs::DataSizeArbitrary) && type == gstArbitrary);
  }
  for (const TLimitItem& item : kLimitItems) {
    if (!Has(changes, item.bit)) continue;
    // With a symmetrical range the minimum moves along with the maximum, and kLimitItems has no
    // row for the amplitude's minimum, so it is reported here.
    if (item.bit == fgs::AmplitudeMax && FCurrentSettings->HasSymmetricalAmplitudeRange())
      items->AttributeChanged("Amplitude", "Min");
    items->AttributeChanged(item.name, item.attribute);
  }
}
