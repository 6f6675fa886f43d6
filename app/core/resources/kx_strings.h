#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The application-wide text tables: the user-interface language's texts (UIStrings, through
// which every visible text is fetched), the English texts, the loaded language chain, and the
// file-dialog filters built from them. Filled once at start-up.

#include "core/resources/text_table.h"

#include <QList>
#include <QString>

#include <memory>

extern std::unique_ptr<TKXIDWideStrings> UIStrings;
extern std::unique_ptr<TKXIDWideStrings> EnglishStrings;
extern QList<uint16_t> LanguageChain;  // most preferred first
extern uint16_t CurrentLanguageID;     // 1033 until a load succeeds
extern QString FileFilter1, FileFilter2, FileFilter3, FileFilter4, FileFilter5, FileFilter6;

// Opens the resource file and merges the string tables along the chain of the configured
// language, English last. Raises Exception with the start-up messages on failure.
void LoadStringTables(std::unique_ptr<TKXIDWideStrings>& uiStrings, std::unique_ptr<TKXIDWideStrings>& englishStrings,
                      QList<uint16_t>& languageChain);
// Adds the built-in English texts to both tables; the first entry of an ID wins, so they show
// only where the resource file has no text.
void AddBuiltInStrings(TKXIDWideStrings& uiStrings, TKXIDWideStrings& englishStrings);
// Parses built-in text lines ("  KXID_NAME = $00180000; // 'text'") into both tables.
void ParseBuiltInStrings(const QString& text, TKXIDWideStrings& uiStrings, TKXIDWideStrings& englishStrings);
void BuildFileFilters();

// Start-up: the tables, the built-in texts, the filters; runs once. Shut-down frees them all.
void InitializeKXStrings();
void FinalizeKXStrings();
// The text of an ID in the user-interface language; empty before start-up and for unknown IDs.
QString UIString(uint32_t id);
