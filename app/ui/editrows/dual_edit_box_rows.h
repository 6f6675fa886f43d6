#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Rows for range properties: the two bounds in two edit boxes, high above low (or low above
// high in the left/right row); variants step each bound with buttons and the mouse wheel, and
// keep the range centred on zero while "symmetrical" is checked.

#include "ui/editrows/property_edit_row.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

class TKxPropertyEditRowFrameEditBoxDual : public TCustomKxPropertyEditRowFrameLabel {
 public:
  explicit TKxPropertyEditRowFrameEditBoxDual(QWidget* owner);
  void SetLeftWidth(int value) override;
  // Interface of this area; no caller in the program yet.
  bool IsHighLow() const { return FIsHighLow; }
  void SetIsHighLow(bool value);

  QLabel* lblFirst;
  QLabel* lblSecond;
  QLineEdit* edtPropertyValueFirst;
  QLineEdit* edtPropertyValueSecond;

 protected:
  void ItemChanged() override;
  void UpdateValue() override;
  void ApplyValue(QObject* sender) override;
  void UpdateLabels();

  bool FSwapValues = false;
  bool FIsHighLow = false;
  bool FSymmetrical = false;
};

class TKxPropertyEditRowFrameEditBoxDualDownUp : public TKxPropertyEditRowFrameEditBoxDual {
 public:
  explicit TKxPropertyEditRowFrameEditBoxDualDownUp(QWidget* owner);
  static TKxPropertyEditRowFrameEditBoxDualDownUp* CreateControl(IKxInterfaceItem* item, QWidget* parent,
                                                                 bool isHighLow);
  void SetLeftWidth(int value) override;
  // Steps the bound of the first or second edit box; no limits, no read-back.
  virtual void StepBound(bool first, bool up);

  QToolButton* btnFirstDown;
  QToolButton* btnFirstUp;
  QToolButton* btnSecondDown;
  QToolButton* btnSecondUp;

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  double StepOneBound(double value, bool up);
};

class TKxPropertyEditRowFrameEditBoxDualDownUpSym : public TKxPropertyEditRowFrameEditBoxDualDownUp {
 public:
  explicit TKxPropertyEditRowFrameEditBoxDualDownUpSym(QWidget* owner);
  static TKxPropertyEditRowFrameEditBoxDualDownUpSym* CreateControl(IKxInterfaceItem* item, QWidget* parent,
                                                                    bool isHighLow);
  void SetLeftWidth(int value) override;
  void cbSymmetricalClick();

  QCheckBox* cbSymmetrical;

 private:
  void MakeSymmetrical();
};

class TKxPropertyEditRowFrameEditBoxDualLeftRight : public TKxPropertyEditRowFrameEditBoxDualDownUp {
 public:
  explicit TKxPropertyEditRowFrameEditBoxDualLeftRight(QWidget* owner);
  static TKxPropertyEditRowFrameEditBoxDualLeftRight* CreateControl(IKxInterfaceItem* item, QWidget* parent);
};
