/*
 * Sorts the items of a list by name, groups neighbours with a common leading element into nested
 * nodes, then reorders each node by category. Both sorts are stable, so name order still decides
 * between equal categories. Group relies on the name sort, because it compares neighbours only.
 */
#include "objectmodel/items/item_tree.h"

#include "objectmodel/items/item_names.h"

#include <algorithm>

namespace {

struct NamedItem {
  QString name;  // loses its leading elements while the tree is built
  ComPtr<IKxInterfaceItem> item;
};

void Group(QList<NamedItem>& entries, qsizetype first, qsizetype last, TKxItemTreeNode* node) {
  for (qsizetype i = first; i <= last;) {
    const QString element = ItemPathElement(entries[i].name, 0);
    // An element without a matching neighbour makes no sub-node: the item goes into this node.
    // Testing i == last first keeps the look-ahead inside the range handed in.
    if (element.isEmpty() || i == last || ItemPathElement(entries[i + 1].name, 0) != element) {
      node->AddItem(entries[i].item.get());
      ++i;
      continue;
    }
    ComPtr<TKxItemTreeNode> sub(NewObject<TKxItemTreeNode>());
    node->AddSubNode(sub.get());
    qsizetype end = i;
    while (end <= last && ItemPathElement(entries[end].name, 0) == element) {
      // Cuts the element and its ".", so the recursion finds the next element at index 0:
      // "Axis.Max" and "Axis.Min" go on as "Max" and "Min". The item itself keeps its full name.
      entries[end].name = entries[end].name.mid(element.size() + 1);
      ++end;
    }
    Group(entries, i, end - 1, sub.get());
    i = end;
  }
}

}  // namespace

ComPtr<TKxItemTreeNode> InterfaceItemTree(IKxInterfaceItemList* list) {
  QList<NamedItem> entries;
  const int32_t count = list ? list->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    if (ComPtr<IKxInterfaceItem> item = list->GetInterfaceItem(i)) entries.append({item->GetItemName(), item});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const NamedItem& a, const NamedItem& b) {
    return QString::localeAwareCompare(a.name.toCaseFolded(), b.name.toCaseFolded()) < 0;
  });
  ComPtr<TKxItemTreeNode> root(NewObject<TKxItemTreeNode>());
  Group(entries, 0, entries.size() - 1, root.get());
  SortInterfaceItemTree(root.get());
  return root;
}

void SortInterfaceItemTree(TKxItemTreeNode* node) {
  // One key per entry, in entry order; keys and entries must be exchanged together.
  QList<int32_t> keys;
  for (int32_t i = 0; i < node->Count(); ++i) {
    if (ComPtr<IKxInterfaceItem> item = node->Item(i)) {
      keys.append(item->GetCategory());
    } else {
      TKxItemTreeNode* sub = node->SubNode(i).get();
      keys.append(AverageCategory(sub));
      SortInterfaceItemTree(sub);
    }
  }
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (int32_t i = 0; i + 1 < node->Count(); ++i) {
      if (keys[i + 1] < keys[i]) {
        keys.swapItemsAt(i, i + 1);
        node->Exchange(i, i + 1);
        exchanged = true;
      }
    }
  }
}

TUICategory AverageCategory(TKxItemTreeNode* node) {
  if (node->Count() == 0) return 0;
  int64_t sum = 0;
  for (int32_t i = 0; i < node->Count(); ++i) {
    ComPtr<IKxInterfaceItem> item = node->Item(i);
    sum += item ? item->GetCategory() : AverageCategory(node->SubNode(i).get());
  }
  // A sub-node counts as one entry whatever its size: 10, 20 and a sub-node averaging 40 give 70 /
  // 3 = 23.
  return TUICategory(sum / node->Count());
}

QString TreeNodeGroupName(TKxItemTreeNode* node, int32_t index) {
  if (node->Count() == 0) return {};
  // The index counts from the root, since the item still has its full name.
  if (ComPtr<IKxInterfaceItem> item = node->Item(0)) return ItemPathElement(item->GetItemName(), index);
  return TreeNodeGroupName(node->SubNode(0).get(), index);
}
