/*
 * Forwards to the installed form or returns an empty list, which a caller can tell from Cancel
 * only through ObjectSelectionFormAvailable.
 */
#include "signals/object_selection.h"

namespace {
TObjectSelectionForm& Form() {
  static TObjectSelectionForm form;
  return form;
}
}  // namespace

void SetObjectSelectionForm(TObjectSelectionForm form) { Form() = std::move(form); }
bool ObjectSelectionFormAvailable() { return bool(Form()); }

TInterfaceList SelectObjects(const QString& caption, const TInterfaceList& objects) {
  return Form() ? Form()(caption, objects) : TInterfaceList();
}
