#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// An action that runs one interface-item action (an object's command on a button or in a menu).

#include "coregui/uibase/kx_interface_item_action.h"

class TKxActionAction : public TKxInterfaceItemAction {
  Q_OBJECT

 public:
  using TKxInterfaceItemAction::TKxInterfaceItemAction;
  ComPtr<IKxAction> KxAction() const;
  // Anything but an action (null included) raises and leaves the action bound as it was.
  void SetKxAction(IKxInterfaceItem* action) { SetKxInterfaceItem(action); }
  // Runs the bound action; false when none is bound.
  bool Execute() override;

 protected:
  void CheckInterfaceItem(IKxInterfaceItem* item) override;
};
