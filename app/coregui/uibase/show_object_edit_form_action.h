#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The command "show the settings window" for menus and toolbars: it opens the settings window of
// the object it was made for.

#include "core/objects/kx_object.h"
#include "coregui/uibase/kx_interface_item_external.h"

class TKxActionExternalShowObjectEditForm : public TKxInterfaceItemExternal, public virtual IKxAction {
 public:
  explicit TKxActionExternalShowObjectEditForm(IKXObject* AObject);
  // Opens the window of the first object; nothing once the object went away.
  void Execute() override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};
