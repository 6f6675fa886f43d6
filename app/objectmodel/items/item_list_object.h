#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The registry of an object's interface items: registers properties and actions by name, routes
// change reports by item name with nested holding, and enables, shows and marks its items.

#include "core/objects/object_references.h"
#include "objectmodel/items/interface_item_list.h"
#include "objectmodel/items/property_object.h"

#include <QStringList>

#include <functional>
#include <vector>

class TKxInterfaceItemListObject : public TInterfacedHideObject, public virtual IKxInterfaceItemList {
 public:
  using TNotifyInterfaceItemObject =
      std::function<void(TKxInterfaceItemListObject* sender, TKxInterfaceItemObject* item)>;

  explicit TKxInterfaceItemListObject(IInterface* controller);
  ~TKxInterfaceItemListObject() override;

  // A property item when the target publishes a property named by the last name element,
  // otherwise an action item; null when the name is registered already. Construction errors
  // (no target, nothing published of that name) propagate and nothing is added.
  TKxInterfaceItemObject* RegisterInterfaceItem(TPublishedObject* targetObject, const QString& itemName,
                                                const QString& itemDisplayName, TUICategory category);
  // The display name comes from the text table.
  TKxInterfaceItemObject* RegisterInterfaceItem(TPublishedObject* targetObject, const QString& itemName,
                                                uint32_t itemNameId, TUICategory category);
  void UnRegisterInterfaceItem(const QString& itemName);

  // Unregistered names are skipped.
  void SetEnabled(const QString& itemName, bool enabled);
  void SetEnabled(const QStringList& itemNames, bool enabled);
  void SetVisible(const QString& itemName, bool visible);
  void SetVisible(const QStringList& itemNames, bool visible);
  void SetAdvanced(const QString& itemName, bool advanced);
  void SetAdvanced(const QStringList& itemNames, bool advanced);
  void SetGroupable(const QString& itemName, bool groupable);
  void SetItemDisplayName(const QString& itemName, const QString& itemDisplayName);

  // While held, reported names are collected; the release that brings the count to 0 gives
  // each changed property one changed event, in registration order.
  void HoldChanges();
  void ReleaseChanges();
  void Changed(const QString& itemName);
  // Not affected by holding.
  void AttributeChanged(const QString& itemName, const QString& attributeName);

  // Removes and destroys the own items; the hold state stays.
  virtual void Clear();

  ComPtr<IKxInterfaceItem> InterfaceItemOf(const QString& itemName);
  TKxInterfaceItemObject* InterfaceItemObjectOf(const QString& itemName) const;
  // The items of the given names that exist, in the order of the names.
  // Interface of this area; no caller in the program yet.
  ComPtr<IKxInterfaceItemList> InterfaceItemsOf(const QStringList& itemNames);

  int32_t Count() { return GetCount(); }
  int32_t GetCount() override { return int32_t(FInterfaceItems.size()); }
  ComPtr<IKxInterfaceItem> GetInterfaceItem(int32_t index) override;
  virtual TKxInterfaceItemObject* GetInterfaceItemObject(int32_t index) const;

  void HideNotify() override;

  TNotifyInterfaceItemObject OnNewItem;

 protected:
  // The item factory; adjusts the category so that categories of 0 or more stay unique.
  virtual TKxInterfaceItemObject* CreateInterfaceItem(TPublishedObject* targetObject, const QString& itemName,
                                                      const QString& itemDisplayName, TUICategory category);
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  int32_t IndexOfName(const QString& itemName) const;

 private:
  TKxPropertyObject* PropertyOf(const QString& itemName) const;
  template <class F>
  void ForEachProperty(F&& f);
  TUICategory UniqueCategory(TUICategory category) const;

  std::vector<TKxInterfaceItemObject*> FInterfaceItems;  // owned
  int32_t FHoldCount = 0;
  QStringList FHeldChanges;
};

// References to items owned elsewhere; an item hiding leaves by itself.
class TKxInterfaceItemContainer : public TInterfacedHideObject, public virtual IKxInterfaceItemList {
 public:
  explicit TKxInterfaceItemContainer(IInterface* controller);
  ~TKxInterfaceItemContainer() override;

  // Adding a contained item again raises its count instead of listing it twice.
  void Add(IKxInterfaceItem* item);
  // Drops one count; with OwnsItems the item is also hidden.
  void Remove(IKxInterfaceItem* item);
  void Clear();

  int32_t Count() const { return FInterfaceItemRefs->Count(); }
  int32_t GetCount() override { return Count(); }
  ComPtr<IKxInterfaceItem> GetInterfaceItem(int32_t index) override;
  bool KeepAlive() const { return FInterfaceItemRefs->KeepAlive(); }
  bool OwnsItems() const { return FOwnsItems; }
  void SetOwnsItems(bool ownsItems) { FOwnsItems = ownsItems; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  TObjectReferences* FInterfaceItemRefs;
  bool FOwnsItems = false;
};

// A registry that also lists items of other objects behind its own. Forwarded items take part
// in nothing else: registration, reports, lookups and enabling see own items only.
class TKxInterfaceItemListObjectForward : public TKxInterfaceItemListObject {
 public:
  explicit TKxInterfaceItemListObjectForward(IInterface* controller);
  ~TKxInterfaceItemListObjectForward() override;

  // Interface of this area; no caller in the program yet.
  void RegisterForwardInterfaceItems(IKxInterfaceItemList* items);
  void RegisterForwardInterfaceItem(IKxInterfaceItem* item);
  // Interface of this area; no caller in the program yet.
  void UnRegisterForwardInterfaceItems(IKxInterfaceItemList* items);
  void UnRegisterForwardInterfaceItem(IKxInterfaceItem* item);

  int32_t GetCount() override;
  ComPtr<IKxInterfaceItem> GetInterfaceItem(int32_t index) override;
  void Clear() override;
  void HideNotify() override;

 private:
  TKxInterfaceItemContainer* FForwardedInterfaceItems;
};
