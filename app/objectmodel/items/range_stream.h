#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Range values in the component stream format: the low bound, then the high bound, each as a
// floating-point value (a value-type byte, then a 10-byte extended number).

#include <QIODevice>
#include <QVariant>

// Writes the range held by source (any value that casts to a range).
void VarRangeStreamOut(const QVariant& source, QIODevice& stream);
// Reads a range into dest; integer and the other float encodings of the stream are read too.
// Raises EConvertError for a truncated stream or another value type.
void VarRangeStreamIn(QVariant& dest, QIODevice& stream);
