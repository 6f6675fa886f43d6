#include "coregui/uibase/object_edit_form_hooks.h"

namespace {
TObjectEditFormHooks& Hooks() {
  static TObjectEditFormHooks hooks;
  return hooks;
}
}  // namespace

void SetObjectEditFormHooks(TObjectEditFormHooks hooks) { Hooks() = std::move(hooks); }

bool ObjectHasEditForm(IInterface* object) { return Hooks().HasEditForm && Hooks().HasEditForm(object); }

void ShowObjectEditForm(IInterface* object) { ShowObjectEditFormEx(object, false); }

void ShowObjectEditFormEx(IInterface* object, bool restoreLocation) {
  if (Hooks().Show) Hooks().Show(object, restoreLocation);
}

void CloseObjectEditForm(IInterface* object) {
  if (Hooks().Close) Hooks().Close(object);
}
