/*
 * Ties a menu action to an interface item through a TInterfaceItemBinding, which is handed two
 * callbacks that lead to the virtual Click and ItemHiding. Descendants therefore change what a
 * click does without touching the binding.
 */
#include "coregui/uibase/bound_menu_items.h"

#include <QFont>
#include <QWidget>

#include "coregui/uibase/interface_item_binding.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "objectmodel/items/item_events.h"

namespace {

constexpr TUICategory kCategoryDefaultItem = 10000;

}  // namespace

TKxInterfaceItemMenuItem::TKxInterfaceItemMenuItem(QObject* AOwner)
    : QAction(AOwner),
      FBinding(std::make_unique<TInterfaceItemBinding>(
          this, [this] { Click(); }, [this] { ItemHiding(); })) {}

// Defined here because the unique_ptr needs the complete binding type, which the header only
// declares.
TKxInterfaceItemMenuItem::~TKxInterfaceItemMenuItem() = default;

ComPtr<IKxInterfaceItem> TKxInterfaceItemMenuItem::GetKxInterfaceItem() const { return FBinding->Item(); }

void TKxInterfaceItemMenuItem::SetKxInterfaceItem(IKxInterfaceItem* item) {
  FBinding->SetItem(item);
  if (!item) return;
  QFont bold = font();
  // Set either way on each bind, so an entry moved from a default item to an ordinary one loses
  // its bold face.
  bold.setBold(item->GetCategory() == kCategoryDefaultItem);
  setFont(bold);
}

// The item's object is going: so is its entry, at once out of every menu.
void TKxInterfaceItemMenuItem::ItemHiding() { FBinding->Release(); }

ComPtr<IKxAction> TKxActionMenuItem::KxAction() const {
  const ComPtr<IKxInterfaceItem> item = GetKxInterfaceItem();
  return item ? QueryAs<IKxAction>(item.get()) : nullptr;
}

void TKxActionMenuItem::Click() {
  const ComPtr<IKxAction> action = KxAction();
  if (!action) return;
  // Prefix and name are read before the action runs, so nothing of this entry is needed
  // afterwards.
  TUsageStatistics::Trace(TracePrefix + action->GetItemName());
  action->Execute();
}
