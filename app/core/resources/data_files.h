#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program's read-only data files lie: the text resource file, the J1939 parameter
// database and the grids' Lua module. An installed program finds them in its data folder, which
// lies beside its bin folder as share/lumetra lies beside bin below the prefix; a program in a
// build folder, or one copied with its files, finds them beside itself.

#include <QStringList>

// The folders searched for a data file, in order, for a program in programFolder: the installed
// data folder first, since an installed tree's bin folder is shared with other programs.
QStringList DataFileFoldersOf(const QString& programFolder);
// The full name of the file in the first of the folders that holds it; empty when none does.
QString FindDataFileIn(const QStringList& folders, const QString& name);
// The same for this program's folders.
QString FindDataFile(const QString& name);
// What a user reads when no folder holds the file: its name and every folder looked in.
QString MissingDataFileMessage(const QStringList& folders, const QString& name);
QString MissingDataFileMessage(const QString& name);
