#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The array of the whole application: one element type, a signed 64-bit index range Low..High,
// item access, raw access through an accessor, slices that share the root's storage, shifted
// views and append of touching slices. Every interface result is counted for the caller.
// Indices are absolute: a slice shows item i at index i, as its root does.

#include "arrays/host_types.h"

class IArrayNewAccessor : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{817ACCB7-6573-4E3A-A3D7-E03BB93B0214}");
  // The address of item Low of the array the accessor was made for; the storage stays where it
  // is while the accessor lives.
  virtual void* GetDataPointer() = 0;

 protected:
  ~IArrayNewAccessor() = default;
};

class IArrayNew : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{C5F51FCB-9B8D-4A36-9BE4-40CAF2563472}");
  virtual TKXVarType GetElementType() = 0;
  virtual int32_t GetElementSize() = 0;
  virtual const TKxRecordInfo* GetRecordInfo() = 0;
  // The address of item Low without holding it: valid only while nothing resizes or releases
  // the storage. Hold an accessor for a guarded address.
  virtual void* GetDataPointer() = 0;
  virtual void ReleaseDataPointer() = 0;
  // Copies item nIndex into the caller's element-sized buffer, which then owns the element's
  // references (counted interfaces). The buffer must hold a valid element (all zero is one):
  // the references it held are released. Raises EKXDIndexOutOfBounds outside Low..High.
  virtual void GetItemRaw(int64_t nIndex, void* AItem) = 0;
  virtual const TKxElementTypeInfo* GetElementTypeInfo() = 0;
  virtual int64_t GetLow() = 0;
  virtual int64_t GetHigh() = 0;
  // High - Low + 1 on the low 32 bits: arrays longer than 2^31 - 1 items do not fit it.
  virtual int32_t GetLength() = 0;
  virtual ComPtr<IArrayNewAccessor> GetAccessor() = 0;
  virtual ComPtr<IArrayNew> Slice(int64_t nFirst, int32_t nCount) = 0;
  virtual ComPtr<IArrayNew> SliceFromTo(int64_t nLow, int64_t nHigh) = 0;
  virtual ComPtr<IArrayNew> SliceKinFromTo(int64_t nLow, int64_t nHigh) = 0;
  virtual ComPtr<IArrayNew> Shift(int32_t nIndexOffset) = 0;
  virtual ComPtr<IArrayNew> Append(IArrayNew* other) = 0;
  virtual bool TryAppend(IArrayNew* other, ComPtr<IArrayNew>& result) = 0;

 protected:
  ~IArrayNew() = default;
};

template <class T>
class IArrayNewEnumerator : public virtual IInterface {
 public:
  virtual T GetCurrent() = 0;
  virtual bool MoveNext() = 0;
  virtual void Reset() = 0;

 protected:
  ~IArrayNewEnumerator() = default;
};

// Typed item access for host type T. The identifier is the same for every T: reach it through
// TypedArray<T>, which checks the element type first.
template <class T>
class IArrayNewT : public virtual IArrayNew {
 public:
  static constexpr QUuid IID = KxGuid("{9C49C847-E555-4C6F-8565-1E5D39A1C7BD}");
  // Raise EKXDIndexOutOfBounds outside Low..High (GetFirst and GetLast on an empty array too).
  virtual T GetItem(int64_t nIndex) = 0;
  virtual T GetFirst() = 0;
  virtual T GetLast() = 0;
  virtual ComPtr<IArrayNewEnumerator<T>> GetEnumerator() = 0;
  virtual ComPtr<IArrayNewT<T>> SliceT(int64_t nFirst, int32_t nCount) = 0;
  virtual ComPtr<IArrayNewT<T>> SliceFromToT(int64_t nLow, int64_t nHigh) = 0;
  virtual ComPtr<IArrayNewT<T>> SliceKinFromToT(int64_t nLow, int64_t nHigh) = 0;
  virtual ComPtr<IArrayNewT<T>> ShiftT(int32_t nIndexOffset) = 0;

 protected:
  ~IArrayNewT() = default;
};

// The typed interface of an array whose host type is T, or none.
template <class T>
ComPtr<IArrayNewT<T>> TypedArray(IArrayNew* array) {
  if (!array || array->GetElementTypeInfo() != TypeInfoOf<T>()) return {};
  return QueryAs<IArrayNewT<T>>(array);
}
template <class T, class U>
ComPtr<IArrayNewT<T>> TypedArray(const ComPtr<U>& array) {
  return TypedArray<T>(static_cast<IArrayNew*>(array.get()));
}
