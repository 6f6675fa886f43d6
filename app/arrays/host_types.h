#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The host type of each element type code, and the descriptors that map host types to codes
// and to record descriptions.

#include "arrays/element_types.h"
#include "arrays/record_info.h"
#include "arrays/records.h"
#include "core/objects/interfaces.h"

// Boolean elements keep the byte or word written: every nonzero value is true, nothing folds.
struct TByteBool {
  uint8_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(TByteBool, TByteBool) = default;
};
struct TWordBool {
  uint16_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(TWordBool, TWordBool) = default;
};

// One measured data set. The measured-data model gives it its operations; arrays only hold
// counted references to it.
class IKXData : public virtual IInterface {
 protected:
  ~IKXData() = default;
};
class IArrayNew;

struct TKxTypeInfo;  // the object model's description of a published type

// The descriptor of a host type. Record types of other areas make their own with isRecord set;
// an enumeration host type (vtUndefined, its ordinal stored in 1, 2 or 4 bytes by the width of
// the enumeration) makes its own with the object model's description of the enumeration.
struct TKxElementTypeInfo {
  const char* name;
  TKXVarType code;  // vtUndefined for records and for types without a code
  bool isRecord;
  const TKxRecordInfo* record;  // the record description, for the records of this area
  const TKxTypeInfo* enumeration = nullptr;
};

template <class T>
const TKxElementTypeInfo* TypeInfoOf();

#define KX_DECLARE_HOST_TYPE(T, ...) \
  template <>                        \
  const TKxElementTypeInfo* TypeInfoOf<T>();
// The host types in groups, so that the array templates' instantiations compile in parallel. A
// consumer takes each type as its first argument: the bus records come with their arrays' names.
#define KX_FOR_EACH_INTEGER_HOST_TYPE(X) \
  X(TByteBool) X(TWordBool) X(int8_t) X(int16_t) X(int32_t) X(int64_t) X(uint8_t) X(uint16_t) X(uint32_t) X(uint64_t)
#define KX_FOR_EACH_FLOAT_HOST_TYPE(X) X(float) X(double)
#define KX_FOR_EACH_INDEX_HOST_TYPE(X) X(TIndex32) X(TIndex64) X(TIndexFloat32) X(TIndexFloat64)
#define KX_FOR_EACH_SECTION_HOST_TYPE(X) X(TSection32) X(TSection64) X(TSectionFloat32) X(TSectionFloat64)
#define KX_FOR_EACH_REFERENCE_HOST_TYPE(X) X(ComPtr<IKXData>) X(ComPtr<IArrayNew>) X(ComPtr<IInterface>)
// clang-format off
#define KX_FOR_EACH_MESSAGE_HOST_TYPE(X) KX_FOR_EACH_BUS_RECORD(X)
#define KX_FOR_EACH_HOST_TYPE(X)     \
  KX_FOR_EACH_INTEGER_HOST_TYPE(X)   \
  KX_FOR_EACH_FLOAT_HOST_TYPE(X)     \
  KX_FOR_EACH_INDEX_HOST_TYPE(X)     \
  KX_FOR_EACH_SECTION_HOST_TYPE(X)   \
  KX_FOR_EACH_REFERENCE_HOST_TYPE(X) \
  KX_FOR_EACH_MESSAGE_HOST_TYPE(X)
// clang-format on
KX_FOR_EACH_HOST_TYPE(KX_DECLARE_HOST_TYPE)
#undef KX_DECLARE_HOST_TYPE

TKXVarType TypeInfoToVarType(const TKxElementTypeInfo* info);
// The descriptor for codes 1..23; none for vtUndefined, vtRecord and unknown codes.
const TKxElementTypeInfo* VarTypeToTypeInfo(TKXVarType t);

// The description of a bus-message record type, or none for any other type.
const TKxRecordInfo* GetBusMessageRecordInfo(const TKxElementTypeInfo* info);
// The bus-message record type described by recordInfo (by identity), or none.
const TKxElementTypeInfo* RecordInfoToTypeInfo(const TKxRecordInfo* recordInfo);
// Every record description of this area: position records and bus messages.
std::span<const TKxRecordInfo* const> AllRecordInfos();
