#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What a console run writes to the standard error stream is what its user must read: the
// messages of the run and the program's own warnings. Qt's notices about the display that a
// console run does not have (windows that cannot be raised or sized there, painting of windows
// that are never shown, the missing runtime folder of a session) go to the debug log instead.

#include <QString>

// Whether the text is one of those notices of Qt.
bool IsQtDisplayNotice(const QString& message);
// Installs the filter for the rest of the process; call before the application object is made.
void InstallConsoleMessageFilter();
