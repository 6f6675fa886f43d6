/*
 * Saves an object's stored properties and attributes as nested chunks and applies such chunks to
 * an object again. The object leads the saving: SavePublishedProperties walks the items, opens a
 * container where there is something to store, and hands on to WritePropertyValue and
 * WriteAttributes, which call one another for attribute lists. The file leads the loading:
 * containers are matched to live items by name, and a second pass then resets properties the file
 * gives no value. The writer chooses a form by declared kind, the reader by stored type code, so
 * the two switches must stay in step.
 */
#include "persistence/stored_properties.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_load_save.h"
#include "core/iff/iff_stream.h"
#include "core/routines/variant_array.h"
#include "core/routines/variant_routines.h"
#include "objectmodel/items/attribute_routines.h"
#include "objectmodel/items/attributes.h"
#include "objectmodel/items/property_values.h"
#include "objectmodel/items/set_text.h"
#include "persistence/stored_variants.h"

#include <QSet>

namespace {

constexpr TFourChars kPROP{"PROP"};
constexpr TFourChars kATTR{"ATTR"};
constexpr TFourChars kTYPE{"TYPE"};

// Calls f for every direct child of AChunk that is a container of the given type, in file order.
template <class F>
void ForEachContainer(PChunkItem AChunk, const TFourChars& ATypeID, F&& f) {
  // A null AChunk gives an empty walk. The next sibling is read after f returns, so f may add
  // below c but must not remove c.
  for (PChunkItem c = AChunk ? AChunk->pDeeper : nullptr; c; c = c->pLower)
    if (c->sID == iffid::RIFF && c->sTypeID == ATypeID) f(c);
}

// A container whose "NAME" is written first, as every property and attribute container starts.
PChunkItem AddNamedContainer(TIFFStream* AIFF, PChunkItem AChunk, const TFourChars& ATypeID, const QString& AName) {
  const PChunkItem container = AIFF->AddStdChunkIn(AChunk, iffid::RIFF, ATypeID);
  TIFFHelper(AIFF, container).WriteWS(iffid::NAME, AName);
  return container;
}

// The low byte of the 4-byte "TYPE" chunk; -1 when there is none.
int32_t ReadTypeCode(TIFFStream* AIFF, PChunkItem AChunk, int32_t ADefault) {
  TIFFHelper h(AIFF, AChunk);
  if (!h.Contains(kTYPE)) return ADefault;
  // The mask keeps a stored code within 0 to 255, so a negative ADefault cannot be mistaken for
  // one. LoadPublishedProperties relies on this when it tests for >= 0.
  return h.ReadLongInt(kTYPE, 0) & 0xFF;
}

// Going through 64 bits and keeping the low 32 makes the sign of the held integer irrelevant: -1
// and 4294967295 both give a set with 32 elements present.
uint32_t SetValueOf(const QVariant& AValue) { return uint32_t(VarToInt64(AValue)); }

// Loads the nested persistent object from its own container inside the "VALU" container.
void ReadPersistentValue(TIFFStream* AIFF, PChunkItem AChunk, const QVariant& Value) {
  // The object comes from the property's current value and is filled in place; a load never
  // creates one, so a property that holds no persistent object is left alone.
  const auto object = QueryAs<IIFFLoadSaveExt>(VarToInterface(Value).get());
  if (!object) return;
  const PChunkItem valu = AIFF->FindStdChunkIn(AChunk, {iffid::RIFF, kVALU}, 1);
  // The live object's own type ID is searched for. Data saved by an object with another type ID is
  // not found, and the present object keeps its state.
  const PChunkItem own = valu ? AIFF->FindStdChunkIn(valu, {iffid::RIFF, object->GetChunkTypeID()}, 1) : nullptr;
  if (own) object->LoadFromIFFStream(AIFF, own, 0);
}

// The first property of that name: forwarded items may repeat a name, and an action of that name
// must not keep a property after it from loading.
ComPtr<IKxProperty> StoredPropertyOf(IKxInterfaceItemList* AItems, const QString& name) {
  for (int32_t i = 0; i < AItems->GetCount(); ++i) {
    const ComPtr<IKxInterfaceItem> item = AItems->GetInterfaceItem(i);
    if (!item || item->GetItemName() != name) continue;
    if (auto property = QueryAs<IKxProperty>(item.get())) return property;
  }
  return nullptr;
}

}  // namespace

bool IsAttributeStored(IKxAttribute* A) {
  if (!A->IsReadOnly()) return true;
  const auto list = QueryAs<IKxAttributeList>(VarToInterface(A->GetValue()).get());
  // This and HasStoredAttributes call each other, so one writable attribute deep inside nested
  // constant lists is enough to have the whole path to it stored.
  return list && HasStoredAttributes(list.get());
}

bool HasStoredAttributes(IKxAttributeList* AList) {
  const int32_t count = AList->GetCount();
  for (int32_t i = 0; i < count; ++i)
    if (IsAttributeStored(AList->GetAttribute(i).get())) return true;
  return false;
}

void WriteAttributes(TIFFStream* AIFF, PChunkItem AChunk, IKxAttributeList* AList) {
  const int32_t count = AList->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    const ComPtr<IKxAttribute> a = AList->GetAttribute(i);
    if (!IsAttributeStored(a.get())) continue;
    // AChunk is the property's container for attributes of a property, and the "VALU" container
    // for an attribute list that is itself a value. ReadAttributes is given the same two places.
    const PChunkItem container = AddNamedContainer(AIFF, AChunk, kATTR, a->GetItemName());
    WritePropertyValue(AIFF, container, a->GetKind(), a->GetValue());
  }
}

void WritePropertyValue(TIFFStream* AIFF, PChunkItem AChunk, PTypeInfo AKind, const QVariant& AValue) {
  // Without a kind the container keeps only its name. The reader then finds no "TYPE" and leaves
  // the value as it is.
  if (!AKind) return;
  TIFFHelper h(AIFF, AChunk);
  auto writeType = [&](TStoredTypeCode code) { h.WriteLongInt(kTYPE, code); };
  switch (AKind->Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    case TTypeKind::tkInt64:
      writeType(stcInteger);
      // The four ordinal kinds share one 8-byte form. An int32_t property of -42 is stored that
      // way too, and comes back as a qlonglong.
      h.WriteInt64(kVALU, VarToInt64(AValue));
      break;
    case TTypeKind::tkFloat:
      writeType(stcFloat);
      h.WriteDouble(kVALU, AValue.toDouble());
      break;
    case TTypeKind::tkEnumeration:
      writeType(stcEnumeration);
      // The name is stored, not the ordinal, so elements may be reordered without changing what a
      // file means: TLetter::c is written as "c". Renaming an element makes its stored values
      // unreadable.
      h.WriteWS(kVALU, EnumName(AKind, VarToInt32(AValue)));
      break;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      writeType(stcString);
      h.WriteWS(kVALU, VarToText(AValue));
      break;
    case TTypeKind::tkSet:
      writeType(stcSet);
      h.WriteWS(kVALU, SetToText(AKind->ElementType, SetValueOf(AValue), false));
      break;
    case TTypeKind::tkVariant:
      writeType(stcVariant);
      WriteVariantValue(AIFF, AChunk, AValue);
      break;
    case TTypeKind::tkInterface: {
      const ComPtr<IInterface> intf = VarToInterface(AValue);
      // The attribute list is asked for first, so an interface that answers both is stored as a
      // list. One that answers neither gets no "TYPE" at all.
      if (const auto list = QueryAs<IKxAttributeList>(intf.get())) {
        writeType(stcAttributeList);
        WriteAttributes(AIFF, AIFF->AddStdChunkIn(AChunk, iffid::RIFF, kVALU), list.get());
      } else if (const auto object = QueryAs<IIFFLoadSaveExt>(intf.get())) {
        writeType(stcPersistent);
        PChunkItem valu = AIFF->AddStdChunkIn(AChunk, iffid::RIFF, kVALU);
        // With the flag set, the object appends a container of its own type inside "VALU" and
        // redirects valu to it, which is why valu is not const. ReadPersistentValue looks for
        // exactly this inner container.
        bool parentChunk = true;
        object->SaveToIFFStream(AIFF, valu, parentChunk, 0);
      }
      break;
    }
    default: break;  // no stored form
  }
}

bool ReadPropertyValue(TIFFStream* AIFF, PChunkItem AChunk, PTypeInfo AKind, QVariant& Value) {
  TIFFHelper h(AIFF, AChunk);
  // The stored code decides, not AKind, which serves only to turn names back into enumeration and
  // set values. Value must hold the current value on entry, since nested objects and lists are
  // reached through it.
  switch (ReadTypeCode(AIFF, AChunk, -1)) {
    case stcInteger: Value = QVariant(qlonglong(h.ReadInt64(kVALU, 0))); return true;
    case stcFloat: Value = QVariant(h.ReadDouble(kVALU, 0)); return true;
    case stcEnumeration: {
      if (!AKind) return false;
      const int32_t ordinal = EnumOrdinalOf(AKind, h.ReadWS(kVALU, QString()));
      // A name the enumeration lacks, such as "d" for TLetter, leaves the property as it was; an
      // unknown set element raises instead.
      if (ordinal < 0) return false;
      Value = QVariant(ordinal);
      return true;
    }
    case stcString: Value = QVariant(h.ReadWS(kVALU, QString())); return true;
    case stcPersistent: ReadPersistentValue(AIFF, AChunk, Value); return false;
    case stcSet:
      if (!AKind || !AKind->ElementType) return false;
      Value = QVariant(TextToSet(AKind->ElementType, h.ReadWS(kVALU, QString())));
      return true;
    case stcVariant: return ReadVariantValue(AIFF, AChunk, Value);
    case stcAttributeList: {
      const auto list = QueryAs<IKxAttributeList>(VarToInterface(Value).get());
      const PChunkItem valu = AIFF->FindStdChunkIn(AChunk, {iffid::RIFF, kVALU}, 1);
      if (list && valu) ReadAttributes(AIFF, valu, list.get());
      return false;
    }
    default: return false;
  }
}

void ReadAttributes(TIFFStream* AIFF, PChunkItem AChunk, IKxAttributeList* AList) {
  // Null for a list that cannot grow. Names it does not have are then skipped, while its existing
  // attributes are still loaded.
  const auto writable = QueryAs<IKxAttributeListWritable>(AList);
  ForEachContainer(AChunk, kATTR, [&](PChunkItem container) {
    QString name;
    if (!TIFFHelper(AIFF, container).TryReadWS(iffid::NAME, name)) return;
    ComPtr<IKxAttribute> a = FindAttribute(AList, name);
    if (!a) {
      if (!writable) return;
      // The default 0 is none of the type codes, so a container without "TYPE" ends in the default
      // branch and creates nothing.
      switch (ReadTypeCode(AIFF, container, 0)) {
        case stcVariant: a = NewObject<TKxAttributeVariant>(name); break;
        case stcAttributeList: {
          ComPtr<TKxAttributeListWritable> list(NewObject<TKxAttributeListWritable>());
          // The constant attribute only carries the new list; ReadPropertyValue below fills it. As
          // that list is writable too, lists nested inside it are created in the same way.
          a = NewObject<TKxConstantAttributeInterface>(name, static_cast<IKxAttributeListWritable*>(list.get()));
          break;
        }
        default: return;
      }
      // The attribute joins the list before its value is read, so it stays there even when the
      // value turns out to be unreadable.
      writable->Add(a.get());
    }
    QVariant value = a->GetValue();
    ReadPropertyValue(AIFF, container, a->GetKind(), value);
    // A writable attribute receives its current value again when nothing could be read.
    if (!a->IsReadOnly()) a->SetValue(value);
  });
}

void SavePublishedProperties(TIFFStream* AIFF, PChunkItem AChunk, IKxInterfaceItemList* AItems) {
  const int32_t count = AItems->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    const auto property = QueryAs<IKxProperty>(AItems->GetInterfaceItem(i).get());
    if (!property) continue;
    const bool valueStored = PropertyIsStored(property.get());
    const auto attributes = QueryAs<IKxAttributeList>(property);
    const bool attributesStored = attributes && HasStoredAttributes(attributes.get());
    // Attributes alone are reason enough for a container. It then has a name and "ATTR" containers
    // but no "TYPE", which the load counts as holding no value.
    if (!valueStored && !attributesStored) continue;
    const PChunkItem container = AddNamedContainer(AIFF, AChunk, kPROP, property->GetItemName());
    if (valueStored) WritePropertyValue(AIFF, container, property->GetKind(), property->GetValue());
    if (attributesStored) WriteAttributes(AIFF, container, attributes.get());
  }
}

void LoadPublishedProperties(TIFFStream* AIFF, PChunkItem AChunk, IKxInterfaceItemList* AItems) {
  QSet<QString> withValue;
  ForEachContainer(AChunk, kPROP, [&](PChunkItem container) {
    QString name;
    if (!TIFFHelper(AIFF, container).TryReadWS(iffid::NAME, name)) return;
    const auto property = StoredPropertyOf(AItems, name);
    if (!property) return;
    // The name counts as soon as a type code exists, even if the value then cannot be read. A
    // property with an unknown enumeration name therefore keeps its current value and is not reset
    // to its default below.
    if (ReadTypeCode(AIFF, container, -1) >= 0) withValue.insert(name);
    QVariant value = property->GetValue();
    // Reading comes before the read-only test because a nested object is loaded by the read
    // itself: a property without a setter still gets its part loaded, while a plain read-only
    // value is read and dropped.
    if (ReadPropertyValue(AIFF, container, property->GetKind(), value) && !property->IsReadOnly())
      property->SetValue(value);
    if (const auto attributes = QueryAs<IKxAttributeList>(property)) ReadAttributes(AIFF, container, attributes.get());
  });
  // A property stored only away from its default was at its default where the file holds no value.
  for (int32_t i = 0; i < AItems->GetCount(); ++i) {
    const auto property = QueryAs<IKxProperty>(AItems->GetInterfaceItem(i).get());
    QVariant defaultValue;
    // PropertyIsStored is false for such a property while it is at its default, so its setter is
    // not called needlessly. An object holding -0.5 with default 0 passes on and is reset.
    if (!property || !TryGetPropertyStoredDefault(property.get(), defaultValue) || property->IsReadOnly() ||
        !PropertyIsStored(property.get()))
      continue;
    const QString name = property->GetItemName();
    // Where items share a name, only the first property is reset, the same one that the pass above
    // would have given a stored value.
    if (!withValue.contains(name) && StoredPropertyOf(AItems, name) == property) property->SetValue(defaultValue);
  }
}
