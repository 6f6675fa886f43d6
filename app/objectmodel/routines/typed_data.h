#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Values given as text in a named type ("int16", "float32", "raw" hex bytes ...), turned into
// the little-endian bytes that chunk data of that type holds.

#include <QByteArray>

#include <cstdint>

// Raises EConvertError with "Invalid data", "Invalid data, not within data type range",
// "Invalid data length, must be multiple of 2" or "Unknown type: " and the lower-cased name.
QByteArray TypedDataFromString(const QByteArray& typeName, const QByteArray& data);
// 0 to 15 for a hexadecimal digit; EConvertError "Invalid character in data: " otherwise.
int32_t HexDigitValue(char character);
