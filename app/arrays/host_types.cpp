/*
 * Holds the run-time descriptions of the element types: field tables feed record descriptions, and
 * these feed one type descriptor per host type. TypeInfoOf hands out the descriptor for a C++
 * type, and the functions at the end translate between descriptors, type codes and record
 * descriptions. Descriptors and records are identified by address, so there must be one object for
 * each. The bus records come from a single macro list, which is expanded again for each table that
 * needs them.
 */
#include "arrays/host_types.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace {

// An index record is described by the one number it holds. The gain/offset views count on the same
// layout when they read a buffer of TIndex32 as int32_t.
const TKxRecordField kIndex32Fields[] = {KX_FIELD(TIndex32, nIndex, Int32, "")};
const TKxRecordField kIndex64Fields[] = {KX_FIELD(TIndex64, nIndex, Int64, "")};
const TKxRecordField kIndexFloat32Fields[] = {KX_FIELD(TIndexFloat32, rIndex, Float32, "")};
const TKxRecordField kIndexFloat64Fields[] = {KX_FIELD(TIndexFloat64, rIndex, Float64, "")};
// A section lists its begin before its end, both of one number type; two Int32 fields make up the
// 8 bytes that the type table gives for vtSection32.
const TKxRecordField kSection32Fields[] = {KX_FIELD(TSection32, nBegin, Int32, ""),
                                           KX_FIELD(TSection32, nEnd, Int32, "")};
const TKxRecordField kSection64Fields[] = {KX_FIELD(TSection64, nBegin, Int64, ""),
                                           KX_FIELD(TSection64, nEnd, Int64, "")};
const TKxRecordField kSectionFloat32Fields[] = {KX_FIELD(TSectionFloat32, rBegin, Float32, ""),
                                                KX_FIELD(TSectionFloat32, rEnd, Float32, "")};
const TKxRecordField kSectionFloat64Fields[] = {KX_FIELD(TSectionFloat64, rBegin, Float64, ""),
                                                KX_FIELD(TSectionFloat64, rEnd, Float64, "")};

// The float position records have no library identifier of their own.
#define RECORD(var, T, guid, fields) const TKxRecordInfo var(#T, guid, int32_t(sizeof(T)), fields, false)
// RECORD takes the name from the struct's spelling and the size from sizeof, so both follow a
// change to the struct, whereas the field table has to be kept in step by hand.
RECORD(kIndex32Info, TIndex32, KxGuid("{D74E5ECB-CFC3-4F8D-84CA-C2DDAFE2B349}"), kIndex32Fields);
RECORD(kIndex64Info, TIndex64, KxGuid("{F236B1C7-1CB9-4056-9F0D-98E7C01CD389}"), kIndex64Fields);
// The float position records share the null identifier, so a search by identifier cannot tell them
// apart.
RECORD(kIndexFloat32Info, TIndexFloat32, QUuid(), kIndexFloat32Fields);
RECORD(kIndexFloat64Info, TIndexFloat64, QUuid(), kIndexFloat64Fields);
RECORD(kSection32Info, TSection32, KxGuid("{0507313D-3530-451C-B47B-4E0B09792E46}"), kSection32Fields);
RECORD(kSection64Info, TSection64, KxGuid("{580443F6-5510-4DEB-9678-560C3D425D75}"), kSection64Fields);
RECORD(kSectionFloat32Info, TSectionFloat32, QUuid(), kSectionFloat32Fields);
RECORD(kSectionFloat64Info, TSectionFloat64, QUuid(), kSectionFloat64Fields);
#undef RECORD

// Each bus record of KX_FOR_EACH_BUS_RECORD, from its description. Its name is the struct's, which
// the host type gives too.
#define BUS_RECORD(T, description)                                                                                 \
  static_assert(std::string_view(description.Name) == #T && description.Size == int32_t(sizeof(T)));               \
  const TKxRecordInfo k##T##Info(description.Name, KxGuid(description.Guid), description.Size, description.Fields, \
                                 true, description.Flags);
// The static_assert stops the build when a description's name or size no longer agrees with its
// struct. Each expansion also defines the constant, k plus the struct name plus Info, that the
// list and the host types below refer to.
KX_FOR_EACH_BUS_RECORD(BUS_RECORD)
#undef BUS_RECORD

#define BUS_RECORD_INFO(T, ...) &k##T##Info,
const TKxRecordInfo* const kAllRecordInfos[] = {
    &kIndex32Info,        &kIndex64Info,        &kIndexFloat32Info,
    &kIndexFloat64Info,   &kSection32Info,      &kSection64Info,
    &kSectionFloat32Info, &kSectionFloat64Info, KX_FOR_EACH_BUS_RECORD(BUS_RECORD_INFO)};
#undef BUS_RECORD_INFO

}  // namespace

// Codes 1..23 name their code; the bus messages are records of code vtRecord.
#define HOST_TYPE(T, name, code, isRecord, record)                      \
  template <>                                                           \
  const TKxElementTypeInfo* TypeInfoOf<T>() {                           \
    static const TKxElementTypeInfo info{name, code, isRecord, record}; \
    return &info;                                                       \
  }
// Each descriptor is a function-local static, built on the first call and kept at one address,
// which is what lets callers compare descriptors as pointers. The record argument is only an
// address, so it may be taken before that record's constructor has run. Bus records pass
// vtUndefined as their code and are recognised by isRecord instead.
HOST_TYPE(TByteBool, "ByteBool", vtBool8, false, nullptr)
HOST_TYPE(TWordBool, "WordBool", vtBool16, false, nullptr)
HOST_TYPE(int8_t, "ShortInt", vtInt8, false, nullptr)
HOST_TYPE(int16_t, "SmallInt", vtInt16, false, nullptr)
HOST_TYPE(int32_t, "Integer", vtInt32, false, nullptr)
HOST_TYPE(int64_t, "Int64", vtInt64, false, nullptr)
HOST_TYPE(uint8_t, "Byte", vtUInt8, false, nullptr)
HOST_TYPE(uint16_t, "Word", vtUInt16, false, nullptr)
HOST_TYPE(uint32_t, "Cardinal", vtUInt32, false, nullptr)
HOST_TYPE(uint64_t, "UInt64", vtUInt64, false, nullptr)
HOST_TYPE(float, "Single", vtFloat32, false, nullptr)
HOST_TYPE(double, "Double", vtFloat64, false, nullptr)
HOST_TYPE(TIndex32, "TIndex32", vtIndex32, true, &kIndex32Info)
HOST_TYPE(TIndex64, "TIndex64", vtIndex64, true, &kIndex64Info)
HOST_TYPE(TIndexFloat32, "TIndexFloat32", vtIndexFloat32, true, &kIndexFloat32Info)
HOST_TYPE(TIndexFloat64, "TIndexFloat64", vtIndexFloat64, true, &kIndexFloat64Info)
HOST_TYPE(TSection32, "TSection32", vtSection32, true, &kSection32Info)
HOST_TYPE(TSection64, "TSection64", vtSection64, true, &kSection64Info)
HOST_TYPE(TSectionFloat32, "TSectionFloat32", vtSectionFloat32, true, &kSectionFloat32Info)
HOST_TYPE(TSectionFloat64, "TSectionFloat64", vtSectionFloat64, true, &kSectionFloat64Info)
HOST_TYPE(ComPtr<IKXData>, "IKXData", vtIKXData, false, nullptr)
HOST_TYPE(ComPtr<IArrayNew>, "IArrayNew", vtIKXArray, false, nullptr)
HOST_TYPE(ComPtr<IInterface>, "IInterface", vtIUnknown, false, nullptr)
#define BUS_HOST_TYPE(T, description) HOST_TYPE(T, description.Name, vtUndefined, true, &k##T##Info)
KX_FOR_EACH_BUS_RECORD(BUS_HOST_TYPE)
#undef BUS_HOST_TYPE
#undef HOST_TYPE

TKXVarType TypeInfoToVarType(const TKxElementTypeInfo* info) {
  if (!info) return vtUndefined;
  // A code of its own wins over isRecord, so TIndex32 answers vtIndex32 although it is a record; a
  // bus record has no code and falls through to vtRecord.
  if (info->code != vtUndefined) return info->code;
  return info->isRecord ? vtRecord : vtUndefined;
}

const TKxElementTypeInfo* VarTypeToTypeInfo(TKXVarType t) {
  // The position in this list is the type code, so the entries must follow the enumeration
  // exactly. An entry left out would shift the later ones and leave null at the end without a
  // compile error. The first slot is null for vtUndefined.
  static const std::array<const TKxElementTypeInfo*, vtRecord> kByCode{
      nullptr,
      TypeInfoOf<TByteBool>(),
      TypeInfoOf<TWordBool>(),
      TypeInfoOf<int8_t>(),
      TypeInfoOf<int16_t>(),
      TypeInfoOf<int32_t>(),
      TypeInfoOf<int64_t>(),
      TypeInfoOf<uint8_t>(),
      TypeInfoOf<uint16_t>(),
      TypeInfoOf<uint32_t>(),
      TypeInfoOf<uint64_t>(),
      TypeInfoOf<float>(),
      TypeInfoOf<double>(),
      TypeInfoOf<TIndex32>(),
      TypeInfoOf<TIndex64>(),
      TypeInfoOf<TIndexFloat32>(),
      TypeInfoOf<TIndexFloat64>(),
      TypeInfoOf<TSection32>(),
      TypeInfoOf<TSection64>(),
      TypeInfoOf<TSectionFloat32>(),
      TypeInfoOf<TSectionFloat64>(),
      TypeInfoOf<ComPtr<IKXData>>(),
      TypeInfoOf<ComPtr<IArrayNew>>(),
      TypeInfoOf<ComPtr<IInterface>>(),
  };
  // The array has vtRecord entries, codes 0 to 23, so vtRecord itself gives null: many record
  // types share that code and it cannot name one of them.
  return t < kByCode.size() ? kByCode[t] : nullptr;
}

// The tests run from left to right, so a null descriptor or a type without a record gives null
// before IsBusMessage is called.
const TKxRecordInfo* GetBusMessageRecordInfo(const TKxElementTypeInfo* info) {
  return info && info->record && info->record->IsBusMessage() ? info->record : nullptr;
}

// The way back from a bus record to its element type. The match is by address, so a copy of a
// record description finds nothing.
const TKxElementTypeInfo* RecordInfoToTypeInfo(const TKxRecordInfo* recordInfo) {
#define BUS_TYPE_INFO(T, ...) TypeInfoOf<T>(),
  // Only bus records are listed; the description of an index or section record ends in the null
  // below.
  static const TKxElementTypeInfo* const kBusTypes[] = {KX_FOR_EACH_BUS_RECORD(BUS_TYPE_INFO)};
#undef BUS_TYPE_INFO
  if (!recordInfo) return nullptr;
  for (const TKxElementTypeInfo* t : kBusTypes)
    if (t->record == recordInfo) return t;
  return nullptr;
}

// The span looks into a static array, so it stays valid for the whole run and the caller frees
// nothing. The index and section records come first, then the bus records in list order.
std::span<const TKxRecordInfo* const> AllRecordInfos() { return kAllRecordInfos; }
