#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A popup menu whose entries are the listed values of one property; choosing an entry sets the
// property. It follows the property's value, unit and allowed values, disables its entries with
// the property and closes any open menu when the property becomes invisible.

#include <QList>
#include <QMenu>

#include <memory>

#include "coregui/uibase/property_value_entries.h"
#include "objectmodel/items/item_interfaces.h"

class TObjectRef;
class TKxChangedEventSinkSingle;
class TKxInterfaceItemEventsSinkSingle;

using TKxPropertyPopupMenuItem = TKxInterfaceItemMenuItemSub;

class TKxPropertyPopupMenu : public QMenu {
  Q_OBJECT

 public:
  explicit TKxPropertyPopupMenu(QWidget* AOwner = nullptr);
  ~TKxPropertyPopupMenu() override;

  // Only properties that can have listed values are bound; callers bind null otherwise.
  static bool AllowedType(IKxProperty* property);
  ComPtr<IKxProperty> KxProperty() const;
  // Null empties the menu. Raises when the property offers no change events, after the
  // entries are built.
  void SetKxProperty(IKxProperty* property);
  QList<TKxPropertyPopupMenuItem*> ValueItems() const { return FValueItems; }
  // Interface of this area; no caller in the program yet.
  void Popup(int X, int Y) { popup(QPoint(X, Y)); }

 protected:
  virtual void PropertyChanged();

 private:
  void Unbind();
  void RebuildValueItems();
  void ClearValueItems();
  void ValueItemClick(TKxPropertyPopupMenuItem* entry, bool checkedNow);
  void PropertyEnabledChanged(bool enabled);
  void PropertyVisibleChanged(bool visible);

  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FPropertyRef;
  std::unique_ptr<TKxInterfaceItemEventsSinkSingle> FInterfaceItemEventsSink;
  std::unique_ptr<TKxChangedEventSinkSingle> FChangedEventSink;
  std::unique_ptr<TKxChangedEventSinkSingle> FChangedEventSinkUnit;
  std::unique_ptr<TKxChangedEventSinkSingle> FChangedEventSinkPresets;
  QList<TKxPropertyPopupMenuItem*> FValueItems;
};
