#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Rows that offer a property's presets in a combo box, editable when the preset list has an
// entry for a value of the user's own; the down/up row steps to the neighbouring preset.

#include "ui/editrows/property_edit_row.h"

#include <QList>
#include <QVariant>

class QComboBox;
class QToolButton;

class TKxPropertyEditRowFrameComboBox : public TCustomKxPropertyEditRowFrameLabel {
 public:
  explicit TKxPropertyEditRowFrameComboBox(QWidget* owner);
  static TKxPropertyEditRowFrameComboBox* CreateControl(IKxInterfaceItem* item, QWidget* parent);
  void SetLeftWidth(int value) override;

  // The index of the selected preset; -1 when the shown value is none of them.
  int SelectedIndex() const;
  // What the combo box shows, selected or typed.
  QString DisplayText() const;
  bool HighToLow() const { return FHighToLow; }

  QComboBox* cbPropertyValue;

 protected:
  void ItemChanged() override;
  bool UpdatePresets() override;
  void UpdateValue() override;
  void ApplyValue(QObject* sender) override;
  void ShowText(const QString& text);
  QVariant ItemValue(int index) const;

  QList<int32_t> FItemImageIndexes;
  bool FHighToLow = false;
};

class TKxPropertyEditRowFrameComboBoxDownUp : public TKxPropertyEditRowFrameComboBox {
 public:
  explicit TKxPropertyEditRowFrameComboBoxDownUp(QWidget* owner);
  static TKxPropertyEditRowFrameComboBoxDownUp* CreateControl(IKxInterfaceItem* item, QWidget* parent);
  void SetLeftWidth(int value) override;
  // Up moves toward higher values, whatever the order of the list.
  void UpDownClick(bool up);

  QToolButton* btnDown;
  QToolButton* btnUp;

 protected:
  bool UpdatePresets() override;
  void UpdateValue() override;
  void ApplyValue(QObject* sender) override;
  void UpdateButtons();
};
