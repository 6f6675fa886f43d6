#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Menu entries bound to one interface item: the entry shows the item's display name and follows
// its enabled and visible state, and it leaves its menus when the item's object goes away.

#include <QAction>

#include <memory>

#include "objectmodel/items/item_interfaces.h"

class TInterfaceItemBinding;

class TKxInterfaceItemMenuItem : public QAction {
  Q_OBJECT

 public:
  explicit TKxInterfaceItemMenuItem(QObject* AOwner = nullptr);
  ~TKxInterfaceItemMenuItem() override;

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

class TKxActionMenuItem : public TKxInterfaceItemMenuItem {
  Q_OBJECT

 public:
  using TKxInterfaceItemMenuItem::TKxInterfaceItemMenuItem;
  ComPtr<IKxAction> KxAction() const;
  void SetKxAction(IKxAction* action) { SetKxInterfaceItem(action); }

 protected:
  // Traces the command, then runs the action.
  void Click() override;
};
