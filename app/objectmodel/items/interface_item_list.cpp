/*
 * Hands out stored entries by index, checking for the item interface on access rather than when an
 * entry is added.
 */
#include "objectmodel/items/interface_item_list.h"

#include "objectmodel/items/item_exceptions.h"

ComPtr<IKxInterfaceItem> TKxInterfaceItemList::GetInterfaceItem(int32_t index) {
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  IInterface* entry = FItems[index].get();
  // Returned before the query, so the cast error is left to entries that exist but are no items.
  if (!entry) return nullptr;
  ComPtr<IKxInterfaceItem> item = QueryAs<IKxInterfaceItem>(entry);
  if (!item) throw EIntfCastError();
  return item;
}

bool TKxInterfaceItemList::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxInterfaceItemList::IID) {
    *obj = static_cast<IKxInterfaceItemList*>(this);
    _AddRef();
    return true;
  }
  return TInterfacedObject::GetOwnInterface(iid, obj);
}
