#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The user-interface language: the installer's default from "KXServer.INI" (taken once), else the
// setting in the application INI store. Languages are 16-bit language identifiers; 1033
// (English, United States) is the fallback of last resort. A change applies at the next start.

#include <cstdint>

inline constexpr uint16_t kEnglishLanguageID = 1033;

// Keeps the low 10 bits (and any above 16) and clears bits 10 to 15.
uint32_t PrimaryLanguageID(uint32_t languageId);
// Reads section "Languages", key "Default" of "KXServer.INI" in the resource folder; the key is
// deleted from the file whatever its value. True for a value of 0 or more.
bool ReadDefaultLanguage(uint16_t& languageId);
// The installer's default while the application INI holds no language (it is then stored there),
// else the INI's language, 1033 when none.
uint16_t GetUILanguage();
// Stores the language in the application INI (section "Language", key "UILanguage") and writes
// the file at once.
bool SetUILanguage(uint16_t languageId);
