#include "coregui/uibase/kx_action_external.h"

void TKxActionExternal::Execute() {
  if (OnExecute) OnExecute(this);
}

bool TKxActionExternal::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxAction::IID) return Provide<IKxAction>(this, obj);
  return TKxInterfaceItemExternal::GetOwnInterface(iid, obj);
}
