#include "coregui/uibase/kx_interface_item_action.h"

#include "coregui/uibase/interface_item_binding.h"

TKxInterfaceItemAction::TKxInterfaceItemAction(QObject* AOwner)
    : TKXAction(AOwner),
      FBinding(std::make_unique<TInterfaceItemBinding>(this, [this] { Execute(); }, [this] { FBinding->Release(); })) {}

TKxInterfaceItemAction::~TKxInterfaceItemAction() = default;

ComPtr<IKxInterfaceItem> TKxInterfaceItemAction::GetKxInterfaceItem() const { return FBinding->Item(); }

void TKxInterfaceItemAction::SetKxInterfaceItem(IKxInterfaceItem* item) {
  ItemChanged(item);
  FBinding->SetItem(item);
}
