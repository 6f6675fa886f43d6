#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Properties of a multi-selection: a merged property shows the value that all selected objects
// share (empty when they differ) and writes a new value into each of them. Properties are
// editable together only when their attributes are compatible and their ranges overlap;
// otherwise the merged property is disabled and hidden.

#include "objectmodel/items/action_object.h"
#include "objectmodel/items/merged_attributes.h"
#include "objectmodel/items/merged_items.h"

#include <QList>

class TKxPropertyMerged : public TKxInterfaceItemMerged, public virtual IKxProperty {
 public:
  explicit TKxPropertyMerged(IInterface* controller = nullptr);
  ~TKxPropertyMerged() override;

  // Accepts properties of the kind of the first one, by the merged item's rules.
  bool Add(IKxInterfaceItem* item) override;
  QVariant GetValue() override { return FValue; }
  // Writes into every object in turn. A value that an object cannot take (conversion error or
  // invalid value) stops there and reaches the caller; other failures are skipped.
  void SetValue(const QVariant& value) override;
  PTypeInfo GetKind() override { return FKind; }
  bool IsReadOnly() override { return FIsReadOnly; }

  // The merged attributes.
  int32_t GetCount() override { return FAttributeList.Count(); }
  ComPtr<IKxAttribute> GetAttribute(int32_t index) override { return FAttributeList.GetAttribute(index); }

 protected:
  void SubItemHiding(TObjectReferences* sender, IInterface* object) override;
  void SubItemRemoved(TObjectReferences* sender, IInterface* object, int32_t index) override;
  void BeforeDestruction() override;
  bool CanBeEnabled() const override { return !FIncompatible; }
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  bool MergeAttributes(IKxInterfaceItem* item);
  bool RangeIsValid();
  TKxAttributeMerged* AddMergedAttribute(IKxAttribute* attribute, bool& added);
  QVariant CommonValue();
  bool AnyReadOnly();
  void SubPropertyChanged(IInterface* source);

  std::unique_ptr<TKxChangedEventSrc> FChangedEventSrc;
  std::unique_ptr<TKxChangedEventSinkNonOwning> FChangedEventSink;
  TKxAttributeList FAttributeList;
  bool FIsReadOnly = true;
  bool FIncompatible = false;
  QVariant FValue;
  PTypeInfo FKind = nullptr;
};

// Merges actions and properties; other items are left out.
class TKxAllInterfaceItemListMerged : public TKxInterfaceItemListMerged {
 public:
  using TKxInterfaceItemListMerged::TKxInterfaceItemListMerged;

 protected:
  TCustomKxInterfaceItemMerged* CreateMergedItemOf(IKxInterfaceItem* item) override;
};

// The one item list of a selection: a single object's own list, else a merged list of the
// lists of all objects that have one.
ComPtr<IKxInterfaceItemList> MergedInterfaceItemListOf(const QList<ComPtr<IInterface>>& objects);
