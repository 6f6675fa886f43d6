#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window knows of the last loaded or saved desktop: its file, description and save
// options, whether it was a measurement template (a "hidden" file, kept out of the recent files
// and shown by its name only); and the window title built from it.

#include "core/objects/shared_records.h"

#include <QString>

#include <cstdint>

class TLMSMainForm;
class TParamStrings;
struct TDesktopFileInfoEx;

// The window's record; empty until the first load or save.
TKXFileInfo& DesktopFileInfo(TLMSMainForm& form);
// The extra information of the window's desktop (title, label, pictures, template settings).
TDesktopFileInfoEx& DesktopFileInfoEx(TLMSMainForm& form);

// The title: the program's name alone without a file or with the switch "CC"; else with
// " - " and the value of a non-empty "title" switch, or the file (only its name when hidden).
QString DesktopCaption(const QString& softwareName, const QString& fileName, bool isHiddenFile,
                       const TParamStrings& params);

// Called after a file has been loaded or saved: a new file name goes into the recent files
// (unless hidden), the title and the reload command follow it; the rest of the record is
// always replaced.
void SetDesktopFileInfo(TLMSMainForm& form, const QString& fileName, const QString& description, uint32_t saveOptions,
                        bool isHiddenFile);

// Adds a non-empty name to the recent files and writes the list to the settings at once; a
// console run leaves the list alone.
void AddToRecentFiles(TLMSMainForm& form, const QString& fileName);
