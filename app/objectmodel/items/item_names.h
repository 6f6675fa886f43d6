#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Item names: dotted paths whose last element names the published property or method, and
// lookups of items by exact (case-sensitive, whole) name in any item list.

#include "objectmodel/items/item_interfaces.h"

#include <QVariantList>

// The elements of path, each followed by ".", then source. 32-bit integers are written in
// decimal and texts as they are; elements of any other kind are skipped with their ".".
QString ItemPathToString(const QString& source, const QVariantList& path);
// The last element of a dotted name; the whole name when it has no ".".
QString PropertyNameOfItemName(const QString& itemName);
// The element at index when it is not the last one; otherwise empty.
QString ItemPathElement(const QString& itemName, int32_t index);
// Interface of this area; no caller in the program yet.
QString ItemDisplayNameOf(IKxInterfaceItem* item);

// The first item of that exact name: its index (-1 when none) or the item (null when none).
// Empty entries are passed over.
int32_t IndexOfInterfaceItem(IKxInterfaceItemList* list, const QString& name);
ComPtr<IKxInterfaceItem> FindInterfaceItem(IKxInterfaceItemList* list, const QString& name);
// The item of that name, else the first item named by its last element alone (the hardware
// library's items carry a group prefix that the application's own items do not).
ComPtr<IKxInterfaceItem> FindInterfaceItemOrByPropertyName(IKxInterfaceItemList* list, const QString& name);
