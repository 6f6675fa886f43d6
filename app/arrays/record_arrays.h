#pragma once
// The named explicit arrays of position and bus-message records. Each behaves exactly like the
// explicit array of its record; only its class name (shown in error messages) is its own, and
// its slices are of the same class. The float sections have no named class.

#include "arrays/explicit_array.h"

#define KX_DECLARE_RECORD_ARRAY(Name, R)                                                 \
  class Name final : public TArrayNew<R> {                                               \
   public:                                                                               \
    Name(int64_t nLength, int64_t nLow) : TArrayNew<R>(nLength, nLow) {}                 \
    Name(TKxValues<R> initial, int64_t nLow) : TArrayNew<R>(std::move(initial), nLow) {} \
    QString ClassName() const override;                                                  \
                                                                                         \
   protected:                                                                            \
    explicit Name(const TKxSliceTreeItem* relative) : TArrayNew<R>(relative) {}          \
    TKxSliceTreeItem* CreateRelative() const override { return new Name(this); }         \
  };
// clang-format off
#define KX_FOR_EACH_RECORD_ARRAY(X)            \
  X(TKXArrayIndex32, TIndex32)                 \
  X(TKXArrayIndex64, TIndex64)                 \
  X(TKXArrayIndexFloat32, TIndexFloat32)       \
  X(TKXArrayIndexFloat64, TIndexFloat64)       \
  X(TKXArraySection32, TSection32)             \
  X(TKXArraySection64, TSection64)             \
  X(TKXArrayCanMessage, TCANMessage)           \
  X(TKXArrayI2CMessage, TI2CMessage)           \
  X(TKXArrayProfibusMessage, TProfibusMessage) \
  X(TKXArraySPIMessage, TSPIMessage)           \
  X(TKXArrayUARTMessage, TUARTMessage)         \
  X(TKXArrayLINMessage, TLINMessage)           \
  X(TKXArrayDMX512Message, TDMX512Message)     \
  X(TKXArraySENTMessage, TSENTMessage)         \
  X(TKXArrayFlexRayMessage, TFlexRayMessage)
// clang-format on
KX_FOR_EACH_RECORD_ARRAY(KX_DECLARE_RECORD_ARRAY)
#undef KX_DECLARE_RECORD_ARRAY

// A named array class: its name and its constructor (a new zero-filled root).
struct TKxRecordArrayClass {
  const char* name;
  ComPtr<IArrayNew> (*create)(int64_t nLength, int64_t nLow);
};

// The named class of a bus-message record type, or none for any other type (position records
// included).
const TKxRecordArrayClass* RecordTypeToArrayClass(const TKxElementTypeInfo* typeInfo);
