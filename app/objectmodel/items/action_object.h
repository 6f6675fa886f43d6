#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Action items: a parameterless published method of the target, run from a menu, toolbar or
// settings panel; and the merged action that runs the same command on several objects.

#include "objectmodel/items/interface_item.h"
#include "objectmodel/items/merged_items.h"

class TKxActionObject : public TKxInterfaceItemObject, public virtual IKxAction {
 public:
  // Raises when the target is missing or publishes no method named by the last name element.
  TKxActionObject(TPublishedObject* targetObject, const QString& itemName, const QString& itemDisplayName,
                  IInterface* controller, TUICategory category);
  // Runs the method unless the item is disabled; the method's exceptions reach the caller.
  void Execute() override;

 protected:
  virtual void DoExecute();
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  QString FMethodName;
};

class TKxActionMerged : public TKxInterfaceItemMerged, public virtual IKxAction {
 public:
  TKxActionMerged() = default;
  // Accepts only actions, by the merged item's rules.
  bool Add(IKxInterfaceItem* item) override;
  // Runs every sub-action while all of them are enabled; one failing does not stop the others.
  void Execute() override;

 protected:
  virtual void ExecuteAll();
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};
