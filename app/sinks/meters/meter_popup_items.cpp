/*
 * Builds tagged actions and the menu items that present them; an action lives with its owner, an
 * item with its menu.
 */
#include "sinks/meters/meter_popup_items.h"

#include <QMenu>

#include "coregui/resources/small_controls.h"
#include "coregui/routines/widget_routines.h"

TKXAction* NewPopupAction(QObject* owner, const QString& caption, int tag, std::function<void(int tag)> handler) {
  auto* action = new TKXAction(caption, owner);
  action->setCheckable(true);
  action->setData(tag);
  // With owner as the context object, the connection ends when owner is destroyed.
  QObject::connect(action, &QAction::triggered, owner, [handler = std::move(handler), tag] { handler(tag); });
  return action;
}

void AddPopupItem(QMenu* menu, TKXAction* action, bool radioItem) {
  QAction* item = NewActionLeaveMenuItem(action, radioItem);
  // QMenu::addAction does not take ownership of an existing action, so the parent is set here.
  item->setParent(menu);
  menu->addAction(item);
}

void AddPopupSubmenu(QMenu* menu, const QString& caption, std::initializer_list<TKXAction*> actions) {
  QMenu* submenu = menu->addMenu(caption);
  for (TKXAction* action : actions) AddPopupItem(submenu, action, true);
}
