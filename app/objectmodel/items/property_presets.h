#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The typical values of a property that menus, drop-downs and button groups offer for one
// click: the allowed enumeration members, the "s" presets, small integer ranges or data sizes.
// A list is a snapshot taken when the menu is filled.

#include "objectmodel/items/item_interfaces.h"

#include <memory>
#include <vector>

class TCustomKxPropertyUIValue {
 public:
  const QString& Caption() const { return FCaption; }
  bool Enabled() const { return FEnabled; }
  bool Checked() const { return FChecked; }
  int32_t ImageIndex() const { return FImageIndex; }
  uint32_t WarningID() const { return FWarningID; }
  const QString& Hint() const { return FHint; }

 protected:
  QString FCaption;
  bool FEnabled = true;
  bool FChecked = false;
  int32_t FImageIndex = -1;
  uint32_t FWarningID = 0;
  QString FHint;
};

// One preset: the value written when it is chosen.
class TKxPropertyUISubValue : public TCustomKxPropertyUIValue {
 public:
  const QVariant& Value() const { return FValue; }
  bool RadioItem() const { return FRadioItem; }
  // A separator or column break goes before the item.
  bool IsBreak() const { return FIsBreak; }
  // The caption is a number, which the user interface aligns.
  bool Alignment() const { return FAlignment; }

 private:
  friend class TKxPropertyUIValues;
  QVariant FValue;
  bool FRadioItem = false;
  bool FIsBreak = false;
  bool FAlignment = false;
};

class TKxPropertyUIValues : public TCustomKxPropertyUIValue {
 public:
  explicit TKxPropertyUIValues(IKxProperty* property);

  static bool CanHavePresets(IKxProperty* property);

  int32_t Count() const { return int32_t(FItems.size()); }
  const TKxPropertyUISubValue& Items(int32_t index) const { return *FItems.at(size_t(index)); }
  // A Boolean property shows as one check item with Checked as its value.
  bool IsBool() const { return FIsBool; }

 private:
  TKxPropertyUISubValue& AddItem(const QString& caption, const QVariant& value);
  void AppendToCaption(const QString& text);
  void AppendCurrentValue(IKxProperty* property);
  void AddEnumerationPresets(IKxProperty* property, PTypeInfo enumType, bool isSet);
  bool AddNumericPresets(IKxProperty* property);
  void AddDataSizePresets(IKxProperty* property);
  void AddUserDefined(bool checked);

  std::vector<std::unique_ptr<TKxPropertyUISubValue>> FItems;
  bool FIsBool = false;
};

bool PropertyCanHavePresets(IKxProperty* property);
