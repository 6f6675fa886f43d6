#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Attributes: named metadata of an item (limits, unit, scaling, presets, control hints). Constant
// attributes are fixed by their item; changeable ones announce changes, with hold brackets;
// object attributes read a companion published property of the target at every access.

#include "objectmodel/items/item_events.h"
#include "objectmodel/items/published_class.h"
#include "objectmodel/items/published_item.h"

#include <QList>

#include <memory>
#include <vector>

class TKxCustomAttribute : public TCustomKxPublishedItem, public virtual IKxAttribute {
 public:
  explicit TKxCustomAttribute(IInterface* controller) : TCustomKxPublishedItem(controller) {}

  QVariant GetValue() override = 0;
  PTypeInfo GetKind() override = 0;
  // Raises "Readonly" for a read-only attribute; descendants store after calling it.
  void SetValue(const QVariant& value) override;
  bool IsReadOnly() override { return true; }
  void HoldChanges() override {}
  void ReleaseChanges() override {}

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

// An attribute with a stored value and kind; setting stores without an event.
class TKxAttribute : public TKxCustomAttribute {
 public:
  TKxAttribute(IInterface* controller, const QString& itemName, QVariant value, PTypeInfo kind);
  QVariant GetValue() override { return FValue; }
  PTypeInfo GetKind() override { return FKind; }
  void SetValue(const QVariant& value) override;
  bool IsReadOnly() override { return false; }
  // The owning item overwrites a constant in place when it replaces an attribute; no event.
  void ReplaceValue(const QVariant& value) { FValue = value; }

 private:
  QVariant FValue;
  PTypeInfo FKind;
};

class TKxConstantAttribute : public TKxAttribute {
 public:
  TKxConstantAttribute(const QString& itemName, QVariant value, PTypeInfo kind, IInterface* controller)
      : TKxAttribute(controller, itemName, std::move(value), kind) {}
  bool IsReadOnly() override { return true; }
};

// The typed constants; arrays are 0-based variant arrays and their kind is the element kind.
#define KX_CONSTANT_ATTRIBUTE(Class, ValueType)                                               \
  class Class : public TKxConstantAttribute {                                                 \
   public:                                                                                    \
    Class(const QString& itemName, const ValueType& value, IInterface* controller = nullptr); \
  };
KX_CONSTANT_ATTRIBUTE(TKxConstantAttributeBool, bool)
KX_CONSTANT_ATTRIBUTE(TKxConstantAttributeInt, int64_t)
KX_CONSTANT_ATTRIBUTE(TKxConstantAttributeFloat, double)
KX_CONSTANT_ATTRIBUTE(TKxConstantAttributeVariant, QVariant)
KX_CONSTANT_ATTRIBUTE(TKxConstantAttributeWideString, QString)
KX_CONSTANT_ATTRIBUTE(TKxConstantAttributeInterface, ComPtr<IInterface>)
KX_CONSTANT_ATTRIBUTE(TKxConstantAttributeBoolArray, QList<bool>)
KX_CONSTANT_ATTRIBUTE(TKxConstantAttributeIntArray, QList<int32_t>)
KX_CONSTANT_ATTRIBUTE(TKxConstantAttributeInt64Array, QList<int64_t>)
KX_CONSTANT_ATTRIBUTE(TKxConstantAttributeCardinalArray, QList<uint32_t>)
KX_CONSTANT_ATTRIBUTE(TKxConstantAttributeDoubleArray, QList<double>)
KX_CONSTANT_ATTRIBUTE(TKxConstantAttributeVariantArray, QVariantList)
KX_CONSTANT_ATTRIBUTE(TKxConstantAttributeWideStringArray, QStringList)
// A unit of measure in its internal English form.
KX_CONSTANT_ATTRIBUTE(TKxConstantAttributeKxUnit, QString)
#undef KX_CONSTANT_ATTRIBUTE

// Changes are announced by Changed; inside HoldChanges brackets they are collected into one
// event at the outermost ReleaseChanges.
class TKxChangeableCustomAttribute : public TKxCustomAttribute {
 public:
  explicit TKxChangeableCustomAttribute(IInterface* controller);
  ~TKxChangeableCustomAttribute() override;

  void HoldChanges() override;
  void ReleaseChanges() override;
  void Changed();

 protected:
  // Fires at once, whatever the hold state (merged attributes report their sources' changes so).
  void FireChanged();

 private:
  int32_t FHoldCount = 0;
  bool FHeldChanges = false;
  std::unique_ptr<TKxChangedEventSrc> FChangedEventSrc;
};

// A writable attribute; every SetValue announces a change, also of an equal value.
class TKxChangeableAttribute : public TKxChangeableCustomAttribute {
 public:
  TKxChangeableAttribute(IInterface* controller, const QString& itemName, QVariant value, PTypeInfo kind);
  QVariant GetValue() override { return FValue; }
  PTypeInfo GetKind() override { return FKind; }
  void SetValue(const QVariant& value) override;
  bool IsReadOnly() override { return false; }

 private:
  QVariant FValue;
  PTypeInfo FKind;
};

// A free variant attribute that counts its own references (control-state values).
class TKxAttributeVariant : public TKxChangeableAttribute {
 public:
  explicit TKxAttributeVariant(const QString& itemName);
};

// Reads the published property of its name from the target at every access; read only. Raises
// when the target is missing or does not publish the property.
class TKxAttributeObject : public TKxChangeableCustomAttribute {
 public:
  TKxAttributeObject(TPublishedObject* targetObject, const QString& itemName, IInterface* controller);
  QVariant GetValue() override;
  PTypeInfo GetKind() override;

 private:
  TPublishedObject* FTargetObject;  // not counted: the target owns the item that owns us
};

// The attributes of one item, in the order of adding; owns and frees them.
class TKxAttributeList {
 public:
  TKxAttributeList() = default;
  ~TKxAttributeList();
  TKxAttributeList(const TKxAttributeList&) = delete;
  TKxAttributeList& operator=(const TKxAttributeList&) = delete;

  // Appends without a duplicate check.
  void Add(TKxCustomAttribute* attribute);
  int32_t IndexOf(const QString& itemName) const;  // exact name
  TKxCustomAttribute* AttributeObjectOf(const QString& itemName) const;
  ComPtr<IKxAttribute> GetAttribute(int32_t index) const;
  TKxCustomAttribute* GetAttributeObject(int32_t index) const;
  int32_t Count() const { return int32_t(FAttributes.size()); }

 private:
  std::vector<TKxCustomAttribute*> FAttributes;
};

// A snapshot of another list's attributes, holding references.
class TKxAttributeReferenceList : public TInterfacedObject, public virtual IKxAttributeList {
 public:
  // Interface of this area; no caller in the program yet.
  static TKxAttributeReferenceList* CreateAsClone(IKxAttributeList* source);
  int32_t GetCount() override { return int32_t(FItems.size()); }
  ComPtr<IKxAttribute> GetAttribute(int32_t index) override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  QList<ComPtr<IInterface>> FItems;
};

// A list of attributes that callers may extend; items keep their control state in one.
class TKxAttributeListWritable : public TKxAttributeReferenceList, public virtual IKxAttributeListWritable {
 public:
  void Add(IKxAttribute* attribute) override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};
