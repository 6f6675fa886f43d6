#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Routines over item lists that decide which items of an object (or of a multi-selection) the
// user interface shows and in which order. None changes its input: each builds a new list that
// holds the same items, kept items in their relative order.

#include "objectmodel/items/item_interfaces.h"

#include <QStringList>
#include <QVariantList>

// Attribute lookups on any item (null or false without an attribute list).
// Interface of this area; no caller in the program yet.
ComPtr<IKxAttribute> FindItemAttribute(IInterface* item, const QString& name);
// Interface of this area; no caller in the program yet.
bool TryGetInterfaceItemAttributeValue(IInterface* item, const QString& name, QVariant& value);
// "ControlId" as an integer; 0 when absent.
int32_t InterfaceItemControlId(IInterface* item);

// All items and then item; list itself when item is null.
ComPtr<IKxInterfaceItemList> InterfaceItemListAppend(IKxInterfaceItemList* list, IKxInterfaceItem* item);
// Items below the path prefix (whole elements only); an empty path keeps none.
ComPtr<IKxInterfaceItemList> InterfaceItemListByPath(IKxInterfaceItemList* list, const QVariantList& path);
ComPtr<IKxInterfaceItemList> InterfaceItemListWithoutPath(IKxInterfaceItemList* list, const QVariantList& path);
// Interface of this area; no caller in the program yet.
ComPtr<IKxInterfaceItemList> InterfaceItemListWithoutItemsOf(IKxInterfaceItemList* list, IKxInterfaceItemList* other);
ComPtr<IKxInterfaceItemList> InterfaceItemListWithout(IKxInterfaceItemList* list, const QString& name);
// Drops properties that are read only or user-read-only.
ComPtr<IKxInterfaceItemList> InterfaceItemListWithoutReadOnly(IKxInterfaceItemList* list);
ComPtr<IKxInterfaceItemList> InterfaceItemListWithoutMenuOnly(IKxInterfaceItemList* list);
ComPtr<IKxInterfaceItemList> InterfaceItemListByCategory(IKxInterfaceItemList* list, TUICategory min, TUICategory max);
// In list order, each item once for every equal entry of names.
ComPtr<IKxInterfaceItemList> InterfaceItemListOfNames(IKxInterfaceItemList* list, const QStringList& names);

// Ascending by category (stable), then the items of a group follow the group's first item;
// reverse turns the result around.
ComPtr<IKxInterfaceItemList> SortInterfaceItemList(IKxInterfaceItemList* list, bool reverse);
