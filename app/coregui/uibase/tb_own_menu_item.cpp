/*
 * Makes an item mirror another action and carry a submenu while that menu has entries. SetAction
 * ties the item to the action's signals, and FollowAction copies the state across on each change.
 * An event filter on the submenu reports additions and removals, upon which the menu is attached
 * or detached.
 */
#include "coregui/uibase/tb_own_menu_item.h"

#include <QEvent>
#include <QMenu>

TTBOwnMenuItem::TTBOwnMenuItem(QObject* AOwner) : TToolbarItem(AOwner) {
  connect(this, &QAction::triggered, this, [this] {
    if (FAction) FAction->trigger();
  });
}

TTBOwnMenuItem::~TTBOwnMenuItem() {
  // The links are cut while the members still exist: the item must not keep a menu that is freed
  // with FSubMenu, nor filter that menu's events as it dies.
  SetAction(nullptr);
  setMenu(static_cast<QMenu*>(nullptr));
  if (FSubMenu) FSubMenu->removeEventFilter(this);
}

QMenu* TTBOwnMenuItem::SubMenu() {
  if (!FSubMenu) {
    FSubMenu = std::make_unique<QMenu>();
    FSubMenu->installEventFilter(this);
  }
  return FSubMenu.get();
}

TTBOwnMenuItem* TTBOwnMenuItem::AddSubAction(QAction* action) {
  auto* item = new TTBOwnMenuItem(this);
  item->SetAction(action);
  SubMenu()->addAction(item);
  return item;
}

void TTBOwnMenuItem::SetAction(QAction* action) {
  // The former action's signals must go first, or its end would still delete this item.
  disconnect(FActionChanged);
  disconnect(FActionGone);
  FAction = action;
  if (!action) return;
  FActionChanged = connect(action, &QAction::changed, this, &TTBOwnMenuItem::FollowAction);
  // Deletion waits for the event loop, so the item can outlive its action briefly; FAction is null
  // by then and a trigger does nothing.
  FActionGone = connect(action, &QObject::destroyed, this, &QObject::deleteLater);
  FollowAction();
}

void TTBOwnMenuItem::FollowAction() {
  setText(FAction->text());
  setIcon(FAction->icon());
  setToolTip(FAction->toolTip());
  setStatusTip(FAction->statusTip());
  setEnabled(FAction->isEnabled());
  setVisible(FAction->isVisible());
  setCheckable(FAction->isCheckable());
  setChecked(FAction->isChecked());
}

bool TTBOwnMenuItem::eventFilter(QObject* watched, QEvent* event) {
  // The menu's list has changed already when it tells of an addition or a removal.
  if (watched == FSubMenu.get() && (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved))
    UpdateSubmenuStyle();
  return TToolbarItem::eventFilter(watched, event);
}

void TTBOwnMenuItem::UpdateSubmenuStyle() {
  QMenu* wanted = FSubMenu && !FSubMenu->actions().isEmpty() ? FSubMenu.get() : nullptr;
  // Skips the call when the right menu is already set, as with a second sub-item.
  if (menu() != wanted) setMenu(wanted);
}
