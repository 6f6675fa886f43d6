#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The file work of a standalone instrument's folder, run on the "Disk" pool: moving the folder
// when its name changes and listing the measurement files in it. Only the instrument's own files
// move, so a folder that the user shares with other files keeps them.

#include <QString>
#include <QStringList>

// Moves "*.kxs", the instrument's temporary files (their names given) and "status.db" from the
// old folder into the new one; a file whose name the new folder has stays where it is. The old
// folder is renamed as a whole when the new one does not exist and the old holds nothing else,
// and removed when it is left empty. Raises an Exception on failure.
void MoveStandaloneFolder(const QString& oldFolder, const QString& newFolder, const QStringList& ownTemporaryNames);

// The names of the regular "*.kxs" files directly in the folder. A missing folder is made when
// allowed, else raises an Exception.
QStringList ScanStandaloneFolder(const QString& folder, bool allowCreateDir);

// Renames a file, copying it with a flush before removing the source when the two lie on
// different file systems; never replaces an existing target. Returns false on failure.
bool MoveStandaloneFile(const QString& source, const QString& target);
