#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Definitions of TCustomArrayImplicit; included only where it is instantiated.

#include "arrays/implicit_array.h"
#include "arrays/tree_lock_scope.h"

#include <limits>

template <class T>
TCustomArrayImplicit<T>::TCustomArrayImplicit(int32_t nLength, int32_t nLow) : TCustomArrayNewT<T>(nullptr) {
  this->FLow = nLow;
  TCustomArrayNew::SetLength(nLength);
}

template <class T>
bool TCustomArrayImplicit<T>::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IArrayNewImplicitT<T>::IID) {
    *obj = static_cast<IArrayNewImplicitT<T>*>(this);
  } else if (iid == IArrayNewImplicit::IID) {
    *obj = static_cast<IArrayNewImplicit*>(this);
  } else {
    return TCustomArrayNewT<T>::GetOwnInterface(iid, obj);
  }
  this->_AddRef();
  return true;
}

template <class T>
ComPtr<IArrayNewT<T>> TCustomArrayImplicit<T>::GetExplicitT() {
  {
    // Another thread materialising an ancestor drops this node's copy under the write lock;
    // the read lock keeps the copy alive until it is counted for the caller.
    TKxTreeReadScope read(*this);
    if (FExplicitRef) return FExplicitRef;
  }
  TKxTreeWriteScope write(*this);
  if (FExplicitRef) return FExplicitRef;
  const int64_t low = this->FLow;
  const int64_t highMax = this->HighMax();
  for (TKxSliceTreeItem* a = this->Parent(); a; a = a->Parent()) {
    TCustomArrayImplicit* ancestor = Of(a);
    if (!ancestor->FExplicitRefOverSized) continue;
    const int64_t copyHigh = ancestor->FExplicitRefOverSized->GetHigh();
    if (copyHigh < low) continue;
    if (copyHigh < highMax) {
      // Too short for this node: a higher copy may cover it, else rebuild this one.
      if (ancestor->Parent() && Of(ancestor->Parent())->FExplicitRefOverSized) continue;
      ancestor->DropExplicits();
    }
    const ComPtr<IArrayNewT<T>> copy = ancestor->ExplicitOverSized();
    FExplicitRefOverSized = copy->SliceFromToT(low, highMax);
    FExplicitRef = copy->SliceFromToT(low, this->FHigh);
    return FExplicitRef;
  }
  const ComPtr<IArrayNewT<T>> copy = ExplicitOverSized();
  FExplicitRef = copy->SliceFromToT(low, this->FHigh);
  DropDescendantExplicits();
  return FExplicitRef;
}

template <class T>
ComPtr<IArrayNewT<T>> TCustomArrayImplicit<T>::ExplicitOverSized() {
  if (FExplicitRefOverSized) return FExplicitRefOverSized;
  const int64_t count = this->HighMax() - this->FLow + 1;
  // An explicit array counts its items in 32 bits.
  if (count > std::numeric_limits<int32_t>::max())
    throw EKXDIndexOutOfBounds(this->HighMax(), this->FLow, this->FLow + std::numeric_limits<int32_t>::max() - 1);
  ComPtr<TArrayNew<T>> copy(new TArrayNew<T>(count, this->FLow));
  if (count > 0) {
    const ComPtr<IArrayNewAccessor> accessor = copy->GetAccessor();
    FillExplicit(static_cast<T*>(accessor->GetDataPointer()), count);
  }
  FExplicitRefOverSized = ComPtr<IArrayNewT<T>>(copy.get());
  return FExplicitRefOverSized;
}

template <class T>
void TCustomArrayImplicit<T>::DropExplicits() {
  FExplicitRef.reset();
  FExplicitRefOverSized.reset();
}

template <class T>
void TCustomArrayImplicit<T>::DropDescendantExplicits() {
  for (TKxSliceTreeItem* c = this->FirstChild(); c; c = c->NextSibling()) {
    Of(c)->DropExplicits();
    Of(c)->DropDescendantExplicits();
  }
}
