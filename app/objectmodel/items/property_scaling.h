#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The display scaling of a property and its limits: a displayed value is the native value times
// "Gain" plus "Offset". TPercentage and TAngle properties default to gains of 100 and 360.
// Limits come from the "Min"/"Max" attributes (found by the end of their names), else from the
// declared type; "NativeMin"/"NativeMax" fall back to them.

#include "objectmodel/items/item_interfaces.h"

double PropertyGain(IKxProperty* property);
double PropertyOffset(IKxProperty* property);
// Empty stays empty; integers stay integers while the gain is 1 and the offset 0.
QVariant GetPropertyValueScaled(IKxProperty* property);
// Undoes the scaling (real division) and writes through SetValue, which clamps and converts.
// A gain of 0 raises EKXUIPropertyInvalidValue.
void SetPropertyValueScaled(IKxProperty* property, const QVariant& value);

// Empty for kinds without numeric limits.
QVariant PropertyMin(IKxProperty* property);
QVariant PropertyMax(IKxProperty* property);
QVariant PropertyNativeMin(IKxProperty* property);
QVariant PropertyNativeMax(IKxProperty* property);
QVariant PropertyMinScaled(IKxProperty* property);
QVariant PropertyMaxScaled(IKxProperty* property);

// Interface of this area; no caller in the program yet.
void PropertyRange(IKxProperty* property, double& min, double& max);
void PropertyRangeScaled(IKxProperty* property, double& min, double& max);
void PropertyNativeRangeScaled(IKxProperty* property, double& min, double& max);
// Scaled limits round half to even; limits beyond the 64-bit range stop at its ends.
void PropertyRangeScaledInt64(IKxProperty* property, int64_t& min, int64_t& max);
void PropertyNativeRangeScaledInt64(IKxProperty* property, int64_t& min, int64_t& max);
