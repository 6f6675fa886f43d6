#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A group of mutually exclusive buttons for a property with few values (two for a Boolean, one
// per preset otherwise, a button without a value for a value of the user's own), laid out in
// columns; and the colour row, which adds a colour swatch and in normal mode shows the swatch
// alone when the user can pick any colour.

#include "ui/editrows/property_edit_row.h"

#include <QToolButton>
#include <QVariant>

class QButtonGroup;
class TColorTray;

// A button whose value may need the user's confirmation of a warning first.
class TSpeedButtonWarning : public QToolButton {
 public:
  explicit TSpeedButtonWarning(QWidget* parent) : QToolButton(parent) {}
  uint32_t WarningID = 0;
  // None for the button of a user-defined value.
  QVariant Value;
  bool IsUserDefined() const { return !Value.isValid(); }
};

class TKxPropertyEditRowFrameButtonGroup : public TCustomKxPropertyEditRowFrameLabel {
 public:
  explicit TKxPropertyEditRowFrameButtonGroup(QWidget* owner);
  static TKxPropertyEditRowFrameButtonGroup* CreateControl(IKxInterfaceItem* item, QWidget* parent,
                                                           int32_t buttonsPerRow);
  void SetLeftWidth(int value) override;
  int GetRightWidthNeeded() override;

  int32_t ButtonsPerRow() const { return FButtonsPerRow; }
  // Values of 0 or less are ignored.
  void SetButtonsPerRow(int32_t value);
  const QList<TSpeedButtonWarning*>& Buttons() const { return FButtons; }
  void ButtonClick(TSpeedButtonWarning* button);

 protected:
  template <class Row>
  static Row* CreateGroupControl(IKxInterfaceItem* item, QWidget* parent, int32_t buttonsPerRow) {
    return NewBoundRow<Row>(item, parent, [buttonsPerRow](Row* row) { row->SetButtonsPerRow(buttonsPerRow); });
  }
  virtual void ArrangeButtons();
  virtual int GetColumnCount();
  bool UpdatePresets() override;
  void UpdateValue() override;
  void SetButtonCount(int count);
  TSpeedButtonWarning* FindUserDefinedButton() const;
  int WidestCaption() const;
  // Columns of width (client width - LeftWidth - 8) / slotCount, the first firstSlot slots left free.
  void PlaceButtons(int columns, int slotCount, int firstSlot);

  QList<TSpeedButtonWarning*> FButtons;
  QButtonGroup* FGroup;
  int32_t FButtonsPerRow = 3;
};

class TKxPropertyEditRowFrameButtonGroupColor : public TKxPropertyEditRowFrameButtonGroup {
 public:
  explicit TKxPropertyEditRowFrameButtonGroupColor(QWidget* owner);
  ~TKxPropertyEditRowFrameButtonGroupColor() override;
  static TKxPropertyEditRowFrameButtonGroupColor* CreateControl(IKxInterfaceItem* item, QWidget* parent,
                                                                int32_t buttonsPerRow);
  int GetRightWidthNeeded() override;
  bool GetHasAdvancedMode() override;
  void SetAdvanced(bool value) override;
  // Interface of this area; no caller in the program yet.
  TColorTray* ColorTray() const { return FColorTray; }

 protected:
  void ItemChanged() override;
  void UpdateValue() override;
  void ArrangeButtons() override;
  int GetColumnCount() override { return 2; }
  void ItemChanging() override;

 private:
  void CurrentColorChanged();
  void ColorTrayClick();

  TColorTray* FColorTray;
  std::unique_ptr<TKxChangedEventSinkSingle> FChangedEventCurrentColor;
};
