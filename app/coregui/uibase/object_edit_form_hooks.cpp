/*
 * Forwards requests to open or close an object's edit form to two process-wide callbacks. With an
 * empty callback or a null object a call does nothing.
 */
#include "coregui/uibase/object_edit_form_hooks.h"

#include <utility>

namespace {

TShowObjectEditForm& ShowHook() {
  static TShowObjectEditForm hook;
  return hook;
}

TShowObjectEditForm& CloseHook() {
  static TShowObjectEditForm hook;
  return hook;
}

}  // namespace

void ShowObjectEditForm(IInterface* AObject) {
  if (ShowHook() && AObject) ShowHook()(AObject);
}

void CloseObjectEditForm(IInterface* AObject) {
  if (CloseHook() && AObject) CloseHook()(AObject);
}

void InstallShowObjectEditForm(TShowObjectEditForm hook) { ShowHook() = std::move(hook); }
void InstallCloseObjectEditForm(TShowObjectEditForm hook) { CloseHook() = std::move(hook); }
