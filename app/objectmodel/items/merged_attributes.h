#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Attributes of a multi-selection: a merged attribute stands for the same-named attributes of
// several objects and shows the value that holds for all of them (the tightest limits, the
// common allowed values, a value they share); a merged writable list keeps one merged
// attribute per name over the writable lists of several objects.

#include "core/objects/object_references.h"
#include "objectmodel/items/attributes.h"
#include "objectmodel/items/non_owning_sinks.h"

#include <QList>

class TCustomKxAttributeMerged : public TKxChangeableCustomAttribute, public virtual IKxAttributeMerged {
 public:
  explicit TCustomKxAttributeMerged(IInterface* controller = nullptr);
  ~TCustomKxAttributeMerged() override;

  // The first attribute gives name, kind and value; later ones need the same name and kind.
  bool Add(IKxAttribute* attribute) override;
  void Remove(IKxAttribute* attribute) override;
  void Clear() override;

  // Computed on demand after every change of the sub-attributes.
  QVariant GetValue() override;
  PTypeInfo GetKind() override { return FKind; }
  // Writes into every writable sub-attribute; raises "Readonly" while read only.
  void SetValue(const QVariant& value) override;
  bool IsReadOnly() override { return FIsReadOnly; }
  void SetReadOnly(bool readOnly) { FIsReadOnly = readOnly; }
  int32_t SubAttributeCount() const { return FSubAttributeRefs->Count(); }

 protected:
  virtual QVariant ComputeValue();
  virtual void SubAttributeRemoved(IInterface* attribute);
  void BeforeDestruction() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  QList<QVariant> SubValues() const;
  void StoreValue(const QVariant& value);
  TObjectReferences* FSubAttributeRefs;
  std::unique_ptr<TKxChangedEventSinkNonOwning> FChangedEventSink;
  bool FIsValueValid = false;
  QVariant FValue;
  PTypeInfo FKind = nullptr;
  bool FIsReadOnly = true;
};

class TKxAttributeMerged : public TCustomKxAttributeMerged {
 public:
  using TCustomKxAttributeMerged::TCustomKxAttributeMerged;
};

class TKxAttributeListWritableMerged : public TKxAttributeListWritable {
 public:
  // Merges the attribute into every sub-list, then writes its value through the merged one.
  void Add(IKxAttribute* attribute) override;
  // After adding, every sub-list holds an attribute for every merged name.
  void AddList(IKxAttributeListWritable* list);
  // Merged attributes keep the sub-attributes they have.
  // Interface of this area; no caller in the program yet.
  void RemoveList(IKxAttributeListWritable* list);

 private:
  void AddMergedAttribute(IKxAttribute* attribute);
  QList<ComPtr<IKxAttributeListWritable>> FSubAttributeListWritableRefs;
};
