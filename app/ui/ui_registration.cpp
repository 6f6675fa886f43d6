#include "ui/ui_registration.h"

#include "coregui/uibase/object_select_form.h"
#include "signals/object_selection.h"
#include "ui/editrows/instrument_controls.h"

void RegisterUIForms() {
  SetObjectSelectionForm(&SelectObjectsOnForm);
  RegisterInstrumentControls();
}
