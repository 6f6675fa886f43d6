/*
 * Shows the attributes of several objects as one. A merged attribute collects sub-attributes of
 * equal name and kind and caches one value for them; adding another, losing one or a change event
 * from one marks the cache stale, and the next GetValue combines the values anew by a rule chosen
 * from the name. Writing runs the other way, into the sub-attributes that are not read only. The
 * merged list builds such attributes over its lists and creates those that a list lacks.
 */
#include "objectmodel/items/merged_attributes.h"

#include "core/routines/variant_array.h"
#include "core/routines/variant_routines.h"
#include "objectmodel/items/attribute_routines.h"
#include "objectmodel/items/property_attributes.h"

namespace {

// Orders two numbers; texts and other values are not ordered.
bool Less(const QVariant& a, const QVariant& b) {
  if (!VarIsNumeric(a) || !VarIsNumeric(b)) return false;
  // Whole numbers compare as 64-bit integers because a double rounds above 2^53. Unsigned 64-bit
  // values go the double way, as their upper half does not fit a signed one.
  if (VarIsOrdinal(a) && VarIsOrdinal(b) && a.typeId() != QMetaType::ULongLong && b.typeId() != QMetaType::ULongLong)
    return a.toLongLong() < b.toLongLong();
  return a.toDouble() < b.toDouble();
}

// The limit that holds for every object: the largest of the minimums (or the smallest of the
// maximums). Objects without a value do not limit.
QVariant Tightest(const QList<QVariant>& values, bool largest) {
  QVariant result;
  for (const QVariant& v : values) {
    if (VarIsEmpty(v)) continue;
    // The first value present is taken without a comparison. Minimums 0, empty and 5 give 5;
    // maximums 100 and 80 give 80.
    if (VarIsEmpty(result) || (largest ? Less(result, v) : Less(v, result))) result = v;
  }
  return result;
}

QVariant AllOrEmpty(const QList<QVariant>& values) {
  for (const QVariant& v : values)
    if (!VarEquals(v, values.first())) return {};
  return values.first();
}

}  // namespace

TCustomKxAttributeMerged::TCustomKxAttributeMerged(IInterface* controller)
    : TKxChangeableCustomAttribute(controller),
      FSubAttributeRefs(new TObjectReferences(false)),
      FChangedEventSink(std::make_unique<TKxChangedEventSinkNonOwning>()) {
  FSubAttributeRefs->OnObjectRemoved = [this](TObjectReferences*, IInterface* o, int32_t) { SubAttributeRemoved(o); };
  FChangedEventSink->OnChangedHandler = [this](TKxChangedEventSinkMulti*, IInterface*) {
    FIsValueValid = false;
    FireChanged();
  };
}

TCustomKxAttributeMerged::~TCustomKxAttributeMerged() {
  FChangedEventSink.reset();
  FSubAttributeRefs->Free();
}

void TCustomKxAttributeMerged::BeforeDestruction() {
  // The handlers capture this; cleared here, they cannot run SubAttributeRemoved or FireChanged on
  // an object that is being torn down.
  FSubAttributeRefs->OnObjectRemoved = nullptr;
  FChangedEventSink->OnChangedHandler = nullptr;
  TKxChangeableCustomAttribute::BeforeDestruction();
}

bool TCustomKxAttributeMerged::Add(IKxAttribute* attribute) {
  if (!attribute) return false;
  if (SubAttributeCount() == 0) {
    FSubAttributeRefs->Add(attribute);
    FChangedEventSink->TryConnect(attribute);  // constant attributes have no change events
    SetItemName(attribute->GetItemName());
    FKind = attribute->GetKind();
    FValue = attribute->GetValue();
    FIsValueValid = true;
    return true;
  }
  // The first attribute fixed name and kind; one that differs is refused and nothing changes.
  if (attribute->GetItemName() != ItemName() || attribute->GetKind() != FKind) return false;
  FSubAttributeRefs->Add(attribute);
  FChangedEventSink->TryConnect(attribute);
  FIsValueValid = false;
  FireChanged();
  return true;
}

void TCustomKxAttributeMerged::Remove(IKxAttribute* attribute) {
  if (attribute) FSubAttributeRefs->Remove(attribute);
}

void TCustomKxAttributeMerged::Clear() {
  SetItemName({});
  FSubAttributeRefs->Clear();
  FIsValueValid = false;
}

QList<QVariant> TCustomKxAttributeMerged::SubValues() const {
  QList<QVariant> values;
  for (int32_t i = 0; i < FSubAttributeRefs->Count(); ++i)
    if (ComPtr<IKxAttribute> a = QueryAs<IKxAttribute>(FSubAttributeRefs->Sources(i))) values.append(a->GetValue());
  return values;
}

QVariant TCustomKxAttributeMerged::GetValue() {
  if (!FIsValueValid) StoreValue(ComputeValue());
  return FValue;
}

QVariant TCustomKxAttributeMerged::ComputeValue() {
  const QList<QVariant> values = SubValues();
  if (values.isEmpty()) return {};
  const QString& name = ItemName();
  if (EndsWithAny(name, {"Min", "NativeMin", "DecimalCount"})) return Tightest(values, true);
  if (EndsWithAny(name, {"Max", "NativeMax"})) return Tightest(values, false);
  if (EndsWithAny(name, {"UnitPrefixAllowed", "UserDefinedAllowed"})) {
    const bool first = AttributeValueToBool(values.first());
    // Objects that disagree give false, not an empty value, so the option is offered only where
    // all of them allow it.
    for (const QVariant& v : values)
      if (AttributeValueToBool(v) != first) return false;
    return values.first();
  }
  if (EndsWithAny(name, {"s", "AliasKeyArray", "AliasStringOrIDArray", "AlternativeRangeArray"})) {
    QVariant result = values.first();
    if (VarIsArray(result)) {
      for (qsizetype i = 1; i < values.size(); ++i) result = VarArrayIntersect(result, values[i]);
      return result;
    }
    if (IsSetType(FKind)) {
      // Only the members that every object allows.
      uint32_t mask = 0xFFFFFFFFu;
      // Starting from all ones, 7 and 6 leave 6: a bit survives only if every value has it.
      for (const QVariant& v : values) mask &= uint32_t(VarToInt64(v));
      return QVariant(mask);
    }
    return AllOrEmpty(values);
  }
  if (NameEndsWith(name, QStringLiteral("ControlState"))) {
    if (values.size() == 1) return values.first();
    ComPtr<TKxAttributeListWritableMerged> merged(NewObject<TKxAttributeListWritableMerged>());
    for (const QVariant& v : values) {
      ComPtr<IKxAttributeListWritable> list;
      // AddList also creates attributes that a list lacks, so computing this value can add empty
      // entries to the objects' own lists.
      if (VarSupportsInterface(v, list)) merged->AddList(list.get());
    }
    return VarFromUnknown(static_cast<IKxAttributeListWritable*>(merged.get()));
  }
  return AllOrEmpty(values);
}

void TCustomKxAttributeMerged::StoreValue(const QVariant& value) {
  // Set before Changed, so that a listener reading the value back gets the cache instead of a
  // second computation.
  FIsValueValid = true;
  // Arrays and interfaces are not compared and count as changed. Emptiness is compared by itself,
  // so going from empty to a value is reported whatever VarEquals makes of the pair.
  const bool plain = !VarIsArray(value) && !VarIsInterface(value);
  if (plain && VarIsEmpty(value) == VarIsEmpty(FValue) && VarEquals(value, FValue)) return;
  FValue = value;
  Changed();
}

void TCustomKxAttributeMerged::SetValue(const QVariant& value) {
  TKxChangeableCustomAttribute::SetValue(value);
  // Cached before the sources are written: a source that reports its change marks the cache stale
  // again, and the next read combines what the sources really hold.
  StoreValue(value);
  for (int32_t i = 0; i < FSubAttributeRefs->Count(); ++i) {
    ComPtr<IKxAttribute> a = QueryAs<IKxAttribute>(FSubAttributeRefs->Sources(i));
    if (a && !a->IsReadOnly()) a->SetValue(value);
  }
}

void TCustomKxAttributeMerged::SubAttributeRemoved(IInterface* attribute) {
  FIsValueValid = false;
  FChangedEventSink->Disconnect(attribute);
  // With maximums 100 and 80, losing the 80 makes the next read give 100; with no source left, the
  // merged attribute hides.
  if (SubAttributeCount() > 0)
    FireChanged();
  else
    HideNotify();
}

bool TCustomKxAttributeMerged::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxAttributeMerged::IID) return Provide<IKxAttributeMerged>(this, obj);
  return TKxChangeableCustomAttribute::GetOwnInterface(iid, obj);
}

// ---- TKxAttributeListWritableMerged ----

void TKxAttributeListWritableMerged::AddMergedAttribute(IKxAttribute* attribute) {
  const QString name = attribute->GetItemName();
  // Not aggregated: the list counts its entries, and an aggregated entry would count the list.
  ComPtr<TKxAttributeMerged> merged(NewObject<TKxAttributeMerged>());
  merged->SetReadOnly(attribute->IsReadOnly());
  FItems.append(ComPtr<IInterface>(static_cast<IKxAttribute*>(merged.get())));
  for (const ComPtr<IKxAttributeListWritable>& list : FSubAttributeListWritableRefs) {
    ComPtr<IKxAttribute> sub = FindAttribute(list.get(), name);
    if (!sub) {
      // An empty attribute is created in the list itself, so a value set on the merge later can
      // reach this object too.
      ComPtr<TKxAttributeVariant> created(NewObject<TKxAttributeVariant>(name));
      list->Add(created.get());
      sub = created.get();
    }
    merged->Add(sub.get());
  }
}

void TKxAttributeListWritableMerged::Add(IKxAttribute* attribute) {
  if (!attribute) return;
  AddMergedAttribute(attribute);
  if (ComPtr<IKxAttribute> merged = FindAttribute(this, attribute->GetItemName()))
    merged->SetValue(attribute->GetValue());
}

void TKxAttributeListWritableMerged::AddList(IKxAttributeListWritable* list) {
  if (!list) return;
  // Appended first, because AddMergedAttribute takes its sub-attributes from these lists and would
  // miss this one.
  FSubAttributeListWritableRefs.append(ComPtr<IKxAttributeListWritable>(list));
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    ComPtr<IKxAttribute> attribute = list->GetAttribute(i);
    if (!attribute) continue;
    ComPtr<IKxAttributeMerged> merged =
        QueryAs<IKxAttributeMerged>(FindAttribute(this, attribute->GetItemName()).get());
    if (merged)
      merged->Add(attribute.get());  // a refused attribute stays out of the merge
    else
      AddMergedAttribute(attribute.get());
  }
  // Fills the opposite gap: names merged so far that this list lacks. After a list with Min, one
  // with Max gets Min here, while the loop above already gave Max to the first.
  for (int32_t i = 0; i < GetCount(); ++i) {
    ComPtr<IKxAttribute> merged = GetAttribute(i);
    const QString name = merged->GetItemName();
    if (FindAttribute(list, name)) continue;
    ComPtr<TKxAttributeVariant> created(NewObject<TKxAttributeVariant>(name));
    list->Add(created.get());
    if (ComPtr<IKxAttributeMerged> m = QueryAs<IKxAttributeMerged>(merged.get())) m->Add(created.get());
  }
}

void TKxAttributeListWritableMerged::RemoveList(IKxAttributeListWritable* list) {
  // Compared as objects, since one object can be held through different interface pointers.
  FSubAttributeListWritableRefs.removeIf(
      [list](const ComPtr<IKxAttributeListWritable>& l) { return SameObject(l.get(), list); });
}
