#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A property as one line of text: aliases, enumeration texts, engineering numbers with their
// unit, alternative units, ranges and masked passwords. A number the user typed is shown again
// as typed while the value still matches it.

#include "objectmodel/items/item_interfaces.h"

// Flags of the value texts.
inline constexpr uint32_t kPropertyTextPasswordInClear = 1;
inline constexpr uint32_t kPropertyTextUseDecimalCount = 2;

// The value text and the unit (internal form) that goes with it; fromUserInput tells that the
// text is the one the user typed.
void PropertyValueToTextAndUnit(IKxProperty* property, uint32_t flags, QString& text, QString& unit,
                                bool& fromUserInput);
QString PropertyValueToText(IKxProperty* property, uint32_t flags);
// The alias of the value, else value, unit, postfix and the value in the alternative units.
QString PropertyToUIString(IKxProperty* property, uint32_t flags);

// The two ends of a range value; a text the user typed for an end is kept while it matches.
void PropertyRangeToTexts(IKxProperty* property, QString& low, QString& high);
// "low .. high " (with a trailing blank).
QString RangeToText(const QString& low, const QString& high);
// Cuts at the first ".."; raises EConvertError without one.
void ParseRangeText(const QString& text, QString& low, QString& high);
// The text without the trailing value postfix and without the shown unit.
QString StripPropertyDecorations(IKxProperty* property, const QString& text);

// Delphi-style general format: up to digits significant digits, trailing zeros dropped,
// scientific ("1.5E-7") outside 1e-5 .. 10^digits.
QString FloatToGeneralString(double value, int32_t digits);
// The text of a text ID (aliases and presets), empty for an unknown ID.
QString AliasText(const QVariant& alias);
