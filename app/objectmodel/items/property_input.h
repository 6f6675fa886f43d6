#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Typed texts back into property values: numbers are evaluated as expressions with their unit
// checked (a unit of an alternative range converts) and the scaled limits enforced; the typed
// text is remembered in the item's control state so that it can be shown again as typed.

#include "objectmodel/items/item_interfaces.h"

// unit "?" stands for the property's unit and returns the unit of the value. Raises the
// evaluator's errors, EKXUIPropertyInvalidUnit for a unit the property cannot take and
// EKXUIPropertyInvalidValue outside the scaled limits.
void ParsePropertyText(IKxProperty* property, const QString& text, QVariant& value, QString& unit, QString& valueText,
                       bool textHasUnit);
QVariant ParsePropertyValue(IKxProperty* property, const QString& text, const QString& unit);
void CheckPropertyValueRange(IKxProperty* property, const QVariant& value);

// Parses and writes; changed tells that the display must be refreshed. A leading "=" evaluates
// without remembering the text. Nothing is written when parsing fails.
void SetPropertyFromText(IKxProperty* property, const QString& text, bool& changed, const QString& unit,
                         bool textHasUnit);
// Does nothing while the text is the property's own display text.
void SetPropertyFromUIString(IKxProperty* property, const QString& text, bool& changed);
void SetPropertyFromUIString(IKxProperty* property, const QString& text);
// For editors with a separate unit selector.
void SetPropertyFromValueText(IKxProperty* property, const QString& text, bool& changed, const QString& unit);
void SetPropertyFromValueText(IKxProperty* property, const QString& text, const QString& unit);
// With symmetric, or when both ends are equal, the end typed last is mirrored to the other.
void SetPropertyRangeFromTexts(IKxProperty* property, const QString& lowText, const QString& highText, bool& changed,
                               bool remember, bool symmetric);

bool TryGetUserInputUnit(IKxProperty* property, QString& unit);
QString UserInputUnit(IKxProperty* property);  // "?" when none
// The remembered text while it still gives the current value; a stale memory is emptied.
bool TryGetUserInputText(IKxProperty* property, QString& text, QString& unit);
