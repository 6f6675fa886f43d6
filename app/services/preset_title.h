#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The title a preset file may carry per language: a "RIFF"/"TITL" container in the file's first
// top-level chunk, one child per language with the text in UTF-16.

#include <QString>

#include <cstdint>

// The title in the user-interface language, else the English one, else empty; also empty for a
// file that is no chunk file or whose title cannot be read.
QString ReadPresetTitle(const QString& fileName);
// The title of one language from the languages' titles: that language's, else English, else empty.
QString PresetTitleForLanguage(const QString& fileName, uint16_t languageID);
// Stores the title for the user-interface language. Raises an exception when the file is no
// chunk file or cannot be written.
void WritePresetTitle(const QString& fileName, const QString& title);
