#include "graph/settings_menu_hooks.h"

#include "core/objects/exception.h"
#include "objectmodel/items/property_attributes.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"

#include <QMenu>

namespace {

// Each allowed value of the object's property as a checkable item; the current one is checked.
void AddPropertyValueItems(QMenu* AItems, IInterface* AObject, const QString& name, bool bSubMenu) {
  ComPtr<IKxProperty> property;
  if (!AItems || !TryGetPropertyOfObject(AObject, name, property)) return;
  QMenu* menu = bSubMenu ? AItems->addMenu(property->GetItemDisplayName()) : AItems;
  const QVariant current = property->GetValue();
  const QString unit = PropertyUnit(property.get());
  for (const QVariant& value : PropertyAllowedValues(property.get())) {
    QAction* item = menu->addAction(unit.isEmpty() ? value.toString() : value.toString() + u' ' + unit);
    item->setCheckable(true);
    item->setChecked(value == current);
    QObject::connect(item, &QAction::triggered, menu, [property, value] {
      try {
        property->SetValue(value);
      } catch (const Exception&) {
        // The settings refuse the value; the menu shows the one they keep at the next popup.
      }
    });
  }
}

void DefaultBuildInstrumentMenu(QMenu* AItems, IInstrument* AInstrument, int nGroup, bool bSubMenu) {
  if (nGroup == 3) AddPropertyValueItems(AItems, AInstrument, QStringLiteral("SampleFrequency"), bSubMenu);
  if (nGroup == 4) AddPropertyValueItems(AItems, AInstrument, QStringLiteral("DataSize"), bSubMenu);
}

void DefaultBuildTriggerMenu(QMenu* AItems, ITrigger* ATrigger, int nGroup, bool bSubMenu) {
  if (nGroup == 1) AddPropertyValueItems(AItems, ATrigger, QStringLiteral("PreSamples"), bSubMenu);
}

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

void BuildInstrumentMenu(QMenu* AItems, IInstrument* AInstrument, int nGroup, bool bSubMenu) {
  InstrumentMenuHook()(AItems, AInstrument, nGroup, bSubMenu);
}
void BuildTriggerMenu(QMenu* AItems, ITrigger* ATrigger, int nGroup, bool bSubMenu) {
  TriggerMenuHook()(AItems, ATrigger, nGroup, bSubMenu);
}
void ToggleTriggerPropertiesForm(ITrigger* ATrigger) { ToggleHook()(ATrigger); }

void InstallBuildInstrumentMenu(TBuildInstrumentMenu hook) {
  InstrumentMenuHook() = hook ? std::move(hook) : TBuildInstrumentMenu(DefaultBuildInstrumentMenu);
}
void InstallBuildTriggerMenu(TBuildTriggerMenu hook) {
  TriggerMenuHook() = hook ? std::move(hook) : TBuildTriggerMenu(DefaultBuildTriggerMenu);
}
void InstallToggleTriggerPropertiesForm(TToggleTriggerPropertiesForm hook) {
  ToggleHook() = hook ? std::move(hook) : TToggleTriggerPropertiesForm([](ITrigger*) {});
}
