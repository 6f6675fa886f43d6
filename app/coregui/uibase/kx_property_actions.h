#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Actions bound to a property item, so that a check box or a menu entry can show and change it:
// a Boolean property is ticked with its value, an enumeration entry while the property holds its
// value, the members of a set while any of them is in the set; executing toggles or sets. Caption,
// enabling and visibility follow the item, and the tick follows every change of the value,
// including one the object made itself. The tick shows the value read back, so a property that
// clamps or refuses a value shows the outcome.

#include "coregui/uibase/kx_interface_item_action.h"

#include <cstdint>
#include <memory>

class TKxChangedEventSinkSingle;

class TKxPropertyAction : public TKxInterfaceItemAction {
  Q_OBJECT

 public:
  explicit TKxPropertyAction(QObject* AOwner = nullptr);
  ~TKxPropertyAction() override;

  ComPtr<IKxProperty> KxProperty() const;
  // Anything but a property (null included) raises and leaves the action bound as it was.
  void SetKxProperty(IKxProperty* property) { SetKxInterfaceItem(property); }

 protected:
  void CheckInterfaceItem(IKxInterfaceItem* item) override;
  void InterfaceItemBound(IKxInterfaceItem* item) override;
  // The property goes with its object: its changes are no longer heard.
  void InterfaceItemHiding() override;
  // On every change of the bound property, and once at binding.
  virtual void PropertyChanged() {}
  // The refusal of an item, behind the action's class name.
  [[noreturn]] void Refuse(const char* text) const;

 private:
  std::unique_ptr<TKxChangedEventSinkSingle> FChangedEventSink;
};

class TKxPropertyActionBoolean : public TKxPropertyAction {
  Q_OBJECT

 public:
  using TKxPropertyAction::TKxPropertyAction;
  // Writes the negation and ticks with the value read back; true also when it did nothing.
  bool Execute() override;

 protected:
  void CheckInterfaceItem(IKxInterfaceItem* item) override;
  void PropertyChanged() override;
};

class TKxPropertyValueAction : public TKxPropertyAction {
  Q_OBJECT

 public:
  using TKxPropertyAction::TKxPropertyAction;

  // A new action of class T for the value: the value is there before the binding, so the caption
  // made at binding is the value's text.
  template <class T>
  static T* CreateForValue(QObject* AOwner, IKxInterfaceItem* item, uint32_t value) {
    auto action = std::make_unique<T>(AOwner);
    action->SetValue(value);
    action->SetKxInterfaceItem(item);
    return action.release();
  }

  // An enumeration's ordinal, or the members of a set as a bit mask.
  uint32_t Value() const { return FValue; }
  void SetValue(uint32_t value) { FValue = value; }

 protected:
  // The caption is the text of the value, for a set that of its lowest member.
  void InterfaceItemBound(IKxInterfaceItem* item) override;
  // The property's value as a whole number; false when it cannot be read.
  bool ReadValue(int64_t& value) const;

 private:
  uint32_t FValue = 0;
};

class TKxPropertyActionEnumItem : public TKxPropertyValueAction {
  Q_OBJECT

 public:
  using TKxPropertyValueAction::TKxPropertyValueAction;

  // Executing while the property holds the value switches it to 0.
  bool ZeroIsOff() const { return FZeroIsOff; }
  void SetZeroIsOff(bool value) { FZeroIsOff = value; }
  bool Execute() override;

 protected:
  void CheckInterfaceItem(IKxInterfaceItem* item) override;
  void PropertyChanged() override;

 private:
  bool FZeroIsOff = false;
};

class TKxPropertyActionSetItem : public TKxPropertyValueAction {
  Q_OBJECT

 public:
  using TKxPropertyValueAction::TKxPropertyValueAction;
  // Takes the value's members out of the set when any of them is in, else puts them all in.
  bool Execute() override;

 protected:
  void CheckInterfaceItem(IKxInterfaceItem* item) override;
  void PropertyChanged() override;
};
