#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The popup entries of the meter displays: actions with a tag that run a handler, and menu
// items bound to them (submenu entries as radio items).

#include <QString>

#include <functional>
#include <initializer_list>

class QMenu;
class QObject;
class TKXAction;

// A checkable action owned by owner that calls handler with tag when triggered.
TKXAction* NewPopupAction(QObject* owner, const QString& caption, int tag, std::function<void(int tag)> handler);
// A menu item bound to action, owned by menu.
void AddPopupItem(QMenu* menu, TKXAction* action, bool radioItem);
// A submenu of menu holding radio items bound to the actions.
void AddPopupSubmenu(QMenu* menu, const QString& caption, std::initializer_list<TKXAction*> actions);
