#include "instrumentui/instrumentui_registration.h"

#include "instrumentui/triggerwindows/trigger_properties_form.h"
#include "instrumentui/triggerwindows/trigger_system_form.h"
#include "signals/settings/trigger_interfaces.h"

namespace {

TTriggerWindow* NewWindowOfTrigger(IInterface* ASubject, QWidget* AOwner) {
  const ComPtr<ITrigger> trigger = QueryAs<ITrigger>(ASubject);
  if (!trigger) return nullptr;
  if (ShowsTriggerSystem(trigger.get()))
    return new TTriggerSystemForm(QueryAs<IInstrumentTrigger>(trigger.get()).get(), AOwner);
  return new TTriggerPropertiesForm(trigger.get(), AOwner);
}

}  // namespace

void RegisterInstrumentUIClasses() { InstallTriggerWindowFactory(NewWindowOfTrigger); }
