#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// "--help" (or "-h") and "--version", answered on the standard output before anything of the program
// starts, so that neither needs a display nor reaches a running instance.

#include <QStringList>

// The text to print for the arguments (item 0 the program), or nothing when they ask neither.
QString InformationAsked(const QStringList& arguments);
