/*
 * Adds a name and a groupable flag, true at first, to the hide-notifying object and offers
 * IKxPublishedItem on top of the interfaces of its base.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of items and attributes: a hide-notifying interfaced object with a name.

#include "core/objects/hide_object.h"
#include "objectmodel/items/item_interfaces.h"

class TCustomKxPublishedItem : public TInterfacedHideObject, public virtual IKxPublishedItem {
 public:
  explicit TCustomKxPublishedItem(IInterface* controller) : TInterfacedHideObject(controller) {}

  QString GetItemName() override { return FItemName; }
  const QString& ItemName() const { return FItemName; }
  void SetItemName(const QString& name) { FItemName = name; }
  bool Groupable() const { return FGroupable; }
  void SetGroupable(bool groupable) { FGroupable = groupable; }

 protected:
  // Answers for its own interface first and leaves other IDs to the base; a subclass that
  // overrides this has to call on in the same way, or the name becomes unreachable by query.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IKxPublishedItem::IID) return Provide<IKxPublishedItem>(this, obj);
    return TInterfacedHideObject::GetOwnInterface(iid, obj);
  }

 private:
  QString FItemName;
  bool FGroupable = true;
};
