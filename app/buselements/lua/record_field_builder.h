#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Publishes the fields of a bus message record as properties of a proxy or of one of its
// sub-objects (flags, SENT formats): a field of the record's description by its public name, a
// flag of its flag set by the flag's name, or a value a helper reads. Every read takes the record
// the holder looks at now and gives 0, nil or "" while it looks at none.

#include "arrays/record_info.h"
#include "buselements/lua/element_proxy.h"
#include "buselements/lua/lua_direct_getter.h"
#include "core/objects/shared_records.h"

#include <QByteArray>

#include <initializer_list>
#include <memory>
#include <vector>

// What a proxy with sub-objects owns: one object per sub-object class, reading its record.
class TRecordSubObject final : public TPublishedObject {
 public:
  TRecordSubObject(const TCustomElementProxy& owner, const TPublishedClass& cls) : FOwner(owner), FClass(cls) {}
  const TPublishedClass* PublishedClass() const override { return &FClass; }
  const void* RecordAddress() const { return FOwner.GetElement(); }

 private:
  const TCustomElementProxy& FOwner;
  const TPublishedClass& FClass;
};

// A proxy of one record type whose properties are described by a class built once.
class TBusElementProxy : public TCustomElementProxy {
 public:
  TBusElementProxy(const TPublishedClass& cls, const TKxElementTypeInfo* type,
                   const std::vector<const TPublishedClass*>& subClasses)
      : FClass(cls), FType(type) {
    for (const TPublishedClass* sub : subClasses)
      FSubObjects.push_back(std::make_unique<TRecordSubObject>(*this, *sub));
  }
  const TPublishedClass* PublishedClass() const override { return &FClass; }
  const TKxElementTypeInfo* GetElementTypeInfo() const override { return FType; }
  const void* RecordAddress() const { return GetElement(); }
  const TRecordSubObject* SubObject(size_t index) const { return FSubObjects[index].get(); }

 private:
  const TPublishedClass& FClass;
  const TKxElementTypeInfo* FType;
  std::vector<std::unique_ptr<TRecordSubObject>> FSubObjects;
};

// A field of the record's description as Lua reads it: unsigned numbers as integers, Booleans as
// tri-states, floats as numbers, byte arrays as byte strings of the bytes their counting field
// counts, array interfaces as byte strings of their bytes.
void PublishRecordField(TPublishedClass& cls, const TKxRecordInfo& record, const TKxRecordField& field,
                        const void* (*recordOf)(const TPublishedObject&));
// Every flag of the record's flag set that cls does not publish already, by its name, in bit order.
void PublishRecordFlags(TPublishedClass& cls, const TKxRecordInfo& record,
                        const void* (*recordOf)(const TPublishedObject&));

template <class Holder, class Record>
class TRecordFieldBuilder {
 public:
  explicit TRecordFieldBuilder(TPublishedClass& cls) : FClass(cls) {}

  TRecordFieldBuilder& Field(const TKxRecordInfo& record, const TKxRecordField& field) {
    PublishRecordField(FClass, record, field, &RecordAddressOf);
    return *this;
  }
  // The fields of the record's description by their public names (TKxRecordField::PublicName).
  TRecordFieldBuilder& Fields(const TKxRecordInfo& record, std::initializer_list<const char*> publicNames) {
    for (const char* name : publicNames)
      for (const TKxRecordField& field : record.Fields())
        if (field.PublicName() == QLatin1String(name)) Field(record, field);
    return *this;
  }
  TRecordFieldBuilder& Flags(const TKxRecordInfo& record) {
    PublishRecordFlags(FClass, record, &RecordAddressOf);
    return *this;
  }

  TRecordFieldBuilder& Unsigned(const char* name, PTypeInfo kind, uint32_t (*read)(const Record&)) {
    return Direct(name, kind, TLuaDirectGetter::TUnsignedRead([read](const void* r) {
                    return r ? read(*static_cast<const Record*>(r)) : 0u;
                  }));
  }
  // A field that exists for some records only: 0 where it does not.
  TRecordFieldBuilder& Available(const char* name, PTypeInfo kind, bool (*read)(const Record&, uint32_t&)) {
    return Direct(name, kind, TLuaDirectGetter::TUnsignedRead([read](const void* r) {
                    uint32_t value = 0;
                    return r && read(*static_cast<const Record*>(r), value) ? value : 0u;
                  }));
  }
  TRecordFieldBuilder& Flag(const char* name, bool (*read)(const Record&)) {
    return Direct(name, TypeInfoTriState(), TLuaDirectGetter::TTriStateRead([read](const void* r) {
                    return r ? (read(*static_cast<const Record*>(r)) ? tsTrue : tsFalse) : tsUndefined;
                  }));
  }
  TRecordFieldBuilder& Tri(const char* name, TTriState (*read)(const Record&)) {
    return Direct(name, TypeInfoTriState(), TLuaDirectGetter::TTriStateRead([read](const void* r) {
                    return r ? read(*static_cast<const Record*>(r)) : tsUndefined;
                  }));
  }
  TRecordFieldBuilder& Float(const char* name, float (*read)(const Record&)) {
    return Direct(name, TypeInfoSingle(), TLuaDirectGetter::TFloatRead([read](const void* r) {
                    return r ? double(read(*static_cast<const Record*>(r))) : 0.0;
                  }));
  }
  TRecordFieldBuilder& Bytes(const char* name, QByteArray (*read)(const Record&)) {
    return Add(name, TypeInfoByteString(), [read](const Record* r) { return QVariant(r ? read(*r) : QByteArray()); });
  }
  TRecordFieldBuilder& Text(const char* name, QString (*read)(const Record&)) {
    return Add(name, TypeInfoUnicodeString(), [read](const Record* r) { return QVariant(r ? read(*r) : QString()); });
  }
  // The holder's sub-object of that index (a proxy's flags or formats).
  TRecordFieldBuilder& Sub(const char* name, size_t index) {
    FClass.AddProperty({QString::fromLatin1(name),
                        TypeInfoSubObject(),
                        [index](const TPublishedObject& o) {
                          return SubObjectVariant(static_cast<const TBusElementProxy&>(o).SubObject(index));
                        },
                        {}});
    return *this;
  }

 private:
  static const void* RecordAddressOf(const TPublishedObject& o) {
    return static_cast<const Holder&>(o).RecordAddress();
  }
  static const Record* RecordOf(const TPublishedObject& o) { return static_cast<const Record*>(RecordAddressOf(o)); }
  template <class Read>
  TRecordFieldBuilder& Add(const char* name, PTypeInfo kind, Read read) {
    FClass.AddProperty(
        {QString::fromLatin1(name), kind, [read](const TPublishedObject& o) { return read(RecordOf(o)); }, {}});
    return *this;
  }
  template <class Read>
  TRecordFieldBuilder& Direct(const char* name, PTypeInfo kind, Read read) {
    FClass.AddProperty({QString::fromLatin1(name), kind, TLuaDirectGetter(&RecordAddressOf, std::move(read)), {}});
    return *this;
  }
  TPublishedClass& FClass;
};
