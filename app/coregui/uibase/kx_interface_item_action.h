#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// An action bound to one interface item, so that an object's item can sit in action lists, menus
// and buttons: it shows the item's display name and follows its enabled and visible state, and it
// frees itself when the item's object goes away.

#include "coregui/resources/small_controls.h"
#include "objectmodel/items/item_interfaces.h"

#include <memory>

class TInterfaceItemBinding;

class TKxInterfaceItemAction : public TKXAction {
  Q_OBJECT

 public:
  explicit TKxInterfaceItemAction(QObject* AOwner = nullptr);
  ~TKxInterfaceItemAction() override;

  // A new action of class T bound to the item; when the item is refused the action is freed and
  // the refusal propagates.
  template <class T>
  static T* CreateFor(QObject* AOwner, IKxInterfaceItem* item) {
    auto action = std::make_unique<T>(AOwner);
    action->SetKxInterfaceItem(item);
    return action.release();
  }

  ComPtr<IKxInterfaceItem> GetKxInterfaceItem() const;
  // Asks CheckInterfaceItem first, which may refuse the item by raising and so keeps the binding
  // as it was; null unbinds and clears the caption.
  void SetKxInterfaceItem(IKxInterfaceItem* item);
  // Runs when the action is triggered; true when it did something.
  virtual bool Execute() { return false; }

 protected:
  virtual void CheckInterfaceItem(IKxInterfaceItem*) {}
  // After the item (null included) is bound and the caption and states are taken from it.
  virtual void InterfaceItemBound(IKxInterfaceItem*) {}
  // The item's object is going; the action frees itself after this.
  virtual void InterfaceItemHiding() {}

 private:
  std::unique_ptr<TInterfaceItemBinding> FBinding;
};
