#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Path routines, a directory listing with options, temporary files, and the platform's folders
// that the application derives its own from.

#include <QString>
#include <QStringList>

#include <cstdint>

enum TScanDirOption : uint32_t {
  sdoExcludeDirectories = 1u << 0,
  sdoIncludeSpecialDirectories = 1u << 1,
  sdoExcludeFiles = 1u << 2,
  sdoIncludeHidden = 1u << 3,
};
using TScanDirOptions = uint32_t;

// The path with the path separator appended, unless it is empty or already ends with one.
QString EnsureTrailingBackslash(const QString& path);
// Entry names (no folder part) of folder matching the wildcard mask, in the file system's order;
// an empty list for a folder that cannot be read. Hidden entries are those whose names begin with ".".
QStringList ListDirectory(const QString& folder, TScanDirOptions options, const QString& mask);
bool IsRelativePath(const QString& path);
// True when the path is absolute or was made absolute against the current working folder
// (with "." and ".." resolved); otherwise the path stays as it was.
bool MakeAbsolutePath(QString& path);
// A new empty file with the prefix "KX" in the temporary-files folder; its full name, or empty.
QString CreateTempFileName();

// The platform folders: $TMPDIR (default /tmp); $XDG_CONFIG_HOME (default ~/.config);
// $XDG_DATA_HOME (default ~/.local/share); $XDG_DOCUMENTS_DIR (default ~/Documents).
// Each is empty when neither the variable nor the home folder is known.
QString TempFolder();
QString ConfigHomeFolder();
QString DataHomeFolder();
QString DocumentsFolder();
