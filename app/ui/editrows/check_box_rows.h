#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A check box for a Boolean property (grey while a merged property disagrees), and one check
// box per member of a set property, in the enumeration's display order.

#include "objectmodel/items/type_info.h"
#include "ui/editrows/property_edit_row.h"

class QCheckBox;

class TKxPropertyEditRowFrameCheckBox : public TCustomKxPropertyEditRowFrameLabel {
 public:
  explicit TKxPropertyEditRowFrameCheckBox(QWidget* owner);
  static TKxPropertyEditRowFrameCheckBox* CreateControl(IKxInterfaceItem* item, QWidget* parent, bool isSub);
  void SetLeftWidth(int value) override;
  void SetCaption(const QString& text) override;
  // Interface of this area; no caller in the program yet.
  bool IsSub() const { return FIsSub; }
  // A sub row shows its caption in the check box, for options under another row.
  void SetIsSub(bool value);

  QCheckBox* chkPropertyValue;

 protected:
  void UpdateValue() override;
  void ApplyValue(QObject* sender) override;

 private:
  bool FIsSub = false;
};

class TKxPropertyEditRowFrameSetCheckBox : public TCustomKxPropertyEditRowFrameLabel {
 public:
  explicit TKxPropertyEditRowFrameSetCheckBox(QWidget* owner);
  static TKxPropertyEditRowFrameSetCheckBox* CreateControl(IKxInterfaceItem* item, QWidget* parent);
  void SetLeftWidth(int value) override;
  const QList<QCheckBox*>& CheckBoxes() const { return FCheckBoxes; }

 protected:
  void ItemChanging() override;
  void ItemChanged() override;
  bool UpdatePresets() override;
  void UpdateValue() override;
  void ApplyValue(QObject* sender) override;

 private:
  PTypeInfo ElementType() const;

  QList<QCheckBox*> FCheckBoxes;
};
