#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Per-control state values of a property item: editors keep named values (such as the text
// last typed) in the writable attribute list that the item's "ControlState" attribute holds.

#include "objectmodel/items/item_interfaces.h"

// The state attribute found by the end of its name; with create, a variant attribute of that
// name is added first when missing. Null when the item keeps no state list.
ComPtr<IKxAttribute> PropertyControlState(IInterface* item, const QString& name, bool create);
bool TryGetControlStateValue(IInterface* item, const QString& name, QVariant& value);
// Creates the state when missing; nothing when the item keeps no writable state list.
void SetControlStateValue(IInterface* item, const QString& name, const QVariant& value);
void HoldControlState(IInterface* item, const QString& name);
void ReleaseControlState(IInterface* item, const QString& name);
