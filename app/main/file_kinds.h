#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Telling the files apart that the program can load: by extension, and for chunk files by the
// form type inside them. A file that cannot be opened is of no kind.

#include <QString>

bool IsLegacyFile(const QString& name);
bool IsRecordingIndexFile(const QString& name);
// Interface of this area; no caller in the program yet.
bool IsObjectFile(const QString& name);
bool IsDesktopFile(const QString& name);
bool IsInstrumentSettingsFile(const QString& name);
bool IsGeneratorSettingsFile(const QString& name);
// Interface of this area; no caller in the program yet.
bool IsLoadableFile(const QString& name);

// A file named on the command line: as given when it exists; else, without an extension, with
// the settings-file extension; else in the program's folder; empty when none of them exists.
QString ResolveParamFileName(const QString& name);
