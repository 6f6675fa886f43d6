#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A plain menu entry made in one call, for menus built in code.

#include <QKeySequence>
#include <QString>

#include <functional>

class QAction;

// A new entry without owner; the caller adds it to a menu, which then shows it. The entry can
// always carry a check mark, but choosing it leaves the mark to onClick.
QAction* NewMenuItemW(const QString& ACaption, const QKeySequence& AShortCut, bool bChecked, bool bEnabled,
                      std::function<void()> AOnClick, int AHelpContext, const QString& AName);
