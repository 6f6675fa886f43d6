#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A menu entry bound to a property: its caption shows the current value and its sub-menu offers
// the property's listed values; a Boolean property is one check entry. It follows the value,
// the unit and the allowed values of the property.

#include <QList>
#include <QPointer>

#include <memory>

#include "coregui/uibase/bound_menu_items.h"

class QMenu;
class TPropertyChangeSinks;
class TImageList;
class TKxInterfaceItemMenuItemSub;

class TKxPropertyMenuItem : public TKxInterfaceItemMenuItem {
  Q_OBJECT

 public:
  explicit TKxPropertyMenuItem(QObject* AOwner = nullptr);
  ~TKxPropertyMenuItem() override;

  static bool AllowedType(IKxProperty*) { return true; }
  ComPtr<IKxProperty> KxProperty() const;
  // Raises when the property offers no change events; the entry is bound all the same.
  void SetKxProperty(IKxProperty* property);
  // The value entries of the sub-menu; empty without one.
  QList<TKxInterfaceItemMenuItemSub*> ValueItems() const { return FValueItems; }
  // The value entries show the images of their values, and this entry the image of the value
  // the property has; the images come from the list, none without one.
  void SetImages(const TImageList* images);
  int ImageIndex() const { return FImageIndex; }

 protected:
  void Click() override;
  void ItemHiding() override;
  virtual void PropertyChanged();

 private:
  void UnitChanged();
  void RebuildValueItems();
  void ClearValueItems();
  void ValueItemClick(TKxInterfaceItemMenuItemSub* entry, bool checkedNow);
  QString ValueCaption(const ComPtr<IKxProperty>& property, bool withValue) const;
  void SetImageIndex(int value);
  void UpdateIcons();

  std::unique_ptr<TPropertyChangeSinks> FChangeSinks;
  std::unique_ptr<QMenu> FValueMenu;
  QList<TKxInterfaceItemMenuItemSub*> FValueItems;
  bool FIsBool = false;
  int FImageIndex = -1;
  // Image lists belong to their windows, which may close before a menu goes.
  QPointer<const TImageList> FImages;
};
