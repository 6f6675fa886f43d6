/*
 * Builds the user-interface items for a trigger's next settings from one table and later refreshes
 * them from pending-change masks. Registration walks the table, skips rows the native write mask
 * or the published properties rule out, and takes a category for each item it adds. The refresh
 * builds the same item paths from the same table, so both functions must be given the same path
 * for changes to reach the registered items.
 */
#include "instruments/trigger_items.h"

#include "core/resources/text_ids.h"
#include "instruments/trigger.h"
#include "objectmodel/items/item_names.h"
#include "objectmodel/values/unit_constants.h"

namespace ts = trigger_setting;

namespace {

// Kind, level, hysteresis, condition time, second level and hysteresis, condition, second time.
constexpr TSettingMask kBeyondUsed = 0xB91A00;

enum class TAttributes { None, Level, Hysteresis, ConditionTime };

// The name serves both as the published property looked up on the settings object and as the last
// element of the item path, so it must match the published name exactly.
struct TTriggerItem {
  const char* name;
  TSettingIndex setting;
  uint32_t textId;
  TAttributes attributes;
};

// The row order is the registration order, and each registered row takes the next lower category,
// so moving a row changes the categories of those after it.
constexpr TTriggerItem kTriggerItems[] = {
    {"Used", ts::Used, KXID_USED, TAttributes::None},
    {"Kind", ts::Kind, KXID_KIND, TAttributes::None},
    {"LevelMode", ts::LevelMode, KXID_LEVEL_MODE, TAttributes::None},
    {"Level", ts::Level, KXID_LEVEL, TAttributes::Level},
    {"Hysteresis", ts::Hysteresis, KXID_HYSTERESIS, TAttributes::Hysteresis},
    {"Level2", ts::Level2, KXID_LEVEL_2, TAttributes::Level},
    {"Hysteresis2", ts::Hysteresis2, KXID_HYSTERESIS_2, TAttributes::Hysteresis},
    {"HysteresesSymmetrical", ts::HysteresesSymmetrical, KXID_SYMMETRICAL_HYSTERESES, TAttributes::None},
    {"Condition", ts::Condition, KXID_CONDITION, TAttributes::None},
    {"ConditionTime", ts::ConditionTime, KXID_CONDITION_TIME, TAttributes::ConditionTime},
    {"ConditionTime2", ts::ConditionTime2, KXID_CONDITION_TIME_2, TAttributes::ConditionTime},
};

void AddAttributes(TKxInterfaceItemObject* item, TAttributes attributes) {
  // The cast gives null for a null item or one that is not a property object, and such an item
  // simply gets no attributes.
  auto* property = dynamic_cast<TKxPropertyObject*>(item);
  if (!property) return;
  switch (attributes) {
    case TAttributes::Level:
      property->AddAttributeAllowedSet(QList<double>{0.875, 0.75, 0.625, 0.5, 0.375, 0.25, 0.125});
      break;
    case TAttributes::Hysteresis:
      property->AddAttributeAllowedSet(QList<double>{0.5, 0.375, 0.25, 0.125, 0.0625, 0.05, 0.025});
      property->AddAttributeIntDecimalCount(2);
      break;
    case TAttributes::ConditionTime:
      property->AddAttributeKxUnit(UnitSecond);
      property->AddAttributeFloatMin(0);
      // 8388608 is 2^23 seconds. Condition times are stored in steps of 2^-40 s, so this value
      // reaches 2^63, the bound of a signed 64-bit setting.
      property->AddAttributeFloatMax(8388608);
      break;
    case TAttributes::None: break;
  }
}

// Without a dot lastIndexOf gives -1, so mid starts at 0 and the whole name is returned; "A.B"
// gives "B".
QString LastNamePart(const QString& name) { return name.mid(name.lastIndexOf(QLatin1Char('.')) + 1); }

}  // namespace

void RegisterTriggerItems(TTrigger* trigger, const QString& name, const QVariantList& path,
                          TKxInterfaceItemListObject* items, int32_t& category) {
  TCachedSettings* next = trigger->Next();
  auto* target = dynamic_cast<TPublishedObject*>(next);
  if (!target) return;  // untyped settings publish nothing to show
  const TSettingMask writable = next->GetNativeSupportsSet();
  if (!(writable & kBeyondUsed)) {
    if ((writable & SettingBit(ts::Used)) && HasPublishedProperty(target, QStringLiteral("Used")))
      items->RegisterInterfaceItem(target, ItemPathToString(QStringLiteral("Used"), path), LastNamePart(name),
                                   NextCategory(category));
    // Leaves before the table loop, which would otherwise register "Used" a second time.
    return;
  }
  for (const TTriggerItem& item : kTriggerItems) {
    // A settings class without the property (a trigger input with levels) shows no item for it.
    if (!(writable & SettingBit(item.setting)) || !HasPublishedProperty(target, QLatin1String(item.name))) continue;
    // NextCategory is evaluated only for rows that reach this call, so skipped rows leave no gap
    // in the categories.
    AddAttributes(items->RegisterInterfaceItem(target, ItemPathToString(QLatin1String(item.name), path), item.textId,
                                               NextCategory(category)),
                  item.attributes);
  }
}

void UpdateTriggerItems(TKxInterfaceItemListObject* items, TCachedSettings* settings, const QVariantList& path) {
  // The mask is read once, so all steps below work on the same set of pending changes.
  const TSettingMask pending = settings->PendingChanges();
  auto nameOf = [&path](const char* name) { return ItemPathToString(QLatin1String(name), path); };
  if (pending & SettingBit(scope_setting::SupportsSet)) {
    const TSettingMask writable = settings->GetSupportsSet();
    // LevelMode is left out, so a changed write mask does not alter its enabled state here.
    for (const TTriggerItem& item : kTriggerItems)
      if (item.setting != ts::LevelMode)
        items->SetEnabled(nameOf(item.name), (writable & SettingBit(item.setting)) != 0);
  }
  for (const TTriggerItem& item : kTriggerItems)
    if (pending & SettingBit(item.setting)) items->Changed(nameOf(item.name));
  // Kinds and Conditions have no items of their own; a change in them is reported as a changed
  // attribute of the item that offers the choice.
  if (pending & SettingBit(ts::Kinds)) items->AttributeChanged(nameOf("Kind"), QStringLiteral("Kinds"));
  if (pending & SettingBit(ts::Conditions)) items->AttributeChanged(nameOf("Condition"), QStringLiteral("Conditions"));
}
