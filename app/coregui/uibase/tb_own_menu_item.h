#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The application's menu and toolbar item: it can stand for another action (caption, image,
// state and command) and hold sub-items. It drops its sub-items down while it has any and is a
// plain item again when the last one goes.

#include <QPointer>

#include <memory>

#include "coregui/uibase/toolbar_item.h"

class QMenu;

class TTBOwnMenuItem : public TToolbarItem {
  Q_OBJECT

 public:
  explicit TTBOwnMenuItem(QObject* AOwner = nullptr);
  ~TTBOwnMenuItem() override;

  // A new item owned by this one that stands for action, appended to the sub-items.
  // Interface of this area; no caller in the program yet.
  TTBOwnMenuItem* AddSubAction(QAction* action);
  // The sub-items' menu, made on first use; adding to or removing from it updates the item.
  QMenu* SubMenu();
  // Follows action's caption, image, hints, state and check mark and runs it when triggered;
  // the item goes with the action. Null detaches.
  void SetAction(QAction* action);
  QAction* Action() const { return FAction; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FollowAction();
  void UpdateSubmenuStyle();

  std::unique_ptr<QMenu> FSubMenu;
  QPointer<QAction> FAction;
  QMetaObject::Connection FActionChanged;
  QMetaObject::Connection FActionGone;
};
