#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Rows that show a property as text to type over: numbers with units, texts, folder paths and
// passwords, with optional buttons that reset the value, insert a prepared snippet or pick a
// folder. The down/up row steps numbers within the displayed limits (buttons and the mouse
// wheel over the edit box); the left/right row adds or subtracts 1.

#include "ui/editrows/property_edit_row.h"
#include "ui/editrows/step_algorithms.h"

#include <QAction>
#include <QVariant>

class QLineEdit;
class QMenu;
class QToolButton;

// A snippet entry of the edit box's menu: the text it inserts.
class TMenuItemSnippet : public QAction {
 public:
  TMenuItemSnippet(const QString& snippet, QObject* parent) : QAction(snippet, parent), Snippet(snippet) {}
  QString Snippet;
};

class TKxPropertyEditRowFrameEditBox : public TCustomKxPropertyEditRowFrameLabel {
 public:
  explicit TKxPropertyEditRowFrameEditBox(QWidget* owner);
  ~TKxPropertyEditRowFrameEditBox() override;
  static TKxPropertyEditRowFrameEditBox* CreateControl(IKxInterfaceItem* item, QWidget* parent);
  void SetLeftWidth(int value) override;

  void btnResetClick();
  void btnSnippetClick();
  void btnFileOpenClick();
  // Built on the first click of the snippet button.
  QMenu* SnippetPopupMenu() const { return FSnippetPopupMenu; }

  QLineEdit* edtPropertyValue;
  QToolButton* btnReset;
  QToolButton* btnSnippet;
  QToolButton* btnFileOpen;

 protected:
  void ItemChanging() override;
  void ItemChanged() override;
  void UpdateValue() override;
  void ApplyValue(QObject* sender) override;
  // The buttons right of the edit box, left to right.
  virtual QList<QWidget*> RightButtons() const;
  void UpdateResetButton();
  void BuildSnippetMenu();

 private:
  std::unique_ptr<TKxChangedEventSinkSingle> FChangedEventIsResettable;
  QMenu* FSnippetPopupMenu = nullptr;
};

class TKxPropertyEditRowFrameEditBoxDownUp : public TKxPropertyEditRowFrameEditBox {
 public:
  explicit TKxPropertyEditRowFrameEditBoxDownUp(QWidget* owner);
  static TKxPropertyEditRowFrameEditBoxDownUp* CreateControl(IKxInterfaceItem* item, QWidget* parent,
                                                             TControlStepAlgorithm stepAlgorithm);
  // Steps the displayed value until the property takes a different one, at most 100 writes,
  // stopping at the displayed limits.
  void DoStep(bool up);

  QToolButton* btnDown;
  QToolButton* btnUp;
  TControlStepAlgorithm StepAlgorithm = csaDigitFirst;
  QVariant Step = 1;

 protected:
  void UpdateValue() override;
  void ApplyValue(QObject* sender) override;
  void MinChanged() override { UpdateButtons(); }
  void MaxChanged() override { UpdateButtons(); }
  QList<QWidget*> RightButtons() const override;
  void wheelEvent(QWheelEvent* event) override;
  void UpdateButtons();
};

class TKxPropertyEditRowFrameEditBoxLeftRight : public TKxPropertyEditRowFrameEditBox {
 public:
  explicit TKxPropertyEditRowFrameEditBoxLeftRight(QWidget* owner);
  static TKxPropertyEditRowFrameEditBoxLeftRight* CreateControl(IKxInterfaceItem* item, QWidget* parent);
  // Adds 1 (right) or subtracts 1 (left) from the displayed value, without limits.
  void RightLeft1Click(bool right);

  QToolButton* btnLeft;
  QToolButton* btnRight;

 protected:
  QList<QWidget*> RightButtons() const override;
};

// A speed button of the rows: 23 × 23 at the top of the row.
QToolButton* NewSpeedButton(QWidget* row, const QIcon& glyph, int left, int top = 2);
