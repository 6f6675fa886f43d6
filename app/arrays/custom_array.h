#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base arrays: a slice-tree node with an element type (TCustomArrayNew) and its typed form
// (TCustomArrayNewT<T>), which answers everything but item access and raw access. Explicit
// arrays and views fill in GetItem and GetAccessor.

#include "arrays/array_interfaces.h"
#include "arrays/data_exceptions.h"
#include "arrays/slice_tree.h"

class TCustomArrayNew : public TKxSliceTreeItem, public virtual IArrayNew {
 public:
  TKXVarType GetElementType() override { return FElementType; }
  const TKxRecordInfo* GetRecordInfo() override { return FRecordInfo; }
  int64_t GetLow() override { return FLow; }
  int64_t GetHigh() override { return FHigh; }
  int32_t GetLength() override { return int32_t(uint32_t(FHigh) - uint32_t(FLow) + 1u); }

  // Moves the start of the range and nothing else.
  void SetLow(int64_t nLow) { FLow = nLow; }
  // High = Low + count - 1; arrays with storage resize it first.
  virtual void SetLength(int64_t count);

 protected:
  TCustomArrayNew(const TKxSliceTreeItem* relative, const TKxElementTypeInfo* elementType);
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  // Raises EKXDIndexOutOfBounds unless Low <= nIndex <= High.
  void CheckIndex(int64_t nIndex) const;
  // Raises when this array is a root: only slices of one tree can be appended.
  ComPtr<IArrayNew> AppendNodes(IArrayNew* other, bool raise);

 private:
  TKXVarType FElementType;
  const TKxRecordInfo* FRecordInfo;
};

template <class T>
class TCustomArrayNewT : public TCustomArrayNew, public virtual IArrayNewT<T> {
 public:
  int32_t GetElementSize() override { return int32_t(sizeof(T)); }
  const TKxElementTypeInfo* GetElementTypeInfo() override { return TypeInfoOf<T>(); }
  void* GetDataPointer() override { return GetAccessor()->GetDataPointer(); }
  void ReleaseDataPointer() override {}
  void GetItemRaw(int64_t nIndex, void* AItem) override;
  T GetFirst() override { return this->GetItem(FLow); }
  T GetLast() override { return this->GetItem(FHigh); }
  ComPtr<IArrayNewEnumerator<T>> GetEnumerator() override;

  ComPtr<IArrayNew> Slice(int64_t nFirst, int32_t nCount) override { return SliceT(nFirst, nCount); }
  ComPtr<IArrayNew> SliceFromTo(int64_t nLow, int64_t nHigh) override { return SliceFromToT(nLow, nHigh); }
  ComPtr<IArrayNew> SliceKinFromTo(int64_t nLow, int64_t nHigh) override { return SliceKinFromToT(nLow, nHigh); }
  ComPtr<IArrayNew> Shift(int32_t nIndexOffset) override { return ShiftT(nIndexOffset); }
  ComPtr<IArrayNewT<T>> SliceT(int64_t nFirst, int32_t nCount) override {
    return SliceFromToT(nFirst, nFirst + nCount - 1);
  }
  ComPtr<IArrayNewT<T>> SliceFromToT(int64_t nLow, int64_t nHigh) override {
    return AdoptNode(SliceNodeFromTo(nLow, nHigh));
  }
  ComPtr<IArrayNewT<T>> SliceKinFromToT(int64_t nLow, int64_t nHigh) override {
    return AdoptNode(SliceKinNodeFromTo(nLow, nHigh));
  }
  ComPtr<IArrayNewT<T>> ShiftT(int32_t nIndexOffset) override;
  ComPtr<IArrayNew> Append(IArrayNew* other) override { return AppendNodes(other, true); }
  bool TryAppend(IArrayNew* other, ComPtr<IArrayNew>& result) override {
    result = AppendNodes(other, false);
    return bool(result);
  }

 protected:
  explicit TCustomArrayNewT(const TKxSliceTreeItem* relative) : TCustomArrayNew(relative, TypeInfoOf<T>()) {}
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  // Takes over the reference that the slice tree counted for the caller. Every node of a tree
  // is made by CreateRelative of the tree's own class, so the node is one of this class: a
  // downcast, where a cast across the virtual interface bases would cost more than the slice.
  static ComPtr<IArrayNewT<T>> AdoptNode(TKxSliceTreeItem* node) {
    return ComPtr<IArrayNewT<T>>::Adopt(static_cast<TCustomArrayNewT*>(node));
  }
};

// Walks an array from Low to High; keeps the array alive while it walks.
template <class T>
class TArrayNewEnumerator final : public IArrayNewEnumerator<T> {
 public:
  explicit TArrayNewEnumerator(IArrayNewT<T>* array) : FArrayNew(array) { Reset(); }
  HRESULT QueryInterface(const QUuid& iid, void** obj) override;
  int32_t _AddRef() override { return ++FRefCount; }
  int32_t _Release() override {
    const int32_t count = --FRefCount;
    if (count == 0) delete this;
    return count;
  }
  T GetCurrent() override { return FArrayNew->GetItem(FIndex); }
  bool MoveNext() override {
    if (FIndex >= FArrayNew->GetHigh()) return false;
    ++FIndex;
    return true;
  }
  void Reset() override { FIndex = FArrayNew->GetLow() - 1; }

 private:
  std::atomic<int32_t> FRefCount{0};
  int64_t FIndex = 0;
  ComPtr<IArrayNewT<T>> FArrayNew;
};
