#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The two caption conventions of value menus. A backspace splits a caption into a normal and a
// right-aligned part; in the entry's text it becomes a tab, Qt's column mark, and the value menu
// style draws the part after it right-aligned at the margin. A value with alternatives
// ("value \t(alt | alt)") shows its value right-aligned in the left half of the entry and the
// alternatives right-aligned at its right edge. The margin is 18 pixels at 96 pixels per inch.

#include <QString>

class QMenu;

// The left part (before the space) and the right part (from the parenthesis) of a caption that
// holds space, tab, "("; false and both parts empty otherwise.
bool SplitValueCaption(const QString& caption, QString& left, QString& right);
// The text of a menu entry for a caption: the backspace split as Qt's right-aligned column.
QString MenuItemText(const QString& caption);
// Draws and measures the menu's entries by both conventions.
void UseValueMenuStyle(QMenu* menu);
// Closes every open menu of the application, innermost first.
void EndMenu();
