/*
 * Connects the graph's hooks to the trigger windows and menu builders of this area, so it has to
 * run before those hooks can lead here. The menu hooks upcast the object and pass the group number
 * on unchanged, while the window hook asks the trigger which of two forms to open.
 */
#include "instrumentui/instrumentui_registration.h"

#include "graph/settings_menu_hooks.h"
#include "instrumentui/instrument_menus.h"
#include "instrumentui/triggerwindows/trigger_properties_form.h"
#include "instrumentui/triggerwindows/trigger_system_form.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"

namespace {

TTriggerWindow* NewWindowOfTrigger(IInterface* ASubject, QWidget* AOwner) {
  const ComPtr<ITrigger> trigger = QueryAs<ITrigger>(ASubject);
  // A subject that is no ITrigger gets no window, and the caller receives null.
  if (!trigger) return nullptr;
  if (ShowsTriggerSystem(trigger.get()))
    return new TTriggerSystemForm(QueryAs<IInstrumentTrigger>(trigger.get()).get(), AOwner);
  return new TTriggerPropertiesForm(trigger.get(), AOwner);
}

}  // namespace

void RegisterInstrumentUIClasses() {
  InstallTriggerWindowFactory(NewWindowOfTrigger);
  InstallBuildInstrumentMenu([](QMenu* AItems, IInstrument* AInstrument, int nGroup, bool bSubMenu) {
    BuildInstrumentMenu(AItems, static_cast<IInterface*>(AInstrument), nGroup, bSubMenu);
  });
  InstallBuildTriggerMenu([](QMenu* AItems, ITrigger* ATrigger, int nGroup, bool bSubMenu) {
    BuildTriggerMenu(AItems, static_cast<IInterface*>(ATrigger), nGroup, bSubMenu);
  });
}
