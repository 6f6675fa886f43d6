#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Interface items that act on objects other than the one that publishes them (for example an
// action that opens the settings of the selected objects). The item lists those objects without
// keeping them alive; an object that goes away leaves the list by itself.

#include "objectmodel/items/interface_item.h"

#include <memory>

class TObjectReferences;

using TInterfaceList = QList<ComPtr<IInterface>>;

class TKxInterfaceItemExternal : public TCustomKxInterfaceItem {
 public:
  explicit TKxInterfaceItemExternal(IInterface* controller = nullptr);
  ~TKxInterfaceItemExternal() override;

  // Raises when the object offers no hide events.
  void Add(IInterface* object);
  void AddMultiple(const TInterfaceList& objects);
  int32_t Count() const;
  // The external objects in the order they were added.
  TInterfaceList GetObjects() const;
  ComPtr<IInterface> GetObject(int32_t index) const;

 private:
  std::unique_ptr<TObjectReferences> FObjectReferences;
};
