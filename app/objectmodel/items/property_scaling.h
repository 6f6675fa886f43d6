#pragma once
// The display scaling of a property: a displayed value is the native value times "Gain" plus
// "Offset". TPercentage and TAngle properties default to gains of 100 and 360.

#include "objectmodel/items/item_interfaces.h"

double PropertyGain(IKxProperty* property);
double PropertyOffset(IKxProperty* property);
// Empty stays empty; integers stay integers while the gain is 1 and the offset 0.
QVariant GetPropertyValueScaled(IKxProperty* property);
// Undoes the scaling (real division) and writes through SetValue, which clamps and converts.
// A gain of 0 raises EKXUIPropertyInvalidValue.
void SetPropertyValueScaled(IKxProperty* property, const QVariant& value);
