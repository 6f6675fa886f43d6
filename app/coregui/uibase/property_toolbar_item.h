#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A toolbar item bound to a property: its caption shows "name: value" (or the value alone, or
// name and value on two lines), its hint always "name: value", and it drops down the property's
// listed values; a Boolean property is a check button. It follows the value, the unit and the
// allowed values of the property, and shows the image of the checked value when the values
// have images.

#include <QList>

#include <memory>

#include "coregui/uibase/bound_toolbar_items.h"
#include "coregui/uibase/property_value_entries.h"

class QMenu;
class TPropertyChangeSinks;

using TKxInterfaceItemTBItemSub = TKxInterfaceItemMenuItemSub;

class TKxPropertyTBItem : public TKxInterfaceItemTBItem {
  Q_OBJECT

 public:
  explicit TKxPropertyTBItem(QObject* AOwner = nullptr);
  ~TKxPropertyTBItem() override;

  static bool AllowedType(IKxProperty*) { return true; }
  ComPtr<IKxProperty> KxProperty() const;
  // Raises when the property offers no change events; the item is bound all the same.
  void SetKxProperty(IKxProperty* property);
  QList<TKxInterfaceItemTBItemSub*> ValueItems() const { return FValueItems; }

  bool ShortCaption() const { return FShortCaption; }
  void SetShortCaption(bool value);
  bool SeperateLines() const { return FSeperateLines; }
  void SetSeperateLines(bool value);
  // Replaces the property's display name in caption and hint when not empty.
  QString DisplayName;
  // Interface of this area; no caller in the program yet.
  bool UseSubItemImages() const { return FUseSubItemImages; }

 protected:
  void Click() override;
  void ItemHiding() override;
  virtual void PropertyChanged();

 private:
  void UnitChanged();
  void RebuildValueItems();
  void ClearValueItems();
  void UpdateCaption();
  void ValueItemClick(TKxInterfaceItemTBItemSub* entry, bool checkedNow);
  void CheckValueItems(IKxProperty* property);

  std::unique_ptr<TPropertyChangeSinks> FChangeSinks;
  std::unique_ptr<QMenu> FValueMenu;
  QList<TKxInterfaceItemTBItemSub*> FValueItems;
  bool FIsBool = false;
  bool FShortCaption = false;
  bool FSeperateLines = false;
  bool FUseSubItemImages = false;
};

// A property item that shows the value alone.
class TKxPropertyTBItemShortCaption : public TKxPropertyTBItem {
  Q_OBJECT

 public:
  explicit TKxPropertyTBItemShortCaption(QObject* AOwner = nullptr);
};
