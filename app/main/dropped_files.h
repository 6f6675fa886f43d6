#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Files dropped on the main window: settings files, measurement templates, object files, legacy
// data files and recording indexes are loaded one by one as the Load command would; other files
// are passed over without a message. Keys that could not be deciphered meanwhile are reported
// once at the end.

#include <QStringList>

#include <cstdint>

class TLMSMainForm;

// Whether a dropped file is one the window loads.
bool IsDroppableFile(const QString& fileName);

void LoadDroppedFiles(TLMSMainForm& form, const QStringList& files);

// Lets the window take dropped files.
void AcceptDroppedFiles(TLMSMainForm& form);
