#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Actions in a settings panel: one action as a button in the caption column (or, as a sub item,
// in the editor column), and a row that gathers consecutive actions into buttons that wrap
// into lines.

#include "ui/editrows/edit_row_frame.h"

class IKxAction;
class QPushButton;
class TObjectReferences;
class TKxInterfaceItemEventsSinkMulti;

class TKxActionEditRowFrame : public TCustomKxInterfaceItemEditRowFrame {
 public:
  explicit TKxActionEditRowFrame(QWidget* owner);
  static TKxActionEditRowFrame* CreateControl(IKxInterfaceItem* item, QWidget* parent);
  QString GetCaption() override;
  void SetCaption(const QString& text) override;
  int GetLeftWidthNeeded() override;
  void SetLeftWidth(int value) override;
  void btExecuteClick();

  QPushButton* btExecute;

 private:
  int GetButtonWidthNeeded() const;
  void PlaceButton();
};

class TActionsEditRowFrame : public TCustomEditRowFrame {
 public:
  explicit TActionsEditRowFrame(QWidget* owner);
  ~TActionsEditRowFrame() override;
  static TActionsEditRowFrame* CreateControl(QWidget* parent);
  // Raises when the action offers no item events.
  void Add(IKxAction* action);
  void SetAdvanced(bool value) override;
  int GetLeftWidthNeeded() override;
  void SetLeftWidth(int value) override;
  // The buttons in the order of their actions.
  const QList<QPushButton*>& ActionButtons() const { return FButtons; }
  void ButtonClick(QPushButton* sender);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateActionVisible(IInterface* action);
  void AlignButtons();
  int GetButtonsWidthNeeded() const;

  std::unique_ptr<TObjectReferences> FObjectReferences;
  std::unique_ptr<TKxInterfaceItemEventsSinkMulti> FItemEventsSinkMulti;
  QList<QPushButton*> FButtons;
};
