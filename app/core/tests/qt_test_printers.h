#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// How a failing comparison shows the application's texts: a QString as its text in quotes, a
// QStringList (a QList<QString>) as a list of them, not as UTF-16 code units. Every unit of a
// test that sees Qt gets it (lumetra_add_test): a printer that only some units of a test saw
// would print as the one the linker happened to keep. A declaration only, so that a unit that
// must not see Qt's keywords (the hardware library's headers use them as names) can have it.

#include <iosfwd>

class QString;

void PrintTo(const QString& text, std::ostream* os);
