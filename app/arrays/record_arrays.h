#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The named explicit arrays of position and bus-message records. Each behaves exactly like the
// explicit array of its record; only its class name (shown in error messages, the bus records'
// from their descriptions) is its own, and its slices are of the same class. The float sections
// have no named class.

#include "arrays/explicit_array.h"

template <class R>
class TKXRecordArray final : public TArrayNew<R> {
 public:
  TKXRecordArray(int64_t nLength, int64_t nLow) : TArrayNew<R>(nLength, nLow) {}
  TKXRecordArray(TKxValues<R> initial, int64_t nLow) : TArrayNew<R>(std::move(initial), nLow) {}
  QString ClassName() const override;

 protected:
  explicit TKXRecordArray(const TKxSliceTreeItem* relative) : TArrayNew<R>(relative) {}
  TKxSliceTreeItem* CreateRelative() const override { return new TKXRecordArray(this); }
};

// Every named array class; record_arrays.cpp makes each one (a bus record's from
// KX_FOR_EACH_BUS_RECORD, with the name its description gives).
using TKXArrayIndex32 = TKXRecordArray<TIndex32>;
using TKXArrayIndex64 = TKXRecordArray<TIndex64>;
using TKXArrayIndexFloat32 = TKXRecordArray<TIndexFloat32>;
using TKXArrayIndexFloat64 = TKXRecordArray<TIndexFloat64>;
using TKXArraySection32 = TKXRecordArray<TSection32>;
using TKXArraySection64 = TKXRecordArray<TSection64>;
using TKXArrayCanMessage = TKXRecordArray<TCANMessage>;
using TKXArrayI2CMessage = TKXRecordArray<TI2CMessage>;
using TKXArrayProfibusMessage = TKXRecordArray<TProfibusMessage>;
using TKXArraySPIMessage = TKXRecordArray<TSPIMessage>;
using TKXArrayUARTMessage = TKXRecordArray<TUARTMessage>;
using TKXArrayLINMessage = TKXRecordArray<TLINMessage>;
using TKXArrayDMX512Message = TKXRecordArray<TDMX512Message>;
using TKXArraySENTMessage = TKXRecordArray<TSENTMessage>;
using TKXArrayFlexRayMessage = TKXRecordArray<TFlexRayMessage>;

#define KX_EXTERN_RECORD_ARRAY(R, ...) extern template class TKXRecordArray<R>;
KX_EXTERN_RECORD_ARRAY(TIndex32)
KX_EXTERN_RECORD_ARRAY(TIndex64)
KX_EXTERN_RECORD_ARRAY(TIndexFloat32)
KX_EXTERN_RECORD_ARRAY(TIndexFloat64)
KX_EXTERN_RECORD_ARRAY(TSection32)
KX_EXTERN_RECORD_ARRAY(TSection64)
KX_FOR_EACH_BUS_RECORD(KX_EXTERN_RECORD_ARRAY)
#undef KX_EXTERN_RECORD_ARRAY

// A named array class: its name and its constructor (a new zero-filled root).
struct TKxRecordArrayClass {
  const char* name;
  ComPtr<IArrayNew> (*create)(int64_t nLength, int64_t nLow);
};

// The named class of a bus-message record type, or none for any other type (position records
// included).
const TKxRecordArrayClass* RecordTypeToArrayClass(const TKxElementTypeInfo* typeInfo);
