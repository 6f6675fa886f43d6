#pragma once
// Actions bound to a property item, so that a check box or a menu entry can show and change it:
// a Boolean property is ticked with its value, one element of a set property is ticked while it
// is in the set; executing toggles. Caption, enabling and visibility follow the item, and the tick
// follows every change of the value, including one the object made itself.

#include "coregui/uibase/kx_interface_item_action.h"

#include <memory>

class TKxChangedEventSinkSingle;
class TKxPropertyActionSetItem;

class TKxPropertyValueAction : public TKxInterfaceItemAction {
  Q_OBJECT

 public:
  explicit TKxPropertyValueAction(QObject* AOwner = nullptr);
  ~TKxPropertyValueAction() override;

  // An action for the set element with the given ordinal, owned by AOwner.
  static TKxPropertyActionSetItem* CreateForValue(QObject* AOwner, IKxProperty* item, int32_t element);

  ComPtr<IKxProperty> KxProperty() const;
  // Anything but a property raises and leaves the action bound as it was.
  void SetKxProperty(IKxProperty* property);

 protected:
  void ItemChanged(IKxInterfaceItem* item) override;
  // The tick for a value of the property.
  virtual bool CheckedFor(const QVariant& value) const = 0;
  // Takes the caption and the tick from the property.
  virtual void Refresh();

 private:
  std::unique_ptr<TKxChangedEventSinkSingle> FChangedEventSink;
};

class TKxPropertyActionBoolean : public TKxPropertyValueAction {
  Q_OBJECT

 public:
  using TKxPropertyValueAction::TKxPropertyValueAction;
  bool Execute() override;

 protected:
  bool CheckedFor(const QVariant& value) const override;
};

class TKxPropertyActionSetItem : public TKxPropertyValueAction {
  Q_OBJECT

 public:
  TKxPropertyActionSetItem(QObject* AOwner, int32_t element);
  int32_t Element() const { return FElement; }
  bool Execute() override;

 protected:
  bool CheckedFor(const QVariant& value) const override;
  // The caption is the element's text.
  void Refresh() override;

 private:
  int32_t FElement;
};
