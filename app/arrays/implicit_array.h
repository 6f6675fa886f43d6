#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of every array that computes its items instead of storing them: constant,
// alternating and linear arrays and the converting views. Items are computed on each read;
// whoever wants the samples as memory (an accessor, a data address, GetExplicit) gets an
// explicit copy, made once per node and kept. A slice reuses the copy of the nearest ancestor
// that covers it, so one implicit tree converges on one explicit tree.
//
// Each copy covers the node's whole extent Low..HighMax (HighMax exceeds High where the node
// took over touching slices), so a descendant that lies past High still finds its items there.

#include "arrays/explicit_array.h"
#include "arrays/view_interfaces.h"

template <class T>
class TCustomArrayImplicit : public TCustomArrayNewT<T>,
                             public virtual IArrayNewImplicitT<T>,
                             public virtual IArrayNewImplicit {
 public:
  ComPtr<IArrayNew> GetExplicit() override { return GetExplicitT(); }
  ComPtr<IArrayNewT<T>> GetExplicitT() override;
  ComPtr<IArrayNewAccessor> GetAccessor() override { return GetExplicitT()->GetAccessor(); }

 protected:
  // A new root with a lock of its own (without relative) or a further node of a tree.
  explicit TCustomArrayImplicit(const TKxSliceTreeItem* relative) : TCustomArrayNewT<T>(relative) {}
  // A new root Low = nLow, High = nLow + nLength - 1.
  TCustomArrayImplicit(int32_t nLength, int32_t nLow);
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

  // Writes the item of index Low + k into items[k] for k < count, where count is the node's
  // extent HighMax - Low + 1. Runs under the tree's write lock.
  virtual void FillExplicit(T* items, int64_t count) = 0;

 private:
  // The copy of Low..HighMax, made if there is none; under the write lock.
  ComPtr<IArrayNewT<T>> ExplicitOverSized();
  void DropExplicits();
  void DropDescendantExplicits();
  static TCustomArrayImplicit* Of(TKxSliceTreeItem* node) { return static_cast<TCustomArrayImplicit*>(node); }

  ComPtr<IArrayNewT<T>> FExplicitRefOverSized;  // Low..HighMax
  ComPtr<IArrayNewT<T>> FExplicitRef;           // Low..High; set only while the above is set
};

#define KX_EXTERN_IMPLICIT(T) extern template class TCustomArrayImplicit<T>;
KX_EXTERN_IMPLICIT(TWordBool)
KX_EXTERN_IMPLICIT(float)
KX_EXTERN_IMPLICIT(double)
#undef KX_EXTERN_IMPLICIT
