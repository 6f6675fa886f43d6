/*
 * Gathers the interface items of one object or a selection and lets registered handlers change
 * them. GetObjectUIInterfaceItems picks the object that answers, joins in items of the outputs and
 * filters by category; GetObjectsUIInterfaceItems repeats that per object. Both GetUIItemsFor
 * overloads take such a result and pass it through Fire on the shared TAppUIItems instance before
 * returning it, so handlers see the finished list.
 */
#include "signals/routines/app_ui_items.h"

#include "objectmodel/items/interface_item_list.h"
#include "objectmodel/items/item_names.h"
#include "objectmodel/items/merged_properties.h"
#include "signals/source_sink.h"

namespace {

// Category 65535 read as a signed 16-bit number.
constexpr int16_t kCategoryNeverOffered = -1;

// The cast keeps the low 16 bits, so a category stored as 65535 and one stored as -1 both match.
bool IsNeverOffered(IKxInterfaceItem* item) { return int16_t(item->GetCategory()) == kCategoryNeverOffered; }

ComPtr<IKxInterfaceItemList> ListOf(const QList<ComPtr<IKxInterfaceItem>>& items) {
  ComPtr<TKxInterfaceItemList> list(NewObject<TKxInterfaceItemList>());
  for (const ComPtr<IKxInterfaceItem>& item : items) list->Add(item.get());
  return ComPtr<IKxInterfaceItemList>(list.get());
}

QList<ComPtr<IKxInterfaceItem>> ItemsOf(IKxInterfaceItemList* list) {
  QList<ComPtr<IKxInterfaceItem>> items;
  for (int32_t i = 0; i < list->GetCount(); ++i) items.append(list->GetInterfaceItem(i));
  return items;
}

// The items of the container's outputs that neither its own list nor an earlier output has.
QList<ComPtr<IKxInterfaceItem>> MissingOutputItems(ISourceContainer* container, IKxInterfaceItemList* own) {
  // The same items go into two holders: collected is the result, while seen exists because the
  // lookup by name needs an item list. Names decide, so of two outputs offering the same name the
  // earlier one wins.
  QList<ComPtr<IKxInterfaceItem>> collected;
  ComPtr<TKxInterfaceItemList> seen(NewObject<TKxInterfaceItemList>());
  for (int32_t i = 0; i < container->GetOutputCount(); ++i) {
    const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(container->GetOutput(i).get());
    if (!items) continue;
    for (int32_t j = 0; j < items->GetCount(); ++j) {
      const ComPtr<IKxInterfaceItem> item = items->GetInterfaceItem(j);
      if (!item) continue;
      const QString name = item->GetItemName();
      if ((own && IndexOfInterfaceItem(own, name) >= 0) || IndexOfInterfaceItem(seen.get(), name) >= 0) continue;
      collected.append(item);
      seen->Add(item.get());
    }
  }
  return collected;
}

}  // namespace

ComPtr<IKxInterfaceItemList> GetObjectUIInterfaceItems(IInterface* object) {
  ComPtr<IInterface> target(object);
  if (QueryAs<ISource>(object))
    if (const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(object)) {
      // This early return skips the category filter below.
      if (IsSimpleMIMO(container.get())) return QueryAs<IKxInterfaceItemList>(object);
      target = container;
    }
  ComPtr<IKxInterfaceItemList> result = QueryAs<IKxInterfaceItemList>(target.get());
  const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(target.get());
  if (container && !IsSimpleMIMO(container.get())) {
    // Items of the outputs come first and the block's own follow. They go into a new list, so the
    // list the object handed out is not altered.
    QList<ComPtr<IKxInterfaceItem>> items = MissingOutputItems(container.get(), result.get());
    if (!items.isEmpty()) {
      if (result) items += ItemsOf(result.get());
      result = ListOf(items);
    }
  }
  if (!result) return nullptr;
  QList<ComPtr<IKxInterfaceItem>> offered = ItemsOf(result.get());
  const qsizetype removed =
      offered.removeIf([](const ComPtr<IKxInterfaceItem>& item) { return item && IsNeverOffered(item.get()); });
  // A new list is built only when something was filtered out; otherwise the caller gets the very
  // list found above.
  return removed ? ListOf(offered) : result;
}

TInterfaceList GetObjectsUIInterfaceItems(const TInterfaceList& objects) {
  TInterfaceList lists;
  for (const ComPtr<IInterface>& object : objects)
    lists.append(ComPtr<IInterface>(GetObjectUIInterfaceItems(object.get()).get()));
  return lists;
}

ComPtr<IKxInterfaceItemList> TAppUIItems::GetUIItemsFor(IInterface* object, QObject* sender) {
  ComPtr<IKxInterfaceItemList> items = GetObjectUIInterfaceItems(object);
  // The list is passed by reference, so what a handler assigns to it is what the caller receives.
  // The event fires even when the object has no items, and a handler can then supply a list.
  Fire(sender, TInterfaceList{ComPtr<IInterface>(object)}, items);
  return items;
}

ComPtr<IKxInterfaceItemList> TAppUIItems::GetUIItemsFor(const TInterfaceList& objects, QObject* sender) {
  ComPtr<IKxInterfaceItemList> items = MergedInterfaceItemListOf(GetObjectsUIInterfaceItems(objects));
  Fire(sender, objects, items);
  return items;
}

TAppUIItems& AppUIItems() {
  static TAppUIItems items;
  return items;
}
