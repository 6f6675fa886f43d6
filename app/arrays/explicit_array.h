#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The explicit array: the one array kind that holds samples of its own. The root of a tree owns
// the block; its slices read and write the root's block under the tree's read lock and take a
// copy of the values they reach when the root dies. The accessor is the only way to hold the
// samples as memory: it keeps the root alive and hands out the address of the array's item Low.

#include "arrays/custom_array.h"
#include "arrays/element_block.h"

template <class T>
class TArrayNew : public TCustomArrayNewT<T> {
 public:
  // A new root of nLength zero elements from nLow on.
  TArrayNew(int64_t nLength, int64_t nLow);
  // A new root over the caller's block, shared, not copied: item nLow is the block's first.
  TArrayNew(TKxValues<T> initial, int64_t nLow);
  // A new root over nLength elements of the caller's block from element nFirst on, shared: many
  // small arrays over disjoint ranges of one block cost one block. Resizing takes a copy of the
  // range first.
  TArrayNew(TKxValues<T> shared, int64_t nFirst, int64_t nLength, int64_t nLow);
  // A new root without storage, range 0..0: give it Low and Length before use.
  TArrayNew();

  QString ClassName() const override;
  T GetItem(int64_t nIndex) override;
  void SetItem(int64_t nIndex, const T& value);
  // Interface of this area; no caller in the program yet.
  void SetFirst(const T& value) { SetItem(this->FLow, value); }
  // Interface of this area; no caller in the program yet.
  void SetLast(const T& value) { SetItem(this->FHigh, value); }
  void SetLength(int64_t count) override;
  ComPtr<IArrayNewAccessor> GetAccessor() override;
  void* GetDataPointer() override;

  // The raw address of the root's first item, counted as accessed; only for roots.
  void* Access();
  void UnAccess() { --FAccessCount; }
  int32_t AccessCount() const { return FAccessCount.load(); }

 protected:
  explicit TArrayNew(const TKxSliceTreeItem* relative) : TCustomArrayNewT<T>(relative) {}
  TKxSliceTreeItem* CreateRelative() const override { return new TArrayNew(this); }
  void BecomeRoot() override;

 private:
  // Runs f(element) on the element at nIndex: directly on a root, through the root under the
  // tree's read lock on a slice.
  template <class F>
  void WithElement(int64_t nIndex, F&& f);

  TKxValues<T> FValues;
  int64_t FFirst = 0;  // the element of FValues at item Low, on a root
  std::atomic<int32_t> FAccessCount{0};
};

template <class T>
class TArrayNewAccessor final : public IArrayNewAccessor {
 public:
  TArrayNewAccessor(TArrayNew<T>* root, int64_t byteOffset);
  ~TArrayNewAccessor();
  HRESULT QueryInterface(const QUuid& iid, void** obj) override;
  int32_t _AddRef() override { return ++FRefCount; }
  int32_t _Release() override {
    const int32_t count = --FRefCount;
    if (count == 0) delete this;
    return count;
  }
  void* GetDataPointer() override { return FDataPointer; }

 private:
  std::atomic<int32_t> FRefCount{0};
  ComPtr<IArrayNew> FArray;
  TArrayNew<T>* FRoot;
  void* FDataPointer;
};

#define KX_EXTERN_ARRAY(T, ...)              \
  extern template class TCustomArrayNewT<T>; \
  extern template class TArrayNew<T>;        \
  extern template class TArrayNewAccessor<T>;
KX_FOR_EACH_HOST_TYPE(KX_EXTERN_ARRAY)
#undef KX_EXTERN_ARRAY
