/*
 * Runs the user interface's registrations in one call: the object selection form is handed over as
 * a function pointer, the others go through their own registration functions.
 */
#include "ui/ui_registration.h"

#include "coregui/uibase/object_select_form.h"
#include "signals/object_selection.h"
#include "ui/editrows/instrument_controls.h"
#include "ui/editrows/standalone_instrument_controls.h"
#include "ui/objecteditform/object_edit_forms.h"
#include "ui/triggerforms/trigger_form_attachments.h"

void RegisterUIForms() {
  SetObjectSelectionForm(&SelectObjectsOnForm);
  RegisterObjectEditForms();
  RegisterInstrumentControls();
  RegisterStandaloneInstrumentControls();
  RegisterTriggerPropertiesForms();
}
