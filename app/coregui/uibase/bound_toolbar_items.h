#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Toolbar items bound to one interface item: the item shows the item's display name and follows
// its enabled and visible state, and it leaves its toolbars when the item's object goes away.
// An action becomes a button that runs it; a property becomes a value button
// (property_toolbar_item.h).

#include <memory>

#include "coregui/uibase/toolbar_item.h"
#include "objectmodel/items/item_interfaces.h"

class TInterfaceItemBinding;

class TKxInterfaceItemTBItem : public TToolbarItem {
  Q_OBJECT

 public:
  explicit TKxInterfaceItemTBItem(QObject* AOwner = nullptr);
  ~TKxInterfaceItemTBItem() override;

  ComPtr<IKxInterfaceItem> GetKxInterfaceItem() const;
  // Put before the item name in usage traces.
  QString TracePrefix;

 protected:
  // Null unbinds and clears the caption.
  void SetKxInterfaceItem(IKxInterfaceItem* item);
  virtual void Click() {}
  // The item's object is going: descendants let go of what they watch, then call this.
  virtual void ItemHiding();

 private:
  std::unique_ptr<TInterfaceItemBinding> FBinding;
};

class TKxActionTBItem : public TKxInterfaceItemTBItem {
  Q_OBJECT

 public:
  using TKxInterfaceItemTBItem::TKxInterfaceItemTBItem;
  ComPtr<IKxAction> KxAction() const;
  void SetKxAction(IKxAction* action) { SetKxInterfaceItem(action); }

 protected:
  // Runs the action, then traces the command.
  void Click() override;
};

// An action item or a property item, owned by AOwner, for the caller to place on a toolbar;
// null for any other item. No trace prefix is set.
TKxInterfaceItemTBItem* NewInterfaceItemTBItem(IKxInterfaceItem* item, QObject* AOwner);
