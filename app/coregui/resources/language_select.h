#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The command that lets the user choose the language of the user interface from the languages
// of the resource file.

#include <cstdint>

// Shows the languages (English name and own name) and returns the chosen language identifier,
// or 0 when the user cancelled or the resource file has no languages. With Save, the choice
// is stored for the next start and the user is told to restart.
uint16_t SelectUILanguage(bool Save);
