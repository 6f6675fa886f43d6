#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Which texts may name a standalone instrument's folder or a measurement file, and how its
// folder is joined from the monitor's folder. Every path that is written or deleted locally goes
// through these rules, so a name from the instrument or the user never leaves the folder.

#include <QString>

// A file name: not empty, not "." or "..", and none of "/", NUL or U+0001 to U+001F.
bool IsValidStandaloneFileName(const QString& name);
// A path: none of NUL or U+0001 to U+001F.
bool IsValidStandalonePath(const QString& path);
// A measurement name that may be joined with the folder: a valid file name of at most 255 bytes
// in UTF-8.
bool IsPlainMeasurementName(const QString& name);

// The platform's path joining: an absolute second part replaces the first. A part that is not a
// valid path raises an Exception.
QString CombineStandalonePath(const QString& first, const QString& second);

// The folder name of an instrument: its alias when that is a valid file name, else its short
// name when it has one, else its name.
QString StandaloneFolderName(const QString& alias, const QString& shortName, const QString& name);
