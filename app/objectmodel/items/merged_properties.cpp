#include "objectmodel/items/merged_properties.h"

#include "core/routines/variant_array.h"
#include "core/routines/variant_routines.h"
#include "objectmodel/items/attribute_routines.h"
#include "objectmodel/items/item_exceptions.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_scaling.h"

TKxPropertyMerged::TKxPropertyMerged(IInterface* controller)
    : TKxInterfaceItemMerged(controller),
      FChangedEventSrc(std::make_unique<TKxChangedEventSrc>(OwnUnknown(), ConnectionPoints())),
      FChangedEventSink(std::make_unique<TKxChangedEventSinkNonOwning>()) {
  FChangedEventSink->OnChangedHandler = [this](TKxChangedEventSinkMulti*, IInterface* o) { SubPropertyChanged(o); };
}

TKxPropertyMerged::~TKxPropertyMerged() {
  FChangedEventSink.reset();
  FChangedEventSrc.reset();
}

void TKxPropertyMerged::BeforeDestruction() {
  FChangedEventSink->OnChangedHandler = nullptr;
  TKxInterfaceItemMerged::BeforeDestruction();
}

bool TKxPropertyMerged::Add(IKxInterfaceItem* item) {
  ComPtr<IKxProperty> property = QueryAs<IKxProperty>(item);
  if (!property) return false;
  for (IInterface* sub : SubItems())
    if (SameObject(sub, item)) return true;
  const bool first = SubItemCount() == 0;
  if (!first && property->GetKind() != FKind) return false;
  if (!TKxInterfaceItemMerged::Add(item)) return false;
  if (first) FKind = property->GetKind();
  if (!MergeAttributes(item) || !RangeIsValid()) FIncompatible = true;
  // Once incompatible, later objects must not make the merged property usable again.
  if (FIncompatible) {
    SetEnabled(false);
    SetVisible(false);
  }
  FChangedEventSink->TryConnect(property.get());
  if (SubItemCount() == 1) {
    FValue = property->GetValue();
    FIsReadOnly = property->IsReadOnly();
    return true;
  }
  const QVariant value = property->GetValue();
  if (!VarIsInterface(value) && !VarIsInterface(FValue) && !VarEquals(value, FValue)) {
    const bool hadValue = !VarIsEmpty(FValue);
    FValue = QVariant();
    FIsReadOnly = FIsReadOnly && property->IsReadOnly();
    if (hadValue) FChangedEventSrc->DoChanged();
  }
  return true;
}

TKxAttributeMerged* TKxPropertyMerged::AddMergedAttribute(IKxAttribute* attribute, bool& added) {
  auto* merged = NewObject<TKxAttributeMerged>(OwnUnknown());
  FAttributeList.Add(merged);
  added = merged->Add(attribute);
  return merged;
}

bool TKxPropertyMerged::MergeAttributes(IKxInterfaceItem* item) {
  ComPtr<IKxAttributeList> list = QueryAs<IKxAttributeList>(item);
  bool compatible = true;
  bool added = false;
  if (!list) {
    for (int32_t i = 0; i < FAttributeList.Count(); ++i) {
      ComPtr<IKxAttribute> m = FAttributeList.GetAttribute(i);
      const QString name = m->GetItemName();
      if (!AttributeHasTypeDefault(m->GetKind(), name) && !IsPerObjectAttribute(name)) compatible = false;
    }
    return compatible;
  }
  if (SubItemCount() == 1) {
    for (int32_t i = 0; i < list->GetCount(); ++i) {
      AddMergedAttribute(list->GetAttribute(i).get(), added);
      compatible = compatible && added;
    }
    return compatible;
  }
  QList<bool> marked(list->GetCount(), false);
  const int32_t mergedCount = FAttributeList.Count();
  for (int32_t i = 0; i < mergedCount; ++i) {
    auto* m = static_cast<TKxAttributeMerged*>(FAttributeList.GetAttributeObject(i));
    const QString name = m->ItemName();
    const int32_t found = IndexOfAttribute(list.get(), name);
    if (found < 0) {
      compatible = compatible && AttributeHasTypeDefault(m->GetKind(), name);
      continue;
    }
    marked[found] = true;
    if (!m->Add(list->GetAttribute(found).get()))
      compatible = false;
    else if (VarIsEmpty(m->GetValue()))
      compatible = compatible && IsPerObjectAttribute(name);
  }
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    if (marked[i]) continue;
    ComPtr<IKxAttribute> x = list->GetAttribute(i);
    const QString name = x->GetItemName();
    if (AttributeHasTypeDefault(x->GetKind(), name)) {
      AddMergedAttribute(x.get(), added);
      compatible = compatible && added;
    } else {
      compatible = compatible && IsPerObjectAttribute(name);
    }
  }
  return compatible;
}

bool TKxPropertyMerged::RangeIsValid() {
  if (SubItemCount() <= 1 || !IsNumberType(FKind)) return true;
  IKxProperty* self = this;
  const auto ordered = [](const QVariant& low, const QVariant& high) {
    return AttributeValueToDouble(low) <= AttributeValueToDouble(high);
  };
  return ordered(PropertyMin(self), PropertyMax(self)) && ordered(PropertyNativeMin(self), PropertyNativeMax(self));
}

QVariant TKxPropertyMerged::CommonValue() {
  QVariant common;
  bool first = true;
  for (IInterface* sub : SubItems()) {
    ComPtr<IKxProperty> p = QueryAs<IKxProperty>(sub);
    if (!p) continue;
    const QVariant v = p->GetValue();
    if (first) {
      common = v;
      first = false;
    } else if (!VarEquals(v, common)) {
      return {};
    }
  }
  return common;
}

bool TKxPropertyMerged::AnyReadOnly() {
  for (IInterface* sub : SubItems())
    if (ComPtr<IKxProperty> p = QueryAs<IKxProperty>(sub); p && p->IsReadOnly()) return true;
  return false;
}

void TKxPropertyMerged::SubPropertyChanged(IInterface* source) {
  if (VarIsEmpty(FValue)) {
    FValue = CommonValue();
    if (!VarIsEmpty(FValue)) FChangedEventSrc->DoChanged();
    return;
  }
  ComPtr<IKxProperty> changed = QueryAs<IKxProperty>(source);
  if (changed && !VarEquals(changed->GetValue(), FValue)) {
    FValue = CommonValue();
    FChangedEventSrc->DoChanged();
  }
}

void TKxPropertyMerged::SubItemHiding(TObjectReferences* sender, IInterface* object) {
  FChangedEventSink->Disconnect(object);
  TKxInterfaceItemMerged::SubItemHiding(sender, object);
}

void TKxPropertyMerged::SubItemRemoved(TObjectReferences* sender, IInterface* object, int32_t index) {
  // A sub-property removed without hiding is still connected.
  if (FChangedEventSink->IndexOf(object) >= 0) FChangedEventSink->Disconnect(object);
  if (SubItemCount() > 0 && VarIsEmpty(FValue)) {
    FValue = CommonValue();
    FIsReadOnly = AnyReadOnly();
    if (!VarIsEmpty(FValue)) FChangedEventSrc->DoChanged();
  }
  TKxInterfaceItemMerged::SubItemRemoved(sender, object, index);
}

void TKxPropertyMerged::SetValue(const QVariant& value) {
  ComPtr<IInterface> self(OwnUnknown());  // a listener may drop the last outside reference
  for (IInterface* sub : SubItems()) ExecuteList().append(ComPtr<IInterface>(sub));
  FValue = value;
  while (!ExecuteList().isEmpty()) {
    ComPtr<IInterface> next = ExecuteList().takeFirst();
    try {
      if (ComPtr<IKxProperty> property = QueryAs<IKxProperty>(next.get())) property->SetValue(value);
    } catch (const EConvertError&) {
      ExecuteList().clear();
      throw;
    } catch (const EKXUIPropertyInvalidValue&) {
      ExecuteList().clear();
      throw;
    } catch (...) {
      // One object's failing setter must not keep the others from their new value.
    }
  }
}

bool TKxPropertyMerged::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxProperty::IID) return Provide<IKxProperty>(this, obj);
  return TKxInterfaceItemMerged::GetOwnInterface(iid, obj);
}

TCustomKxInterfaceItemMerged* TKxAllInterfaceItemListMerged::CreateMergedItemOf(IKxInterfaceItem* item) {
  if (QueryAs<IKxAction>(item)) return NewObject<TKxActionMerged>();
  if (QueryAs<IKxProperty>(item)) return NewObject<TKxPropertyMerged>();
  return nullptr;
}

ComPtr<IKxInterfaceItemList> MergedInterfaceItemListOf(const QList<ComPtr<IInterface>>& objects) {
  if (objects.size() == 1)
    if (ComPtr<IKxInterfaceItemList> own = QueryAs<IKxInterfaceItemList>(objects.first().get())) return own;
  ComPtr<TKxAllInterfaceItemListMerged> merged(NewObject<TKxAllInterfaceItemListMerged>());
  for (const ComPtr<IInterface>& object : objects)
    if (ComPtr<IKxInterfaceItemList> list = QueryAs<IKxInterfaceItemList>(object.get())) merged->Add(list.get());
  return ComPtr<IKxInterfaceItemList>(merged.get());
}
