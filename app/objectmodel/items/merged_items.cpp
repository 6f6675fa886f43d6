#include "objectmodel/items/merged_items.h"

#include "objectmodel/items/item_exceptions.h"
#include "objectmodel/items/item_names.h"

TCustomKxInterfaceItemMerged::TCustomKxInterfaceItemMerged(IInterface* controller)
    : TCustomKxInterfaceItem(controller),
      FSubInterfaceItemRefs(new TObjectReferences(false)),
      FSubInterfaceItemEventsSink(std::make_unique<TKxInterfaceItemEventsSinkNonOwning>()) {
  FSubInterfaceItemRefs->OnObjectHiding = [this](TObjectReferences* s, IInterface* o) { SubItemHiding(s, o); };
  FSubInterfaceItemRefs->OnObjectRemoved = [this](TObjectReferences* s, IInterface* o, int32_t i) {
    SubItemRemoved(s, o, i);
  };
  // The merged item is enabled only while every object's item is: any change asks all of them.
  FSubInterfaceItemEventsSink->OnInterfaceItemEnabledChanged = [this](auto*, IInterface*, bool) { UpdateEnabled(); };
  // A sub-item that becomes visible shows the merged item at once; one that is hidden makes it
  // look at all of them again.
  FSubInterfaceItemEventsSink->OnInterfaceItemVisibleChanged = [this](auto*, IInterface*, bool b) {
    if (b)
      SetVisible(true);
    else
      UpdateVisible();
  };
}

TCustomKxInterfaceItemMerged::~TCustomKxInterfaceItemMerged() {
  FSubInterfaceItemEventsSink.reset();
  FSubInterfaceItemRefs->Free();
}

QList<IInterface*> TCustomKxInterfaceItemMerged::SubItems() const {
  QList<IInterface*> items;
  for (int32_t i = 0; i < FSubInterfaceItemRefs->Count(); ++i) items.append(FSubInterfaceItemRefs->Sources(i));
  return items;
}

bool TCustomKxInterfaceItemMerged::Add(IKxInterfaceItem* item) {
  if (!item) return false;
  if (FSubInterfaceItemRefs->IndexOf(item) >= 0) return true;
  if (SubItemCount() == 0) {
    FSubInterfaceItemRefs->Add(item);
    SetItemName(item->GetItemName());
    SetItemDisplayName(item->GetItemDisplayName());
    SetCategory(item->GetCategory());
    SetEnabled(item->GetEnabled());
    SetVisible(item->GetVisible());
    SetGroupable(item->GetGroupable());
  } else {
    if (item->GetItemName() != ItemName() || !Groupable() || !item->GetGroupable()) return false;
    FSubInterfaceItemRefs->Add(item);
    UpdateEnabled();
    UpdateVisible();
  }
  FSubInterfaceItemEventsSink->Connect(item);
  return true;
}

void TCustomKxInterfaceItemMerged::Remove(IKxInterfaceItem* item) {
  if (!item) return;
  FSubInterfaceItemRefs->Remove(item);
  FSubInterfaceItemEventsSink->Disconnect(item);
  if (!Destroying()) {
    UpdateEnabled();
    UpdateVisible();
  }
}

void TCustomKxInterfaceItemMerged::Clear() {
  SetItemName({});
  SetItemDisplayName({});
  FSubInterfaceItemRefs->Clear();
  FSubInterfaceItemEventsSink->DisconnectAll();
  SetEnabled(false);
  SetVisible(true);
}

void TCustomKxInterfaceItemMerged::SubItemHiding(TObjectReferences*, IInterface* object) {
  IInterface* identity = Identity(object);
  FExecuteList.removeIf([identity](const ComPtr<IInterface>& e) { return Identity(e.get()) == identity; });
}

void TCustomKxInterfaceItemMerged::SubItemRemoved(TObjectReferences*, IInterface* object, int32_t) {
  // The event sink counts its sources: a sub-item on its way out must not stay listed there.
  FSubInterfaceItemEventsSink->Disconnect(object);
  if (SubItemCount() == 0) HideNotify();
}

void TCustomKxInterfaceItemMerged::BeforeDestruction() {
  FSubInterfaceItemRefs->OnObjectHiding = nullptr;
  FSubInterfaceItemRefs->OnObjectRemoved = nullptr;
  TCustomKxInterfaceItem::BeforeDestruction();
}

template <class Get, class Set>
void TCustomKxInterfaceItemMerged::Recompute(Get get, Set set) {
  for (IInterface* sub : SubItems()) {
    ComPtr<IKxInterfaceItem> item = QueryAs<IKxInterfaceItem>(sub);
    if (item && !(item.get()->*get)()) {
      (this->*set)(false);
      return;
    }
  }
  (this->*set)(true);
}

void TCustomKxInterfaceItemMerged::UpdateEnabled() {
  if (!CanBeEnabled())
    SetEnabled(false);
  else
    Recompute(&IKxInterfaceItem::GetEnabled, &TCustomKxInterfaceItemMerged::SetEnabled);
}

void TCustomKxInterfaceItemMerged::UpdateVisible() {
  Recompute(&IKxInterfaceItem::GetVisible, &TCustomKxInterfaceItemMerged::SetVisible);
}

bool TKxInterfaceItemMerged::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxInterfaceItemMerger::IID) return Provide<IKxInterfaceItemMerger>(this, obj);
  return TCustomKxInterfaceItemMerged::GetOwnInterface(iid, obj);
}

// ---- TKxInterfaceItemListMerged ----

TKxInterfaceItemListMerged::TKxInterfaceItemListMerged(IInterface* controller)
    : TInterfacedHideObject(controller), FInterfaceItemRefs(new TObjectReferences(true)) {}

TKxInterfaceItemListMerged::~TKxInterfaceItemListMerged() { FInterfaceItemRefs->Free(); }

void TKxInterfaceItemListMerged::Add(IKxInterfaceItemList* list) {
  if (!list) return;
  if (FEmpty) {
    FEmpty = list->GetCount() == 0;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
      ComPtr<IKxInterfaceItem> item = list->GetInterfaceItem(i);
      if (!item) continue;
      TCustomKxInterfaceItemMerged* merged = CreateMergedItemOf(item.get());
      if (!merged) continue;
      ComPtr<IInterface> hold(merged->OwnUnknown());
      FInterfaceItemRefs->Add(merged->OwnUnknown());
      merged->Add(item.get());
    }
    return;
  }
  for (int32_t i = FInterfaceItemRefs->Count() - 1; i >= 0; --i) {
    IInterface* mergedUnknown = FInterfaceItemRefs->Sources(i);
    ComPtr<IKxInterfaceItem> merged = QueryAs<IKxInterfaceItem>(mergedUnknown);
    bool keep = merged && merged->GetGroupable();
    if (keep) {
      ComPtr<IKxInterfaceItem> counterpart = FindInterfaceItem(list, merged->GetItemName());
      ComPtr<IKxInterfaceItemMerger> merger = QueryAs<IKxInterfaceItemMerger>(mergedUnknown);
      keep = counterpart && counterpart->GetGroupable() && merger && merger->Add(counterpart.get());
    }
    if (!keep) FInterfaceItemRefs->Remove(mergedUnknown);
  }
}

ComPtr<IKxInterfaceItem> TKxInterfaceItemListMerged::GetInterfaceItem(int32_t index) {
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  return QueryAs<IKxInterfaceItem>(FInterfaceItemRefs->Sources(index));
}

TCustomKxInterfaceItemMerged* TKxInterfaceItemListMerged::CreateMergedItemOf(IKxInterfaceItem*) {
  throw EAbstractError();
}

bool TKxInterfaceItemListMerged::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxInterfaceItemList::IID) return Provide<IKxInterfaceItemList>(this, obj);
  return TInterfacedHideObject::GetOwnInterface(iid, obj);
}
