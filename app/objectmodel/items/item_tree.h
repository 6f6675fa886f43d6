#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Items arranged as a tree by their dotted names: a node holds items and sub-nodes; a name
// element that two or more neighbouring names share becomes a sub-node.

#include "core/objects/hide_object.h"
#include "objectmodel/items/item_interfaces.h"

#include <QList>

class TKxItemTreeNode : public TInterfacedObject {
 public:
  int32_t Count() const { return int32_t(FEntries.size()); }
  // Exactly one of the two is set for every entry.
  ComPtr<IKxInterfaceItem> Item(int32_t index) const { return FEntries.at(index).item; }
  ComPtr<TKxItemTreeNode> SubNode(int32_t index) const { return FEntries.at(index).node; }
  void AddItem(IKxInterfaceItem* item) { FEntries.append({ComPtr<IKxInterfaceItem>(item), nullptr}); }
  void AddSubNode(TKxItemTreeNode* node) { FEntries.append({nullptr, ComPtr<TKxItemTreeNode>(node)}); }
  void Exchange(int32_t a, int32_t b) { FEntries.swapItemsAt(a, b); }

 private:
  struct Entry {
    ComPtr<IKxInterfaceItem> item;
    ComPtr<TKxItemTreeNode> node;
  };
  QList<Entry> FEntries;
};

// A new tree, names sorted without regard to case, then sorted by category.
ComPtr<TKxItemTreeNode> InterfaceItemTree(IKxInterfaceItemList* list);
// Sorts every node by category (sub-nodes by their average category), stable, depth first.
void SortInterfaceItemTree(TKxItemTreeNode* node);
// The integer mean of the entries' categories; 0 for an empty node.
TUICategory AverageCategory(TKxItemTreeNode* node);
// The name element at index of the node's first item, looking into first sub-nodes.
QString TreeNodeGroupName(TKxItemTreeNode* node, int32_t index);
