#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Binds an action to one interface item, for menu entries and action lists alike: the action shows
// the item's display name, follows its enabled and visible state and runs its command when
// triggered; when the item's object goes, the owner is told and the action leaves every widget.

#include "objectmodel/items/item_interfaces.h"

#include <functional>
#include <memory>

class QAction;
class TObjectRef;
class TKxInterfaceItemEventsSinkSingle;

class TInterfaceItemBinding {
 public:
  // onTrigger runs when the action is triggered (a failure is reported, never thrown on);
  // onHiding runs when the item's object goes away.
  TInterfaceItemBinding(QAction* action, std::function<void()> onTrigger, std::function<void()> onHiding);
  ~TInterfaceItemBinding();

  ComPtr<IKxInterfaceItem> Item() const;
  // Null unbinds and clears the caption.
  void SetItem(IKxInterfaceItem* item);
  // Stops following the item, takes the action out of every widget and frees it later.
  void Release();

 private:
  QAction* FAction;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FItemRef;
  std::unique_ptr<TKxInterfaceItemEventsSinkSingle> FItemEventsSink;
};
