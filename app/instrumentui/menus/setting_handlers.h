#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What choosing a value entry does: each setting group writes the entry's value into the next
// settings of the entry's object, or asks the user for one.

#include <cstdint>

class IInterface;
class QString;
class TIMenuItem;

using TMenuItemClick = void (*)(TIMenuItem* sender);

// Null for a group without a handler.
TMenuItemClick SettingChangeHandler(int32_t group);

// Lets the user enter a value for the object's property of that name; nothing without one.
void EditUserDefinedValueByName(IInterface* object, const QString& propertyName);

// The value of a measurement-time or time-per-division tag: mantissa in bits 16 and up, a
// 16-bit signed decimal exponent below.
double DecimalTagValue(int64_t tag);
int64_t DecimalTag(int64_t mantissa, int32_t exponent);
