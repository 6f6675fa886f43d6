/*
 * Ties a toolbar item to an interface item through a TInterfaceItemBinding, whose callbacks lead
 * to the virtual Click and ItemHiding. NewInterfaceItemTBItem picks the class that fits an item
 * and binds it before handing it out.
 */
#include "coregui/uibase/bound_toolbar_items.h"

#include "coregui/uibase/interface_item_binding.h"
#include "coregui/uibase/property_toolbar_item.h"
#include "coregui/uibase/usage_trace.h"

TKxInterfaceItemTBItem::TKxInterfaceItemTBItem(QObject* AOwner)
    : TToolbarItem(AOwner),
      FBinding(std::make_unique<TInterfaceItemBinding>(
          this, [this] { Click(); }, [this] { ItemHiding(); })) {}

TKxInterfaceItemTBItem::~TKxInterfaceItemTBItem() = default;

ComPtr<IKxInterfaceItem> TKxInterfaceItemTBItem::GetKxInterfaceItem() const { return FBinding->Item(); }

void TKxInterfaceItemTBItem::SetKxInterfaceItem(IKxInterfaceItem* item) { FBinding->SetItem(item); }

// The item's object is going: so is its button, at once off every toolbar.
void TKxInterfaceItemTBItem::ItemHiding() { FBinding->Release(); }

// Null when nothing is bound or when the bound item is not an action.
ComPtr<IKxAction> TKxActionTBItem::KxAction() const {
  const ComPtr<IKxInterfaceItem> item = GetKxInterfaceItem();
  return item ? QueryAs<IKxAction>(item.get()) : nullptr;
}

void TKxActionTBItem::Click() {
  // This reference keeps the action alive through Execute, as its name is read afterwards.
  const ComPtr<IKxAction> action = KxAction();
  if (!action) return;
  action->Execute();
  TUsageStatistics::Trace(TracePrefix + action->GetItemName());
}

// The action test comes first, so an item that offers both interfaces becomes a button.
TKxInterfaceItemTBItem* NewInterfaceItemTBItem(IKxInterfaceItem* item, QObject* AOwner) {
  if (ComPtr<IKxAction> action = QueryAs<IKxAction>(item)) {
    auto* entry = new TKxActionTBItem(AOwner);
    entry->SetKxAction(action.get());
    return entry;
  }
  ComPtr<IKxProperty> property = QueryAs<IKxProperty>(item);
  // Checked before anything is created, so a refused item leaves no stray object with AOwner.
  if (!property || !TKxPropertyTBItem::AllowedType(property.get())) return nullptr;
  auto* entry = new TKxPropertyTBItem(AOwner);
  entry->SetKxProperty(property.get());
  return entry;
}
