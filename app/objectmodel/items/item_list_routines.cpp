/*
 * Selects, extends and orders interface items without touching the list passed in. ItemsOf copies
 * the entries into a local array, a routine keeps, repeats or moves them there, and ListOf wraps
 * the outcome in a new list. The filters differ only in the predicate they hand to Filtered. A
 * list goes in and a list comes out, so calls can be chained, and a null list reads as an empty
 * one.
 */
#include "objectmodel/items/item_list_routines.h"

#include "core/routines/variant_array.h"
#include "objectmodel/items/attribute_routines.h"
#include "objectmodel/items/interface_item_list.h"
#include "objectmodel/items/item_names.h"
#include "objectmodel/items/property_attributes.h"

#include <QList>

#include <algorithm>

namespace {

using Items = QList<ComPtr<IKxInterfaceItem>>;

Items ItemsOf(IKxInterfaceItemList* list) {
  Items items;
  if (!list) return items;
  const int32_t count = list->GetCount();
  // An empty entry has nothing to show and no name to sort by.
  for (int32_t i = 0; i < count; ++i)
    if (ComPtr<IKxInterfaceItem> item = list->GetInterfaceItem(i)) items.append(item);
  return items;
}

ComPtr<IKxInterfaceItemList> ListOf(const Items& items) {
  ComPtr<TKxInterfaceItemList> result(NewObject<TKxInterfaceItemList>());
  for (const ComPtr<IKxInterfaceItem>& item : items) result->Add(item.get());
  return ComPtr<IKxInterfaceItemList>(result.get());
}

template <class Keep>
ComPtr<IKxInterfaceItemList> Filtered(IKxInterfaceItemList* list, Keep keep) {
  Items kept;
  for (const ComPtr<IKxInterfaceItem>& item : ItemsOf(list))
    if (keep(item.get())) kept.append(item);
  return ListOf(kept);
}

// The prefix ends in "." because ItemPathToString closes each element with one: "Axis.2." matches
// "Axis.2.Min" but neither "Axis.20.Min" nor "Axis.2". The emptiness test is needed because every
// text starts with an empty one.
bool HasPrefix(IKxInterfaceItem* item, const QString& prefix) {
  return !prefix.isEmpty() && item->GetItemName().startsWith(prefix);
}

}  // namespace

ComPtr<IKxAttribute> FindItemAttribute(IInterface* item, const QString& name) {
  return FindAttribute(QueryAs<IKxAttributeList>(item).get(), name);
}

bool TryGetInterfaceItemAttributeValue(IInterface* item, const QString& name, QVariant& value) {
  return TryGetItemAttributeValue(item, name, value);
}

int32_t InterfaceItemControlId(IInterface* item) {
  QVariant v;
  // A stored 0 and a missing attribute look the same to the caller.
  return TryGetItemAttributeValue(item, QStringLiteral("ControlId"), v) ? VarToInt32(v) : 0;
}

ComPtr<IKxInterfaceItemList> InterfaceItemListAppend(IKxInterfaceItemList* list, IKxInterfaceItem* item) {
  if (!item) return ComPtr<IKxInterfaceItemList>(list);
  Items items = ItemsOf(list);
  items.append(ComPtr<IKxInterfaceItem>(item));
  return ListOf(items);
}

ComPtr<IKxInterfaceItemList> InterfaceItemListByPath(IKxInterfaceItemList* list, const QVariantList& path) {
  const QString prefix = ItemPathToString(QString(), path);
  return Filtered(list, [&](IKxInterfaceItem* item) { return HasPrefix(item, prefix); });
}

// The complement of InterfaceItemListByPath for the same path, so an empty path keeps everything
// here.
ComPtr<IKxInterfaceItemList> InterfaceItemListWithoutPath(IKxInterfaceItemList* list, const QVariantList& path) {
  const QString prefix = ItemPathToString(QString(), path);
  return Filtered(list, [&](IKxInterfaceItem* item) { return !HasPrefix(item, prefix); });
}

// Matches by name, not by object: an item of list goes when an item of other bears its name. A
// null other removes nothing.
ComPtr<IKxInterfaceItemList> InterfaceItemListWithoutItemsOf(IKxInterfaceItemList* list, IKxInterfaceItemList* other) {
  QStringList names;
  for (const ComPtr<IKxInterfaceItem>& item : ItemsOf(other)) names.append(item->GetItemName());
  return Filtered(list, [&](IKxInterfaceItem* item) { return !names.contains(item->GetItemName()); });
}

ComPtr<IKxInterfaceItemList> InterfaceItemListWithout(IKxInterfaceItemList* list, const QString& name) {
  return Filtered(list, [&](IKxInterfaceItem* item) { return item->GetItemName() != name; });
}

ComPtr<IKxInterfaceItemList> InterfaceItemListWithoutReadOnly(IKxInterfaceItemList* list) {
  return Filtered(list, [](IKxInterfaceItem* item) {
    ComPtr<IKxProperty> property = QueryAs<IKxProperty>(item);
    // Items without a property interface, such as actions, have no value to write and stay.
    return !property || (!property->IsReadOnly() && !PropertyIsUserReadOnly(property.get()));
  });
}

ComPtr<IKxInterfaceItemList> InterfaceItemListWithoutMenuOnly(IKxInterfaceItemList* list) {
  return Filtered(list, [](IKxInterfaceItem* item) {
    ComPtr<IKxAttributeList> attributes = QueryAs<IKxAttributeList>(item);
    return !attributes || !ItemIsMenuOnly(attributes.get());
  });
}

ComPtr<IKxInterfaceItemList> InterfaceItemListByCategory(IKxInterfaceItemList* list, TUICategory min, TUICategory max) {
  return Filtered(list, [&](IKxInterfaceItem* item) {
    const TUICategory c = item->GetCategory();
    // Both limits belong to the range, and min above max keeps nothing.
    return c >= min && c <= max;
  });
}

ComPtr<IKxInterfaceItemList> InterfaceItemListOfNames(IKxInterfaceItemList* list, const QStringList& names) {
  Items result;
  for (const ComPtr<IKxInterfaceItem>& item : ItemsOf(list)) {
    const QString name = item->GetItemName();
    // There is no break after a hit: the list A, B with the names B, A, A gives A, A, B.
    for (const QString& wanted : names)
      if (wanted == name) result.append(item);
  }
  return ListOf(result);
}

ComPtr<IKxInterfaceItemList> SortInterfaceItemList(IKxInterfaceItemList* list, bool reverse) {
  Items items = ItemsOf(list);
  // A bubble sort, so that items of equal category keep their order.
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (qsizetype i = 0; i + 1 < items.size(); ++i) {
      // Strictly less: exchanging equal categories would lose their order and keep the loop
      // running forever.
      if (items[i + 1]->GetCategory() < items[i]->GetCategory()) {
        items.swapItemsAt(i, i + 1);
        exchanged = true;
      }
    }
  }
  // The members of a group move up behind its first member.
  for (qsizetype i = 0; i < items.size() - 1;) {
    const uint32_t group = items[i]->GetGroupID();
    qsizetype run = 1;
    if (group != 0) {
      for (qsizetype j = i + 1; j < items.size(); ++j) {
        if (items[j]->GetGroupID() != group) continue;
        // The move shifts the entries in between back by one and leaves those after j in place, so
        // the scan can go on. Groups 5, 0, 5, 7 become 5, 5, 0, 7, and i then jumps to the 0,
        // which means ungrouped.
        if (j != i + run) items.move(j, i + run);
        ++run;
      }
    }
    i += run;
  }
  // Reversed last, so groups stay together but their first member ends up at the end of its group.
  if (reverse) std::reverse(items.begin(), items.end());
  return ListOf(items);
}
