#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Dropped link files resolve to the files they name: a freedesktop ".desktop" entry of type
// "Link" whose URL is a "file:" URL.

#include <QString>

// AExtension as the file's suffix with its dot, such as ".desktop".
bool IsShortcutFileType(const QString& AExtension);
// The local path the link file names; empty when it names none or cannot be read.
QString ResolveShortcutPath(const QString& AFileName);
