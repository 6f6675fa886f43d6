#pragma once
// The two caption conventions of value menus. A backspace splits a caption into a normal and a
// right-aligned part; Qt menus show the part after a tab right-aligned, so the backspace becomes
// a tab. A value with alternatives ("value \t(alt | alt)") shows its value right-aligned in the
// left half of the entry and the alternatives right-aligned at its right edge, which the menu
// style of value menus draws.

#include <QString>

class QMenu;

// The left part (before the space) and the right part (from the parenthesis) of a caption that
// holds space, tab, "("; false and both parts empty otherwise.
bool SplitValueCaption(const QString& caption, QString& left, QString& right);
// The text of a menu entry for a caption: the backspace split as Qt's right-aligned column.
QString MenuItemText(const QString& caption);
// Draws and measures the menu's value-with-alternatives entries as described above.
void UseValueMenuStyle(QMenu* menu);
