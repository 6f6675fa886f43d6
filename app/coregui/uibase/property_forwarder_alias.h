#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A property forwarder that dresses the contained property on its own: its own item name,
// display name, group, category and groupable flag (empty or zero takes the contained one's),
// and its own enabled and visible switches on top of the contained property's states.

#include "objectmodel/items/item_forwarders.h"

class TKxPropertyForwarderAlias : public TKxPropertyForwarder {
 public:
  explicit TKxPropertyForwarderAlias(IInterface* controller = nullptr);

  void SetItemName(const QString& value) { FItemName = value; }
  void SetGroupable(bool value) { FGroupable = value; }
  void SetItemDisplayName(const QString& value) { FItemDisplayName = value; }
  void SetGroupID(uint32_t value) { FGroupID = value; }
  void SetCategory(TUICategory value) { FCategory = value; }
  bool Enabled() const { return FEnabled; }
  bool Visible() const { return FVisible; }

  QString GetItemName() override;
  QString GetItemDisplayName() override;
  uint32_t GetGroupID() override;
  TUICategory GetCategory() override;
  bool GetEnabled() override;
  bool GetVisible() override;
  bool GetGroupable() override { return FGroupable; }

 protected:
  // The contained property's changes pass only while the own switch is on.
  void ItemEnabledChanged(bool newState) override;
  void ItemVisibleChanged(bool newState) override;

 private:
  QString FItemName;
  bool FGroupable = true;
  QString FItemDisplayName;
  uint32_t FGroupID = 0;
  TUICategory FCategory = 0;
  bool FEnabled = true;
  bool FVisible = true;
};
