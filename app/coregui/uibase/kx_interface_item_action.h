#pragma once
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

  ComPtr<IKxInterfaceItem> GetKxInterfaceItem() const;
  // Asks ItemChanged first, which may refuse the item by raising; null unbinds and clears the
  // caption.
  void SetKxInterfaceItem(IKxInterfaceItem* item);
  // Runs when the action is triggered; true when it did something.
  virtual bool Execute() { return false; }

 protected:
  virtual void ItemChanged(IKxInterfaceItem*) {}

 private:
  std::unique_ptr<TInterfaceItemBinding> FBinding;
};
