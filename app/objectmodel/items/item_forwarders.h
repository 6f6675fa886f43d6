#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Forwarders republish one interface item (property or action) of an inner object in another
// object's item list, under the same name with a prefix. Queries go to the contained item;
// its enabled, visible and changed events are raised again with the forwarder as sender. A
// forwarder keeps its item for life and frees itself when the item goes.

#include "core/objects/hide_object.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/item_interfaces.h"

#include <memory>

class TObjectRef;

class TKxPublishedItemForwarder : public TInterfacedHideObject, public virtual IKxPublishedItem {
 public:
  explicit TKxPublishedItemForwarder(IInterface* controller = nullptr);

  QString GetItemName() override;
  ComPtr<IKxPublishedItem> ContainedPublishedItem() const { return ContainedAs<IKxPublishedItem>(); }
  // Moves every connection to the new item (null leaves none).
  virtual void SetContainedPublishedItem(IInterface* item);
  const QString& ItemNamePrefix() const { return FItemNamePrefix; }
  void SetItemNamePrefix(const QString& value) { FItemNamePrefix = value; }

 protected:
  ~TKxPublishedItemForwarder() override;
  void BeforeDestruction() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  ComPtr<IInterface> Contained() const;
  // Null when nothing is held; raises EOleError for a held object that lacks the interface.
  template <class I>
  ComPtr<I> ContainedAs() const {
    const ComPtr<IInterface> held = Contained();
    if (!held) return nullptr;
    ComPtr<I> intf = QueryAs<I>(held.get());
    if (!intf) RaiseNoInterface();
    return intf;
  }

 private:
  [[noreturn]] static void RaiseNoInterface();
  void ContainedItemHiding();
  TObjectRef* FContainedItemRef;  // not counting: the item belongs to its object
  QString FItemNamePrefix;
};

class TKxInterfaceItemForwarder : public TKxPublishedItemForwarder, public virtual IKxInterfaceItem {
 public:
  explicit TKxInterfaceItemForwarder(IInterface* controller = nullptr);

  ComPtr<IKxInterfaceItem> ContainedInterfaceItem() const { return ContainedAs<IKxInterfaceItem>(); }
  void SetContainedPublishedItem(IInterface* item) override;

  QString GetItemDisplayName() override;
  uint32_t GetGroupID() override;
  TUICategory GetCategory() override;
  bool GetEnabled() override;
  bool GetVisible() override;
  bool GetGroupable() override;
  bool GetAdvanced() override;

 protected:
  ~TKxInterfaceItemForwarder() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  // Raise the contained item's change again; derived forwarders may filter.
  virtual void ItemEnabledChanged(bool newState);
  virtual void ItemVisibleChanged(bool newState);

 private:
  std::unique_ptr<TKxInterfaceItemEventsSinkSingle> FInterfaceItemEventsSink;
  std::unique_ptr<TKxInterfaceItemEventsSrc> FInterfaceItemEventsSrc;
};

class TKxPropertyForwarder : public TKxInterfaceItemForwarder, public virtual IKxProperty {
 public:
  explicit TKxPropertyForwarder(IInterface* controller = nullptr);

  ComPtr<IKxProperty> ContainedProperty() const { return ContainedAs<IKxProperty>(); }
  void SetContainedPublishedItem(IInterface* item) override;

  QVariant GetValue() override;
  void SetValue(const QVariant& value) override;
  PTypeInfo GetKind() override;
  bool IsReadOnly() override;
  // The contained item's attribute list; null when it has none.
  virtual ComPtr<IKxAttributeList> GetAttributeList();

 protected:
  ~TKxPropertyForwarder() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  void ContainedChanged();
  std::unique_ptr<TKxChangedEventSrc> FChangedEventSrc;
  std::unique_ptr<TKxChangedEventSinkSingle> FChangedEventSink;
};

// A query for IKxAction gives the contained action itself; the other item operations are the
// forwarder's.
class TKxActionForwarder : public TKxInterfaceItemForwarder {
 public:
  using TKxInterfaceItemForwarder::TKxInterfaceItemForwarder;
  ComPtr<IKxAction> ContainedAction() const { return ContainedAs<IKxAction>(); }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

// Null (and nothing created) for a null item.
ComPtr<IKxProperty> CreatePropertyForwarder(IKxProperty* property, IInterface* controller, const QString& prefix);
// The forwarder's own item interface, so that the forwarded action can be listed and goes away
// with its action; null for a null action.
ComPtr<IKxInterfaceItem> CreateActionForwarder(IKxAction* action, IInterface* controller, const QString& prefix);
// A property forwarder for a property, else an action forwarder for an action, else null.
ComPtr<IKxInterfaceItem> CreateItemForwarder(IInterface* item, IInterface* controller, const QString& prefix);
