#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Interface-item lists as menus: each action or property of a list becomes a bound entry, items
// that share the first parts of their dotted names are gathered into sub-menus, and entries of
// different category thousands are separated by lines.

#include <QString>

#include "objectmodel/items/item_interfaces.h"

class QMenu;
class QObject;
class TImageList;
class TKxInterfaceItemMenuItem;
class TKxItemTreeNode;

// An action entry, a property entry with the trace prefix, or null for any other item. Property
// entries show the images of their values from images.
TKxInterfaceItemMenuItem* NewInterfaceItemMenuItem(IKxInterfaceItem* item, QObject* AOwner, const QString& tracePrefix,
                                                   const TImageList* images = nullptr);
// Adds the entries of a list to a menu. With depth > 0 a list that holds one group only is
// first replaced by that group, at most depth times.
void AddPropertyMenuItems(IKxInterfaceItemList* list, QMenu* parent, int depth, const QString& tracePrefix,
                          const TImageList* images = nullptr);
// Adds the entries of a name tree whose groups start at the name part of index level; true when
// an enabled entry was added. The entries appear in the tree's reverse order.
bool AddInterfaceItemTreeMenuItems(TKxItemTreeNode* tree, QMenu* parent, int level, const QString& tracePrefix,
                                   const TImageList* images = nullptr);
