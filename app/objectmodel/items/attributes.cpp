#include "objectmodel/items/attributes.h"

#include "core/routines/variant_array.h"
#include "objectmodel/items/item_exceptions.h"

namespace {

template <class List>
QVariant ArrayOf(const List& values, QMetaType elementType) {
  QVariantList list;
  list.reserve(values.size());
  for (const auto& v : values) list.append(QVariant::fromValue(v));
  return VarArrayOfType(list, elementType);
}

}  // namespace

// ---- TKxCustomAttribute ----

void TKxCustomAttribute::SetValue(const QVariant&) {
  if (IsReadOnly()) throw Exception(QStringLiteral("Readonly"));
}

bool TKxCustomAttribute::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxAttribute::IID) return Provide<IKxAttribute>(this, obj);
  return TCustomKxPublishedItem::GetOwnInterface(iid, obj);
}

TKxAttribute::TKxAttribute(IInterface* controller, const QString& itemName, QVariant value, PTypeInfo kind)
    : TKxCustomAttribute(controller), FValue(std::move(value)), FKind(kind) {
  SetItemName(itemName);
}

void TKxAttribute::SetValue(const QVariant& value) {
  TKxCustomAttribute::SetValue(value);
  FValue = value;
}

// ---- typed constants ----

#define KX_CONSTANT_ATTRIBUTE_IMPL(Class, ValueType, toVariant, kind)                   \
  Class::Class(const QString& itemName, const ValueType& value, IInterface* controller) \
      : TKxConstantAttribute(itemName, toVariant, kind, controller) {}

KX_CONSTANT_ATTRIBUTE_IMPL(TKxConstantAttributeBool, bool, QVariant(value), TypeInfoBoolean())
KX_CONSTANT_ATTRIBUTE_IMPL(TKxConstantAttributeInt, int64_t, QVariant(qlonglong(value)), TypeInfoInt64())
KX_CONSTANT_ATTRIBUTE_IMPL(TKxConstantAttributeFloat, double, QVariant(value), TypeInfoDouble())
KX_CONSTANT_ATTRIBUTE_IMPL(TKxConstantAttributeVariant, QVariant, value, TypeInfoVariant())
KX_CONSTANT_ATTRIBUTE_IMPL(TKxConstantAttributeWideString, QString, QVariant(value), TypeInfoUnicodeString())
KX_CONSTANT_ATTRIBUTE_IMPL(TKxConstantAttributeInterface, ComPtr<IInterface>, VarFromUnknown(value.get()),
                           TypeInfoInterface())
KX_CONSTANT_ATTRIBUTE_IMPL(TKxConstantAttributeBoolArray, QList<bool>, ArrayOf(value, QMetaType::fromType<bool>()),
                           TypeInfoBoolean())
KX_CONSTANT_ATTRIBUTE_IMPL(TKxConstantAttributeIntArray, QList<int32_t>, ArrayOf(value, QMetaType::fromType<int32_t>()),
                           TypeInfoInteger())
KX_CONSTANT_ATTRIBUTE_IMPL(TKxConstantAttributeInt64Array, QList<int64_t>,
                           ArrayOf(value, QMetaType::fromType<qlonglong>()), TypeInfoInt64())
KX_CONSTANT_ATTRIBUTE_IMPL(TKxConstantAttributeCardinalArray, QList<uint32_t>,
                           ArrayOf(value, QMetaType::fromType<uint32_t>()), TypeInfoCardinal())
KX_CONSTANT_ATTRIBUTE_IMPL(TKxConstantAttributeDoubleArray, QList<double>,
                           ArrayOf(value, QMetaType::fromType<double>()), TypeInfoDouble())
KX_CONSTANT_ATTRIBUTE_IMPL(TKxConstantAttributeVariantArray, QVariantList, VarArrayOf(value), TypeInfoVariant())
KX_CONSTANT_ATTRIBUTE_IMPL(TKxConstantAttributeWideStringArray, QStringList,
                           ArrayOf(value, QMetaType::fromType<QString>()), TypeInfoUnicodeString())
KX_CONSTANT_ATTRIBUTE_IMPL(TKxConstantAttributeKxUnit, QString, QVariant(value), TypeInfoUnicodeString())

#undef KX_CONSTANT_ATTRIBUTE_IMPL

// ---- changeable attributes ----

TKxChangeableCustomAttribute::TKxChangeableCustomAttribute(IInterface* controller)
    : TKxCustomAttribute(controller),
      FChangedEventSrc(std::make_unique<TKxChangedEventSrc>(OwnUnknown(), ConnectionPoints())) {}

TKxChangeableCustomAttribute::~TKxChangeableCustomAttribute() { FChangedEventSrc.reset(); }

void TKxChangeableCustomAttribute::HoldChanges() {
  TKxCustomAttribute::HoldChanges();
  ++FHoldCount;
}

void TKxChangeableCustomAttribute::ReleaseChanges() {
  TKxCustomAttribute::ReleaseChanges();
  if (FHoldCount-- == 1 && FHeldChanges) {
    FHeldChanges = false;
    FChangedEventSrc->DoChanged();
  }
}

void TKxChangeableCustomAttribute::Changed() {
  if (FHoldCount > 0)
    FHeldChanges = true;
  else
    FChangedEventSrc->DoChanged();
}

void TKxChangeableCustomAttribute::FireChanged() { FChangedEventSrc->DoChanged(); }

TKxChangeableAttribute::TKxChangeableAttribute(IInterface* controller, const QString& itemName, QVariant value,
                                               PTypeInfo kind)
    : TKxChangeableCustomAttribute(controller), FValue(std::move(value)), FKind(kind) {
  SetItemName(itemName);
}

void TKxChangeableAttribute::SetValue(const QVariant& value) {
  TKxChangeableCustomAttribute::SetValue(value);
  FValue = value;
  Changed();
}

TKxAttributeVariant::TKxAttributeVariant(const QString& itemName)
    : TKxChangeableAttribute(nullptr, itemName, QVariant(), TypeInfoVariant()) {}

TKxAttributeObject::TKxAttributeObject(TPublishedObject* targetObject, const QString& itemName, IInterface* controller)
    : TKxChangeableCustomAttribute(controller), FTargetObject(targetObject) {
  SetItemName(itemName);
  if (!targetObject) throw Exception(QStringLiteral("TKxAttributeObject: TargetObject must be set."));
  if (!HasPublishedProperty(targetObject, itemName))
    throw Exception(QStringLiteral("TKxAttributeObject: Property %1 not found in target object %2.")
                        .arg(itemName, PublishedClassName(targetObject)));
}

QVariant TKxAttributeObject::GetValue() { return GetPublishedPropertyValue(FTargetObject, ItemName()); }

PTypeInfo TKxAttributeObject::GetKind() { return FindPublishedProperty(FTargetObject, ItemName())->Kind; }

// ---- lists ----

TKxAttributeList::~TKxAttributeList() {
  for (TKxCustomAttribute* a : FAttributes)
    if (a) a->Free();
}

void TKxAttributeList::Add(TKxCustomAttribute* attribute) { FAttributes.push_back(attribute); }

int32_t TKxAttributeList::IndexOf(const QString& itemName) const {
  for (size_t i = 0; i < FAttributes.size(); ++i)
    if (FAttributes[i] && FAttributes[i]->ItemName() == itemName) return int32_t(i);
  return -1;
}

TKxCustomAttribute* TKxAttributeList::AttributeObjectOf(const QString& itemName) const {
  const int32_t i = IndexOf(itemName);
  return i < 0 ? nullptr : FAttributes[size_t(i)];
}

TKxCustomAttribute* TKxAttributeList::GetAttributeObject(int32_t index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FAttributes[size_t(index)];
}

ComPtr<IKxAttribute> TKxAttributeList::GetAttribute(int32_t index) const {
  TKxCustomAttribute* a = GetAttributeObject(index);
  return a ? ComPtr<IKxAttribute>(static_cast<IKxAttribute*>(a)) : nullptr;
}

TKxAttributeReferenceList* TKxAttributeReferenceList::CreateAsClone(IKxAttributeList* source) {
  auto* list = NewObject<TKxAttributeReferenceList>();
  if (source)
    for (int32_t i = 0; i < source->GetCount(); ++i) list->FItems.append(ComPtr<IInterface>(source->GetAttribute(i)));
  return list;
}

ComPtr<IKxAttribute> TKxAttributeReferenceList::GetAttribute(int32_t index) {
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  return QueryAs<IKxAttribute>(FItems[index].get());
}

bool TKxAttributeReferenceList::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxAttributeList::IID) {
    *obj = static_cast<IKxAttributeList*>(this);
    _AddRef();
    return true;
  }
  return TInterfacedObject::GetOwnInterface(iid, obj);
}

void TKxAttributeListWritable::Add(IKxAttribute* attribute) { FItems.append(ComPtr<IInterface>(attribute)); }

bool TKxAttributeListWritable::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxAttributeListWritable::IID) {
    *obj = static_cast<IKxAttributeListWritable*>(this);
    _AddRef();
    return true;
  }
  return TKxAttributeReferenceList::GetOwnInterface(iid, obj);
}
