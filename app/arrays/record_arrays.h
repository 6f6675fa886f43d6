#pragma once
// The named explicit arrays of position and bus-message records. Each behaves exactly like the
// explicit array of its record; only its class name (shown in error messages) is its own, and
// its slices are of the same class. The float sections have no named class.

#include "arrays/explicit_array.h"

#define KX_DECLARE_RECORD_ARRAY(R, Name)                                                 \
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
#define KX_FOR_EACH_RECORD_ARRAY(X)      \
  X(TIndex32, TKXArrayIndex32)           \
  X(TIndex64, TKXArrayIndex64)           \
  X(TIndexFloat32, TKXArrayIndexFloat32) \
  X(TIndexFloat64, TKXArrayIndexFloat64) \
  X(TSection32, TKXArraySection32)       \
  X(TSection64, TKXArraySection64)       \
  KX_FOR_EACH_BUS_RECORD(X)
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
