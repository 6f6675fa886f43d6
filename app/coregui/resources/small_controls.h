#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Small refinements of standard controls used all over the user interface: the application's
// action class, a combo box that remembers its selection while it has no window, list views
// without scroll bars, and a check box bound to an action.

#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QTreeWidget>

class QCheckBox;

// The application's actions: a disabled action does not take its shortcut.
class TKXAction : public QAction {
  Q_OBJECT

 public:
  using QAction::QAction;
  // Runs the action for its shortcut when it is enabled; false when the shortcut is not handled.
  bool HandleShortCut();
  // The same for one of its shortcuts: while the action runs, ShortCutInProgress names the key.
  bool HandleShortCut(const QKeySequence& key);
  // The shortcut that runs the action at this moment; empty for a click or a menu.
  const QKeySequence& ShortCutInProgress() const { return FShortCutInProgress; }

 protected:
  bool event(QEvent* e) override;

 private:
  QKeySequence FShortCutInProgress;
};

class TShadowComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TShadowComboBox(QWidget* parent = nullptr);
  // The control's index while its window exists, else the remembered one.
  int ItemIndex() const;
  void SetItemIndex(int value);

 private:
  int FItemIndexShadow = -1;
};

// A list view that never shows a horizontal scroll bar.
class TKXNoHScrollListView : public QTreeWidget {
  Q_OBJECT

 public:
  explicit TKXNoHScrollListView(QWidget* parent = nullptr);
};

// A list view that shows no scroll bar at all.
class TKXNoScrollListView : public TKXNoHScrollListView {
  Q_OBJECT

 public:
  explicit TKXNoScrollListView(QWidget* parent = nullptr);
};

// Binds a check box to an action: clicking the box executes the action, and the box then shows
// the action's checked state without clicking itself again.
class TKXCheckBoxActionLink : public QObject {
  Q_OBJECT

 public:
  // Owned by the check box.
  TKXCheckBoxActionLink(QCheckBox* checkBox, QAction* action);
  QAction* Action() const { return FAction; }
  // Triggers the action; for a TKXAction the check box given then takes its checked state.
  // False when the action is disabled, or gone with its object, and did not run.
  bool Execute(QCheckBox* AComponent);

 private:
  void ActionChanged();
  QCheckBox* FCheckBox;
  // Bound actions may go with their object before the box does.
  QPointer<QAction> FAction;
};
