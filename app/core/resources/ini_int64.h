#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// 64-bit integers in INI files: written in decimal, read in decimal or hexadecimal.

#include <QString>

#include <cstdint>

class TMemIniFile;

// Decimal, or hexadecimal after "0x", "0X" or "$"; the default when missing or not a number.
int64_t IniReadIntegerHex(const TMemIniFile& ini, const QString& section, const QString& key, int64_t defaultValue);
void IniWriteInt64(TMemIniFile& ini, const QString& section, const QString& key, int64_t value);
