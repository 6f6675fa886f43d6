/*
 * Keeps the items that an object publishes, finds them by name or index and controls when their
 * changes are reported. Registration chooses between a property and an action, picks a free
 * category and lets a new property join a running hold. Change reports enter through Changed,
 * which queues names during a hold and otherwise passes them to the property. A separate container
 * refers to items that come from elsewhere, and the forwarding list shows them after its own items
 * under one continuous index.
 */
#include "objectmodel/items/item_list_object.h"

#include "core/resources/kx_strings.h"
#include "objectmodel/items/action_object.h"
#include "objectmodel/items/item_exceptions.h"
#include "objectmodel/items/item_names.h"

TKxInterfaceItemListObject::TKxInterfaceItemListObject(IInterface* controller) : TInterfacedHideObject(controller) {}

// The derived part is already gone at this point, so this clears the own items only; the
// forwarding list empties its container in its own destructor.
TKxInterfaceItemListObject::~TKxInterfaceItemListObject() { TKxInterfaceItemListObject::Clear(); }

// Finds the first item whose name matches exactly, including case, or gives -1.
int32_t TKxInterfaceItemListObject::IndexOfName(const QString& itemName) const {
  for (size_t i = 0; i < FInterfaceItems.size(); ++i)
    if (FInterfaceItems[i]->ItemName() == itemName) return int32_t(i);
  return -1;
}

TKxInterfaceItemObject* TKxInterfaceItemListObject::RegisterInterfaceItem(TPublishedObject* targetObject,
                                                                          const QString& itemName,
                                                                          const QString& itemDisplayName,
                                                                          TUICategory category) {
  // Names are unique in the list. A second registration gives null, leaves the first item as it
  // was and does not call OnNewItem.
  if (IndexOfName(itemName) >= 0) return nullptr;
  return CreateInterfaceItem(targetObject, itemName, itemDisplayName, category);
}

TKxInterfaceItemObject* TKxInterfaceItemListObject::RegisterInterfaceItem(TPublishedObject* targetObject,
                                                                          const QString& itemName, uint32_t itemNameId,
                                                                          TUICategory category) {
  // Without a string table the item is still registered, with an empty display name.
  const QString displayName = UIStrings ? UIStrings->GetItem(itemNameId) : QString();
  return RegisterInterfaceItem(targetObject, itemName, displayName, category);
}

// Lowers the wanted category until no item has it. Every step needs a new pass, because the lower
// value may belong to an item already looked at. With categories 4 and 5 taken, a request for 5
// becomes 4, then 3, and the third pass finds 3 free. A request for 0 that is taken ends at -1.
TUICategory TKxInterfaceItemListObject::UniqueCategory(TUICategory category) const {
  // -1 may repeat, so lowering stops there.
  for (bool taken = true; taken && category >= 0;) {
    taken = false;
    for (auto it = FInterfaceItems.rbegin(); it != FInterfaceItems.rend(); ++it) {
      if ((*it)->GetCategory() == category) {
        --category;
        taken = true;
        break;
      }
    }
  }
  return category;
}

TKxInterfaceItemObject* TKxInterfaceItemListObject::CreateInterfaceItem(TPublishedObject* targetObject,
                                                                        const QString& itemName,
                                                                        const QString& itemDisplayName,
                                                                        TUICategory category) {
  category = UniqueCategory(category);
  TKxInterfaceItemObject* item = nullptr;
  // The target object decides the kind: if it publishes a property under the name derived from the
  // item name, the item is a property, otherwise an action.
  if (HasPublishedProperty(targetObject, PropertyNameOfItemName(itemName))) {
    auto* property = NewObject<TKxPropertyObject>(targetObject, itemName, itemDisplayName, OwnUnknown(), category);
    // A property registered inside a bracket joins it, so that the release balances its hold.
    if (FHoldCount > 0) property->HoldChanges();
    item = property;
  } else {
    item = NewObject<TKxActionObject>(targetObject, itemName, itemDisplayName, OwnUnknown(), category);
  }
  // The item is listed before OnNewItem runs, so the handler can already find it by name and
  // change its settings.
  FInterfaceItems.push_back(item);
  if (OnNewItem) OnNewItem(this, item);
  return item;
}

void TKxInterfaceItemListObject::UnRegisterInterfaceItem(const QString& itemName) {
  const int32_t i = IndexOfName(itemName);
  if (i < 0) return;
  TKxInterfaceItemObject* item = FInterfaceItems[size_t(i)];
  // The entry leaves the list before the object is freed, so a lookup made during the item's
  // teardown no longer finds it.
  FInterfaceItems.erase(FInterfaceItems.begin() + i);
  item->Free();
}

void TKxInterfaceItemListObject::Clear() {
  // Each item is taken off the list before it is freed, and the list is tested anew in each round.
  // A callback from an item being freed may therefore change the list without breaking the loop.
  while (!FInterfaceItems.empty()) {
    TKxInterfaceItemObject* item = FInterfaceItems.back();
    FInterfaceItems.pop_back();
    item->Free();
  }
}

// A name that is not registered is ignored without an error, here and in the setters that follow.
void TKxInterfaceItemListObject::SetEnabled(const QString& itemName, bool enabled) {
  if (TKxInterfaceItemObject* item = InterfaceItemObjectOf(itemName)) item->SetEnabled(enabled);
}
void TKxInterfaceItemListObject::SetEnabled(const QStringList& itemNames, bool enabled) {
  for (const QString& name : itemNames) SetEnabled(name, enabled);
}
void TKxInterfaceItemListObject::SetVisible(const QString& itemName, bool visible) {
  if (TKxInterfaceItemObject* item = InterfaceItemObjectOf(itemName)) item->SetVisible(visible);
}
void TKxInterfaceItemListObject::SetVisible(const QStringList& itemNames, bool visible) {
  for (const QString& name : itemNames) SetVisible(name, visible);
}
void TKxInterfaceItemListObject::SetAdvanced(const QString& itemName, bool advanced) {
  if (TKxInterfaceItemObject* item = InterfaceItemObjectOf(itemName)) item->SetAdvanced(advanced);
}
void TKxInterfaceItemListObject::SetAdvanced(const QStringList& itemNames, bool advanced) {
  for (const QString& name : itemNames) SetAdvanced(name, advanced);
}
void TKxInterfaceItemListObject::SetGroupable(const QString& itemName, bool groupable) {
  if (TKxInterfaceItemObject* item = InterfaceItemObjectOf(itemName)) item->SetGroupable(groupable);
}
void TKxInterfaceItemListObject::SetItemDisplayName(const QString& itemName, const QString& itemDisplayName) {
  if (TKxInterfaceItemObject* item = InterfaceItemObjectOf(itemName)) item->SetItemDisplayName(itemDisplayName);
}

TKxPropertyObject* TKxInterfaceItemListObject::PropertyOf(const QString& itemName) const {
  // Gives null both for an unknown name and for an action, since the cast accepts a null pointer.
  // Callers use that one test for both cases.
  return dynamic_cast<TKxPropertyObject*>(InterfaceItemObjectOf(itemName));
}

template <class F>
void TKxInterfaceItemListObject::ForEachProperty(F&& f) {
  // A copy: a handler may register or unregister items meanwhile.
  const std::vector<TKxInterfaceItemObject*> items = FInterfaceItems;
  for (TKxInterfaceItemObject* item : items)
    if (auto* property = dynamic_cast<TKxPropertyObject*>(item)) f(property);
}

void TKxInterfaceItemListObject::HoldChanges() {
  // Only the outermost hold reaches the properties. Two nested calls bring the count to 2 but hold
  // each property once.
  if (FHoldCount++ == 0) ForEachProperty([](TKxPropertyObject* p) { p->HoldChanges(); });
}

void TKxInterfaceItemListObject::ReleaseChanges() {
  // A release without a hold would leave the count below zero, holding every later report.
  if (FHoldCount == 0) return;
  // Only the release that matches the outermost hold goes on: after two holds the first release
  // leaves 1 and returns, the second reaches 0.
  if (--FHoldCount != 0) return;
  // The queue is emptied into a local list first, so a handler that starts a new hold during the
  // replay fills a fresh queue and does not disturb the loop. The count is already 0 here, so
  // Changed passes the names on instead of queueing them again.
  const QStringList held = std::exchange(FHeldChanges, {});
  for (const QString& name : held) Changed(name);
  // The properties are released last, so the replayed changes still fall within their own hold.
  ForEachProperty([](TKxPropertyObject* p) { p->ReleaseChanges(); });
}

void TKxInterfaceItemListObject::Changed(const QString& itemName) {
  if (FHoldCount != 0) {
    // The name is kept, not the item, so an item unregistered before the release is just not found
    // at the replay. Repeated names stay in the queue and are replayed as often as they were
    // reported.
    FHeldChanges.append(itemName);
    return;
  }
  if (TKxPropertyObject* property = PropertyOf(itemName)) property->Changed();
}

void TKxInterfaceItemListObject::AttributeChanged(const QString& itemName, const QString& attributeName) {
  // Attribute changes are not queued by this list; even during a hold they go straight to the
  // property.
  if (TKxPropertyObject* property = PropertyOf(itemName)) property->AttributeChanged(attributeName);
}

ComPtr<IKxInterfaceItem> TKxInterfaceItemListObject::InterfaceItemOf(const QString& itemName) {
  const int32_t i = IndexOfName(itemName);
  // GetInterfaceItem is virtual, but an index among the own items stays valid in the forwarding
  // list, because own items come first there.
  return i < 0 ? nullptr : GetInterfaceItem(i);
}

TKxInterfaceItemObject* TKxInterfaceItemListObject::InterfaceItemObjectOf(const QString& itemName) const {
  const int32_t i = IndexOfName(itemName);
  return i < 0 ? nullptr : FInterfaceItems[size_t(i)];
}

// The result follows the order of itemNames and leaves out unknown names. The lookup covers the
// own items only, so forwarded items are not found by name.
ComPtr<IKxInterfaceItemList> TKxInterfaceItemListObject::InterfaceItemsOf(const QStringList& itemNames) {
  ComPtr<TKxInterfaceItemList> list(NewObject<TKxInterfaceItemList>());
  for (const QString& name : itemNames)
    if (TKxInterfaceItemObject* item = InterfaceItemObjectOf(name)) list->Add(item->OwnUnknown());
  return ComPtr<IKxInterfaceItemList>(static_cast<IKxInterfaceItemList*>(list.get()));
}

ComPtr<IKxInterfaceItem> TKxInterfaceItemListObject::GetInterfaceItem(int32_t index) {
  TKxInterfaceItemObject* item = GetInterfaceItemObject(index);
  return item ? ComPtr<IKxInterfaceItem>(static_cast<IKxInterfaceItem*>(item)) : nullptr;
}

TKxInterfaceItemObject* TKxInterfaceItemListObject::GetInterfaceItemObject(int32_t index) const {
  // RaiseListIndexError does not return, so the access below is reached only with an index from 0
  // to size - 1.
  if (index < 0 || size_t(index) >= FInterfaceItems.size()) RaiseListIndexError(index);
  return FInterfaceItems[size_t(index)];
}

void TKxInterfaceItemListObject::HideNotify() {
  // This reference keeps the list alive to the end of the method, even if a listener gives up the
  // last other one. The items are notified before the list itself.
  ComPtr<IInterface> self(OwnUnknown());
  const std::vector<TKxInterfaceItemObject*> items = FInterfaceItems;
  for (TKxInterfaceItemObject* item : items) item->HideNotify();
  TInterfacedHideObject::HideNotify();
}

bool TKxInterfaceItemListObject::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxInterfaceItemList::IID) return Provide<IKxInterfaceItemList>(this, obj);
  return TInterfacedHideObject::GetOwnInterface(iid, obj);
}

// ---- TKxInterfaceItemContainer ----

TKxInterfaceItemContainer::TKxInterfaceItemContainer(IInterface* controller)
    : TInterfacedHideObject(controller), FInterfaceItemRefs(new TObjectReferences(false)) {}

TKxInterfaceItemContainer::~TKxInterfaceItemContainer() {
  // The items are dropped while the reference list still exists; when the container owns them,
  // this also hides them.
  Clear();
  FInterfaceItemRefs->Free();
}

void TKxInterfaceItemContainer::Add(IKxInterfaceItem* item) {
  if (item) FInterfaceItemRefs->Add(item);
}

void TKxInterfaceItemContainer::Remove(IKxInterfaceItem* item) {
  if (!item) return;
  // Removing the item may end the last other reference, so it is held here until Hide has been
  // called.
  ComPtr<IInterface> hold(item);
  FInterfaceItemRefs->Remove(item);
  if (FOwnsItems)
    if (ComPtr<IHide> hide = QueryAs<IHide>(item)) hide->Hide();
}

void TKxInterfaceItemContainer::Clear() {
  if (!FOwnsItems) {
    FInterfaceItemRefs->Clear();
    return;
  }
  // Owned items are first gathered in counted pointers and the reference list is emptied before
  // any of them is hidden. If they were hidden inside the index loop, an item leaving the list
  // would shift the rest: with 0 gone, the former 1 moves to 0 and the loop would go on at 1.
  QList<ComPtr<IInterface>> items;
  for (int32_t i = 0; i < Count(); ++i) items.append(ComPtr<IInterface>(FInterfaceItemRefs->Sources(i)));
  FInterfaceItemRefs->Clear();
  for (const ComPtr<IInterface>& item : items)
    if (ComPtr<IHide> hide = QueryAs<IHide>(item.get())) hide->Hide();
}

ComPtr<IKxInterfaceItem> TKxInterfaceItemContainer::GetInterfaceItem(int32_t index) {
  // The range is checked before the references are asked. The result can still be null, when the
  // object at that index does not offer IKxInterfaceItem.
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return QueryAs<IKxInterfaceItem>(FInterfaceItemRefs->Sources(index));
}

bool TKxInterfaceItemContainer::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxInterfaceItemList::IID) return Provide<IKxInterfaceItemList>(this, obj);
  return TInterfacedHideObject::GetOwnInterface(iid, obj);
}

// ---- TKxInterfaceItemListObjectForward ----

TKxInterfaceItemListObjectForward::TKxInterfaceItemListObjectForward(IInterface* controller)
    : TKxInterfaceItemListObject(controller),
      FForwardedInterfaceItems(NewObject<TKxInterfaceItemContainer>(OwnUnknown())) {}

TKxInterfaceItemListObjectForward::~TKxInterfaceItemListObjectForward() {
  // This has to happen here, because the base destructor no longer reaches the overridden Clear.
  FForwardedInterfaceItems->Clear();
  FForwardedInterfaceItems->Free();
}

void TKxInterfaceItemListObjectForward::RegisterForwardInterfaceItems(IKxInterfaceItemList* items) {
  if (!items) return;
  // Takes the items present at the time of the call; items that join the given list later are not
  // followed and need their own registration.
  for (int32_t i = 0; i < items->GetCount(); ++i) RegisterForwardInterfaceItem(items->GetInterfaceItem(i).get());
}

void TKxInterfaceItemListObjectForward::RegisterForwardInterfaceItem(IKxInterfaceItem* item) {
  FForwardedInterfaceItems->Add(item);
}

void TKxInterfaceItemListObjectForward::UnRegisterForwardInterfaceItems(IKxInterfaceItemList* items) {
  if (!items) return;
  // Goes by the list's present content, so an item that has left it since the registration must be
  // removed singly.
  for (int32_t i = 0; i < items->GetCount(); ++i) UnRegisterForwardInterfaceItem(items->GetInterfaceItem(i).get());
}

void TKxInterfaceItemListObjectForward::UnRegisterForwardInterfaceItem(IKxInterfaceItem* item) {
  FForwardedInterfaceItems->Remove(item);
}

int32_t TKxInterfaceItemListObjectForward::GetCount() {
  return TKxInterfaceItemListObject::GetCount() + FForwardedInterfaceItems->Count();
}

ComPtr<IKxInterfaceItem> TKxInterfaceItemListObjectForward::GetInterfaceItem(int32_t index) {
  const int32_t own = TKxInterfaceItemListObject::GetCount();
  // Own items take the low indexes and forwarded ones follow. With 3 own and 2 forwarded items,
  // index 3 is forwarded item 0 and index 4 is item 1; index 5 becomes 2, for which the container
  // raises the index error. A negative index goes to the base class, which raises it too.
  if (index < own) return TKxInterfaceItemListObject::GetInterfaceItem(index);
  return FForwardedInterfaceItems->GetInterfaceItem(index - own);
}

void TKxInterfaceItemListObjectForward::Clear() {
  // Whether forwarded items are also hidden depends on the container's FOwnsItems; the own items
  // are freed in either case.
  FForwardedInterfaceItems->Clear();
  TKxInterfaceItemListObject::Clear();
}

void TKxInterfaceItemListObjectForward::HideNotify() {
  ComPtr<IInterface> self(OwnUnknown());
  // Forwarded items are told first, then the own items and the list itself through the base class;
  // self keeps the object alive across both steps.
  FForwardedInterfaceItems->HideNotify();
  TKxInterfaceItemListObject::HideNotify();
}
