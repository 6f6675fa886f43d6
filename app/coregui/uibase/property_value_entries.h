#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The value entries that property menus and property popups share: one entry per listed value
// of a property, choosing an entry sets the property by its kind, and the check marks follow
// the property's value.

#include <QAction>
#include <QList>
#include <QVariant>

class IKxProperty;
class QMenu;
class TKxPropertyUIValues;

// One value of a property in a menu. An entry whose Value is empty opens the editor for a value
// of the user's own.
class TKxInterfaceItemMenuItemSub : public QAction {
  Q_OBJECT

 public:
  using QAction::QAction;
  QVariant Value;
  int ImageIndex = -1;
};

// Appends the list's values to menu as entries owned by it; forceEnabled, when given, replaces
// each value's own enabled state. In menu layout a value flagged as a break starts after a
// separator, a number is right-aligned and radio entries exclude each other; a drop-down of a
// toolbar lists the values plainly.
QList<TKxInterfaceItemMenuItemSub*> AddValueEntries(QMenu* menu, const TKxPropertyUIValues& list,
                                                    const bool* forceEnabled = nullptr, bool menuLayout = true);
// Sets the property for a chosen entry: an enumeration takes the value, a set toggles the
// member's bit (cleared when the entry was checked), any other kind takes the value or, for the
// empty value, asks for the user's own. With a trace prefix the choice is traced under it.
void ApplyValueEntry(IKxProperty* property, const TKxInterfaceItemMenuItemSub* entry, bool wasChecked,
                     const QString* tracePrefix);
// Checks the entries for the property's value; the index of the entry that matched it, -1 when
// none did.
int CheckValueEntries(IKxProperty* property, const QList<TKxInterfaceItemMenuItemSub*>& entries);
