/*
 * Builds a menu or toolbar command that holds at most the one object given at construction and
 * opens that object's edit form when executed.
 */
#include "coregui/uibase/show_object_edit_form_action.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/object_edit_form_hooks.h"

namespace {
constexpr TUICategory kDefaultItemCategory = 10000;
}  // namespace

TKxActionExternalShowObjectEditForm::TKxActionExternalShowObjectEditForm(IKXObject* AObject) {
  SetItemName(QStringLiteral("ShowObjectEditForm"));
  SetItemDisplayName(UIString(KXID_EDIT_10022F));
  SetCategory(kDefaultItemCategory);
  // A null object leaves the list empty, and Execute then does nothing.
  if (AObject) Add(AObject);
}

void TKxActionExternalShowObjectEditForm::Execute() {
  if (Count() > 0) ShowObjectEditForm(GetObject(0).get());
}

bool TKxActionExternalShowObjectEditForm::GetOwnInterface(const QUuid& iid, void** obj) {
  // IKxAction is answered here; other ids go on to the base class.
  if (iid == IKxAction::IID) return Provide<IKxAction>(this, obj);
  return TKxInterfaceItemExternal::GetOwnInterface(iid, obj);
}
