#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window opens that has no place of its own (none remembered, none given by its owner):
// inside the main window's work area (the part it registered, else all below its menus and tool
// bars), each new window a step further down and right of the one before, and inside the
// screen's available area. Window managers put such a window in the screen's top left corner,
// over the main window's menus.

#include <QPoint>

class QWidget;

// The top left corner of the frame of a window that opens now.
QPoint DefaultFormPosition(const QWidget& form);
// Moves a top-level window that has not been placed yet to DefaultFormPosition.
void PlaceFormIfUnplaced(QWidget& form);
