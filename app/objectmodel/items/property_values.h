#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Defaults, storing, stepping and comparing of property values.

#include "objectmodel/items/item_interfaces.h"

// A "Default" attribute with a non-empty value.
bool PropertyHasDefault(IKxProperty* property);
bool TryGetPropertyDefault(IKxProperty* property, QVariant& defaultValue);
// Writes the default through SetValue; false (and nothing written) without one.
bool ResetPropertyToDefault(IKxProperty* property);
// "IsResettable" decides when present; otherwise whether the value differs from the default.
bool PropertyCanReset(IKxProperty* property);
// Only a present, non-empty and true "IsStored" attribute stores the value.
bool PropertyIsStored(IKxProperty* property);

// The "IsStored" attribute of a property that is stored only while its value is not
// defaultValue: a setting added to objects that files already keep. Files saved before it
// existed, and those saved with it at its default, keep their bytes; a load that finds no value
// of it sets defaultValue. Read only, so that it is never written itself.
class TKxCustomAttribute;
TKxCustomAttribute* NewIsStoredUnlessDefaultAttribute(IKxProperty* property, const QVariant& defaultValue,
                                                      IInterface* controller);
// The default of a property whose "IsStored" attribute is such an attribute.
bool TryGetPropertyStoredDefault(IKxProperty* property, QVariant& defaultValue);

// The next multiple of the step above (up) or below the value; the step grows to the decade of
// the value, and a value within 0.001 steps of a multiple counts as on it.
double StepValue(double value, bool up, double step);
// Equal variants, or two floating-point values closer than the tolerance (0: 0.0001 * |value1|).
bool PropertyValuesEqual(const QVariant& value1, const QVariant& value2, double tolerance);
