#include "coregui/uibase/kx_action_action.h"

#include "core/objects/exception.h"

ComPtr<IKxAction> TKxActionAction::KxAction() const {
  const ComPtr<IKxInterfaceItem> item = GetKxInterfaceItem();
  return item ? QueryAs<IKxAction>(item.get()) : nullptr;
}

bool TKxActionAction::Execute() {
  const ComPtr<IKxAction> action = KxAction();
  if (!action) return false;
  action->Execute();
  return true;
}

void TKxActionAction::CheckInterfaceItem(IKxInterfaceItem* item) {
  TKxInterfaceItemAction::CheckInterfaceItem(item);
  if (!item || !QueryAs<IKxAction>(item))
    throw Exception(QString::fromLatin1(metaObject()->className()) + QStringLiteral(" only supports actions!"));
}
