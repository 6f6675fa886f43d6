#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The reference-counted list of item interfaces that every list-building routine returns:
// insertion order, duplicates allowed.

#include "core/objects/hide_object.h"
#include "objectmodel/items/item_interfaces.h"

#include <QList>

class TKxInterfaceItemList : public TInterfacedObject, public virtual IKxInterfaceItemList {
 public:
  TKxInterfaceItemList() = default;
  void Add(IInterface* item) { FItems.append(ComPtr<IInterface>(item)); }
  int32_t GetCount() override { return int32_t(FItems.size()); }
  // Null for a null entry; raises EIntfCastError for an entry that is no item.
  ComPtr<IKxInterfaceItem> GetInterfaceItem(int32_t index) override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  QList<ComPtr<IInterface>> FItems;
};
