#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A shifted view: the items of a source array under an index range moved by a fixed offset
// (view index i shows source index i + offset). It holds no storage: reads and the accessor go
// to the source, and a slice of the view is a shifted view of the source's slice. Each view is
// a root of its own and never has children.

#include "arrays/custom_array.h"

template <class T>
class TArrayShift : public TCustomArrayNewT<T> {
 public:
  TArrayShift(IArrayNewT<T>* source, int32_t nIndexOffset);

  QString ClassName() const override;
  T GetItem(int64_t nIndex) override;
  void GetItemRaw(int64_t nIndex, void* AItem) override;
  ComPtr<IArrayNewAccessor> GetAccessor() override { return FSource->GetAccessor(); }
  ComPtr<IArrayNewT<T>> SliceT(int64_t nFirst, int32_t nCount) override;
  ComPtr<IArrayNewT<T>> SliceFromToT(int64_t nLow, int64_t nHigh) override;
  ComPtr<IArrayNewT<T>> SliceKinFromToT(int64_t nLow, int64_t nHigh) override;

  IArrayNewT<T>* Source() const { return FSource.get(); }
  int32_t IndexOffset() const { return FIndexOffset; }

 protected:
  // A view never gets slices of its own tree; the slice tree never asks it for one.
  TKxSliceTreeItem* CreateRelative() const override { return nullptr; }

 private:
  ComPtr<IArrayNewT<T>> FSource;
  int32_t FIndexOffset;
};

#define KX_EXTERN_SHIFT(T, ...) extern template class TArrayShift<T>;
KX_FOR_EACH_HOST_TYPE(KX_EXTERN_SHIFT)
#undef KX_EXTERN_SHIFT
