#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Text forms of byte and 16-bit Boolean buffers, items joined by single blanks. A null buffer or
// a count of 0 or less gives the empty text.

#include <QString>

#include <cstdint>

// Upper-case hexadecimal with at least ADigits digits ("0A FF").
QString BytesToHexText(const uint8_t* AData, int64_t ACount, int32_t ADigits);
// The same appended to text, which keeps its buffer: for texts made in bulk.
void AppendBytesHexText(QString& text, const uint8_t* AData, int64_t ACount, int32_t ADigits);
// The value in upper-case hexadecimal, with zeros in front up to minDigits digits.
void AppendUpperHex(QString& text, uint64_t value, int32_t minDigits);
// The value in decimal, as QString::number writes it.
void AppendDecimal(QString& text, int64_t value);
// Each item as the number 0 or 1, padded like BytesToHexText.
QString WordBoolsToHexText(const uint16_t* AValues, int64_t ACount, int32_t ADigits);
QString BytesToDecText(const uint8_t* AData, int64_t ACount);
QString WordBoolsToDecText(const uint16_t* AValues, int64_t ACount);

// The name of an ASCII code: control names ("NUL", "TAB", ...), "SPACE", the character itself,
// "DEL"; false with an empty name for 128 and above.
bool AsciiCodeName(uint8_t ACode, QString& AName);
QString AsciiCodeNameOrDefault(uint8_t ACode, const QString& ADefault);
// The names of the bytes, a blank for codes without one.
QString BytesToAsciiText(const uint8_t* AData, int64_t ACount);
