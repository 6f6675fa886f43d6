/*
 * Holds the two cursor values, their unit and the partition count, and lets a preset fill in
 * values and unit together. SetPreset goes through the ordinary setters, so a change made by a
 * preset is announced like one made by hand. The setters of the values, the unit and the
 * partitions return early on an equal value; otherwise they store it first and then tell the
 * interface items and OnChanged. CreateObjects registers the items under the names that
 * PublishedClass publishes, so the two must be kept in step.
 */
#include "graph/phase_cursors_settings.h"

#include <cmath>

#include "core/objects/exception.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/unit_constants.h"

namespace {

constexpr int32_t kImageIndex = 70;

struct TPresetType {
  TKxTypeInfo info =
      TKxTypeInfo::Enumeration("TPhaseCursorsPreset", {"pcp360", "pcp720", "pcp100Percent", "pcpUserDefined"});
  // The text IDs follow the order of the names above, which is also the order of
  // TPhaseCursorsPreset; all three change together.
  TPresetType() { AddEnumItemStringIDs(&info, {KXID_360, KXID_720, KXID_100, KXID_USER_DEFINED}); }
};

// The pointer stays valid until the program ends, because the type lives in a function-local
// static.
PTypeInfo TypeInfoPhaseCursorsPreset() {
  static const TPresetType type;  // registers the preset texts once
  return &type.info;
}

}  // namespace

TPhaseCursorsSettings::TPhaseCursorsSettings(IInterface* AController) : TKxObjectEx(AController) {
  SetNumber(0);
  FImageIndex = kImageIndex;
  SetDescriptionID(KXID_SETTINGS_OF_THE_PHASE_CURSORS);
  SetHelpContext(0);
  // FPreset starts as pcpUserDefined, so this call is not dropped as unchanged. The values 0 and
  // 720 already equal the field defaults, which leaves the unit to be set.
  SetPreset(pcp720);
}

const TPublishedClass* TPhaseCursorsSettings::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using S = TPhaseCursorsSettings;
    TPublishedClass c(QStringLiteral("TPhaseCursorsSettings"));
    c.Publish<S>()
        .Property("Preset", TypeInfoPhaseCursorsPreset(), &S::Preset, &S::SetPreset)
        .Property("Value1", &S::Value1, &S::SetValue1)
        .Property("Value2", &S::Value2, &S::SetValue2)
        .Property("Partitions", &S::Partitions, &S::SetPartitions)
        .Property(
            "Unit_", [](const S& s) { return s.Unit_(); }, [](S& s, const QString& v) { s.SetUnit_(v); })
        .Property("PersistentIDAsString", &S::PersistentIDAsString, &S::SetPersistentIDAsString)
        .Property("Value1Unit", [](const S& s) { return s.Unit_(); })
        .Property("Value2Unit", [](const S& s) { return s.Unit_(); });
    return c;
  }();
  return &cls;
}

void TPhaseCursorsSettings::CreateObjects() {
  TKxObjectEx::CreateObjects();
  TKxInterfaceItemListObject* items = InterfaceItems();
  auto add = [&](const char* name, uint32_t textId, TUICategory category) {
    auto* p = dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(this, name, textId, category));
    p->AddAttributeIsStored(true);
    return p;
  };
  TKxPropertyObject* preset = add("Preset", KXID_RANGE, 7000);
  preset->AddAttributeControlId(cidButtonGroup);
  preset->AddAttributeControlButtonsPerRow(4);
  add("Value1", KXID_VALUE_1, kUICategorySettings);
  add("Value2", KXID_VALUE_2, kUICategorySettings);
  add("Unit_", KXID_UNIT, kUICategorySettings);
  TKxPropertyObject* partitions = add("Partitions", KXID_PARTITIONS, 7000);
  // The minimum belongs to the interface item; SetPartitions itself takes any number.
  partitions->AddAttributeIntMin(1);
  partitions->AddAttributeUnitPrefixAllowed(false);
  auto* id = dynamic_cast<TKxPropertyObject*>(
      items->RegisterInterfaceItem(this, "PersistentIDAsString", QStringLiteral("PersistentIDAsString"), -1));
  id->AddAttributeIsStored(true);
  items->SetVisible("PersistentIDAsString", false);
  UpdateItemStates();
}

// Fixed presets lock the three items, but the setters go on working, which SetPreset relies on.
void TPhaseCursorsSettings::UpdateItemStates() {
  InterfaceItems()->SetEnabled(QStringList{"Value1", "Value2", "Unit_"}, FPreset == pcpUserDefined);
}

void TPhaseCursorsSettings::Changed(const char* itemName) {
  InterfaceItems()->Changed(QString::fromLatin1(itemName));
  if (OnChanged) OnChanged(this);
}

// With untouched preset values, going from pcp720 to pcp360 changes Value2 alone, so OnChanged
// runs once. Going to pcp100Percent changes Value2 and then the unit, so it runs twice, the first
// time still with the old unit.
void TPhaseCursorsSettings::SetPreset(TPhaseCursorsPreset value) {
  if (value == FPreset) return;
  FPreset = value;
  UpdateItemStates();
  switch (value) {
    case pcp360: SetValue1(0), SetValue2(360), SetUnit_(UnitDegree); break;
    case pcp720: SetValue1(0), SetValue2(720), SetUnit_(UnitDegree); break;
    case pcp100Percent: SetValue1(0), SetValue2(100), SetUnit_(UnitPercent); break;
    case pcpUserDefined: break;
  }
  InterfaceItems()->Changed(QStringLiteral("Preset"));
}

void TPhaseCursorsSettings::SetValue1(double value) {
  if (value == FValue1) return;
  FValue1 = value;
  Changed("Value1");
}

void TPhaseCursorsSettings::SetValue2(double value) {
  if (value == FValue2) return;
  FValue2 = value;
  Changed("Value2");
}

void TPhaseCursorsSettings::SetPartitions(int32_t value) {
  if (value == FPartitions) return;
  FPartitions = value;
  Changed("Partitions");
}

void TPhaseCursorsSettings::SetUnit_(const QString& value) {
  if (value == FUnit_) return;
  FUnit_ = value;
  InterfaceItems()->Changed(QStringLiteral("Unit_"));
  // Both values share this one unit, so the Unit attribute of each is announced as well.
  InterfaceItems()->AttributeChanged(QStringLiteral("Value1"), QStringLiteral("Unit"));
  InterfaceItems()->AttributeChanged(QStringLiteral("Value2"), QStringLiteral("Unit"));
  if (OnChanged) OnChanged(this);
}

void TPhaseCursorsSettings::SetPersistentIDAsString(const QString& value) {
  // The getter gives upper-case text in braces; another spelling of the same GUID passes this test
  // and parses to the same identity.
  if (value == PersistentIDAsString()) return;
  const QUuid parsed = QUuid::fromString(value);
  if (parsed.isNull()) throw EConvertError(QStringLiteral("'%1' is not a valid GUID value").arg(value));
  FPersistentID = parsed;
}

// Values 0 and 720 with 8 partitions give 90, and so do 720 and 0 because of fabs. The floor of 1
// keeps the division from meeting zero.
double TPhaseCursorsSettings::PartitionSize() const { return std::fabs(FValue2 - FValue1) / std::max(FPartitions, 1); }
