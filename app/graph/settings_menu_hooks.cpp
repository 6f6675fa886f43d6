/*
 * Routes the requests for instrument and trigger menus and for the trigger properties window
 * through three replaceable functions. Each hook starts with a default and is swapped by its
 * Install function, so callers need not know which one is active. The default menus turn a
 * property's listed values into menu entries that write back to the property.
 */
#include "graph/settings_menu_hooks.h"

#include "graph/event_guard.h"
#include "coregui/uibase/property_value_entries.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_presets.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"

#include <QMenu>

namespace {

void DefaultBuildInstrumentMenu(QMenu* AItems, IInstrument* AInstrument, int nGroup, bool bSubMenu) {
  if (nGroup == 3) AddPropertyValueItems(AItems, AInstrument, QStringLiteral("SampleFrequency"), bSubMenu);
  if (nGroup == 4) AddPropertyValueItems(AItems, AInstrument, QStringLiteral("DataSize"), bSubMenu);
}

void DefaultBuildTriggerMenu(QMenu* AItems, ITrigger* ATrigger, int nGroup, bool bSubMenu) {
  if (nGroup == 1) AddPropertyValueItems(AItems, ATrigger, QStringLiteral("PreSamples"), bSubMenu);
}

// A local static is built on first use, so a hook can be installed or called during static
// initialization too.
TBuildInstrumentMenu& InstrumentMenuHook() {
  static TBuildInstrumentMenu hook = DefaultBuildInstrumentMenu;
  return hook;
}
TBuildTriggerMenu& TriggerMenuHook() {
  static TBuildTriggerMenu hook = DefaultBuildTriggerMenu;
  return hook;
}
TToggleTriggerPropertiesForm& ToggleHook() {
  static TToggleTriggerPropertiesForm hook = [](ITrigger*) {};
  return hook;
}

}  // namespace

void AddPropertyValueItems(QMenu* AItems, IInterface* AObject, const QString& name, bool bSubMenu) {
  ComPtr<IKxProperty> property;
  // Leaves before a sub-menu is created, so an object without the property adds no empty one.
  if (!AItems || !TryGetPropertyOfObject(AObject, name, property)) return;
  QMenu* menu = bSubMenu ? AItems->addMenu(property->GetItemDisplayName()) : AItems;
  const TKxPropertyUIValues values(property.get());
  const bool enabled = property->GetEnabled() && values.Enabled();
  const QList<TKxInterfaceItemMenuItemSub*> entries = AddValueEntries(menu, values, &enabled);
  CheckValueEntries(property.get(), entries);
  // Each handler holds its own reference to the property, which keeps it alive while the menu is
  // open. The menu is the connection's context, so the handlers go with it.
  for (TKxInterfaceItemMenuItemSub* entry : entries)
    QObject::connect(entry, &QAction::triggered, menu, [property, entry](bool checkedNow) {
      // Qt toggles a checkable entry before it emits triggered, so checkedNow false means the user
      // picked an entry that was already checked.
      ReportExceptions([&] { ApplyValueEntry(property.get(), entry, entry->isCheckable() && !checkedNow, nullptr); });
    });
}

void BuildInstrumentMenu(QMenu* AItems, IInstrument* AInstrument, int nGroup, bool bSubMenu) {
  InstrumentMenuHook()(AItems, AInstrument, nGroup, bSubMenu);
}
void BuildTriggerMenu(QMenu* AItems, ITrigger* ATrigger, int nGroup, bool bSubMenu) {
  TriggerMenuHook()(AItems, ATrigger, nGroup, bSubMenu);
}
void ToggleTriggerPropertiesForm(ITrigger* ATrigger) { ToggleHook()(ATrigger); }

void InstallBuildInstrumentMenu(TBuildInstrumentMenu hook) {
  // Calling an empty std::function throws, so the default replaces it here and the forwarding
  // functions need no test.
  InstrumentMenuHook() = hook ? std::move(hook) : TBuildInstrumentMenu(DefaultBuildInstrumentMenu);
}
void InstallBuildTriggerMenu(TBuildTriggerMenu hook) {
  TriggerMenuHook() = hook ? std::move(hook) : TBuildTriggerMenu(DefaultBuildTriggerMenu);
}
void InstallToggleTriggerPropertiesForm(TToggleTriggerPropertiesForm hook) {
  ToggleHook() = hook ? std::move(hook) : TToggleTriggerPropertiesForm([](ITrigger*) {});
}
