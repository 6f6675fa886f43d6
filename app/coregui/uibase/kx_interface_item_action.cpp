#include "coregui/uibase/kx_interface_item_action.h"

#include "coregui/uibase/interface_item_binding.h"

TKxInterfaceItemAction::TKxInterfaceItemAction(QObject* AOwner)
    : TKXAction(AOwner),
      FBinding(std::make_unique<TInterfaceItemBinding>(
          this, [this] { Execute(); },
          [this] {
            InterfaceItemHiding();
            FBinding->Release();
          })) {}

TKxInterfaceItemAction::~TKxInterfaceItemAction() = default;

ComPtr<IKxInterfaceItem> TKxInterfaceItemAction::GetKxInterfaceItem() const { return FBinding->Item(); }

void TKxInterfaceItemAction::SetKxInterfaceItem(IKxInterfaceItem* item) {
  CheckInterfaceItem(item);
  FBinding->SetItem(item);
  InterfaceItemBound(item);
}
