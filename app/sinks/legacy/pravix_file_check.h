#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a setup or measurement of the older Pravix software can be imported, decided before
// anything of the desktop is changed: the import clears the workspace first.

#include <QString>

// Empty when the file can be imported; otherwise the message for the user, naming the file and,
// for a bad sample, its line.
QString PravixFileProblem(const QString& sFileName);
