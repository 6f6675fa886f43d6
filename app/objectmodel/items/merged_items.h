#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Multi-selection building blocks: a merged item stands for same-named items of several objects
// and follows their enabled and visible states; a merged item list intersects the item lists of
// the selected objects into merged items.

#include "core/objects/object_references.h"
#include "objectmodel/items/interface_item.h"
#include "objectmodel/items/non_owning_sinks.h"

#include <QList>

class TCustomKxInterfaceItemMerged : public TCustomKxInterfaceItem {
 public:
  explicit TCustomKxInterfaceItemMerged(IInterface* controller = nullptr);
  ~TCustomKxInterfaceItemMerged() override;

  // Adds one more object's item: the first one gives name, display name, category, states and
  // Groupable; later ones must have the same name and both sides must be groupable.
  virtual bool Add(IKxInterfaceItem* item);
  void Remove(IKxInterfaceItem* item);
  // Drops every sub-item (the merged item then hides), forgets the name; disabled and visible.
  void Clear();
  int32_t SubItemCount() const { return FSubInterfaceItemRefs->Count(); }
  // The sub-items' identities, in the order they were added.
  QList<IInterface*> SubItems() const;

 protected:
  virtual void SubItemHiding(TObjectReferences* sender, IInterface* object);
  virtual void SubItemRemoved(TObjectReferences* sender, IInterface* object, int32_t index);
  void BeforeDestruction() override;
  // False keeps the merged item disabled whatever its sub-items say.
  virtual bool CanBeEnabled() const { return true; }
  void UpdateEnabled();
  void UpdateVisible();
  QList<ComPtr<IInterface>>& ExecuteList() { return FExecuteList; }

 private:
  template <class Get, class Set>
  void Recompute(Get get, Set set);
  TObjectReferences* FSubInterfaceItemRefs;  // not counting: sub-items belong to their objects
  std::unique_ptr<TKxInterfaceItemEventsSinkNonOwning> FSubInterfaceItemEventsSink;
  QList<ComPtr<IInterface>> FExecuteList;
};

class TKxInterfaceItemMerged : public TCustomKxInterfaceItemMerged, public virtual IKxInterfaceItemMerger {
 public:
  using TCustomKxInterfaceItemMerged::TCustomKxInterfaceItemMerged;
  bool Add(IKxInterfaceItem* item) override { return TCustomKxInterfaceItemMerged::Add(item); }
  void Remove(IKxInterfaceItem* item) override { TCustomKxInterfaceItemMerged::Remove(item); }
  void Clear() override { TCustomKxInterfaceItemMerged::Clear(); }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

class TKxInterfaceItemListMerged : public TInterfacedHideObject, public virtual IKxInterfaceItemList {
 public:
  explicit TKxInterfaceItemListMerged(IInterface* controller = nullptr);
  ~TKxInterfaceItemListMerged() override;

  // The first contributing list makes a merged item per mergeable item; every further list keeps
  // only the merged items that it has too and that accept its item.
  void Add(IKxInterfaceItemList* list);
  int32_t GetCount() override { return FInterfaceItemRefs->Count(); }
  ComPtr<IKxInterfaceItem> GetInterfaceItem(int32_t index) override;

 protected:
  // A new, unreferenced merged item for the item, or null when it cannot be merged.
  virtual TCustomKxInterfaceItemMerged* CreateMergedItemOf(IKxInterfaceItem* item);
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  TObjectReferences* FInterfaceItemRefs;  // counting: the list keeps its merged items
  bool FEmpty = true;
};
