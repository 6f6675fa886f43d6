#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The user's names of I2C addresses, keyed by the address key (hexadecimal prefix and three
// upper-case digits), and their INI file.

#include <QMap>
#include <QString>

#include <cstdint>

class TMemIniFile;

using TI2CAddressNames = QMap<QString, QString>;  // address key -> name, sorted by key

inline constexpr int kI2CAddressMin = 8;
inline constexpr int kI2CAddressMax = 1023;

QString I2CAddressKey(uint32_t address);
// Keys of the "I2C analyzer" section that are integers in 8..1023; other keys are skipped.
TI2CAddressNames I2CAddressNamesFromIni(const TMemIniFile& ini);
// Replaces the "I2C analyzer" section by the names.
void WriteI2CAddressNames(const TI2CAddressNames& names, TMemIniFile& ini);
