#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The texts that text views make of array elements: numbers in the program's number format,
// Booleans as "True"/"False", enumeration values by identifier, interfaces by address, records
// field by field.

#include "arrays/host_types.h"

#include <QString>

// 15 significant digits, trailing zeros dropped; scientific form ("1E20", "1.5E-5") for
// exponents above 15 or below -4; "NAN", "INF", "-INF". The decimal separator is the program's.
QString FloatText(double value);

// The text of one element of the given element type as it lies in memory; references are only
// read. Null interfaces read "(empty)".
QString ElementText(const TKxElementTypeInfo* elementType, const void* element);

// The bytes of one element of the type: the element size, a record's size, 8 for texts, the
// ordinal width (1, 2 or 4) for enumerations.
int32_t TypeInfoValueSize(const TKxElementTypeInfo* elementType);

// The ordinal of one element of an enumeration type as it lies in memory.
uint32_t EnumElementOrdinal(const TKxElementTypeInfo* elementType, const void* element);
