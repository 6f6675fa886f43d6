#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Set values as text: a 32-bit mask over an enumeration, bit i standing for the element of
// ordinal i, written as "name1,name2" (optionally in brackets) and read back.

#include "objectmodel/items/type_info.h"

#include <QString>

#include <cstdint>

QString SetToText(PTypeInfo elementType, uint32_t value, bool brackets);
// Raises EPropertyConvertError "Invalid property element: <name>" for a name that is no element.
uint32_t TextToSet(PTypeInfo elementType, const QString& text);
