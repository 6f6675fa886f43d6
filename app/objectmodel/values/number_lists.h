#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Separated lists of numbers, as the instrument capability reader finds them in INI values.
// An empty text gives an empty list; empty parts are kept and fail in their conversion.

#include <QList>
#include <QString>

#include <cstdint>

// Interface of this area; no caller in the program yet.
QString BoolArrayToString(const QList<bool>& values, const QString& separator);
// Interface of this area; no caller in the program yet.
QString ByteArrayToString(const QList<uint8_t>& values, const QString& separator);

// "True"/"False" in any case or a number, 0 meaning false; other texts raise EConvertError.
QList<bool> StringToBoolArray(const QString& text, QChar separator);
// Each part evaluated to an integer, plus offset, kept to its low 8 bits.
QList<uint8_t> StringToByteArray(const QString& text, QChar separator, int32_t offset);
QList<QList<uint8_t>> StringToByteArrays(const QString& text, QChar rowSeparator, int32_t offset);
QList<double> StringToFloatArray(const QString& text, QChar separator);
// Each part evaluated, times 2^fracBits, rounded to the nearest integer (halves to even).
QList<int64_t> StringToFixedPointArray(const QString& text, QChar separator, int32_t fracBits);
QList<QList<int64_t>> StringToFixedPointArrays(const QString& text, QChar rowSeparator, int32_t fracBits);
