#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// An action over external objects (the user's selection) whose work its creator supplies.

#include "coregui/uibase/kx_interface_item_external.h"

#include <functional>

class TKxActionExternal : public TKxInterfaceItemExternal, public virtual IKxAction {
 public:
  explicit TKxActionExternal(IInterface* controller = nullptr) : TKxInterfaceItemExternal(controller) {}
  // Calls OnExecute with the action itself; nothing without a handler.
  void Execute() override;
  std::function<void(TKxActionExternal* sender)> OnExecute;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};
