#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Arrays made by the hundred for one result, such as each decoded message's data bytes and
// acknowledge bits, placed side by side in one block of memory: making one costs no allocation
// of its own, and letting it go no return to the heap. Each array still lives as long as its
// references, on whichever thread lets it go; the block goes back to the heap with the last.

#include "arrays/explicit_array.h"

#include <atomic>
#include <cstddef>
#include <utility>

class TArraySlab {
 public:
  // Room for ACount arrays; more are made on the heap.
  explicit TArraySlab(size_t ACount);
  ~TArraySlab();

  // A root of ALength elements of ABlock from element AFirst on, shared, item 0 the first; of
  // none, a root without storage.
  template <class T>
  ComPtr<IArrayNew> Range(const TKxValues<T>& ABlock, int64_t AFirst, int64_t ALength);

  TArraySlab(const TArraySlab&) = delete;
  TArraySlab& operator=(const TArraySlab&) = delete;

 private:
  template <class T>
  class TSlabArray;
  // Each slot holds the block's count of holders, then an array.
  static constexpr size_t kSlotHead = alignof(std::max_align_t), kSlotSize = kSlotHead + 160;
  // The slab holds the block for every slot while it lives, and lets go of those it did not fill
  // at its end: the arrays it makes need no count of their own.
  struct THolders {
    std::atomic<size_t> Count;
  };
  void* Take();
  // An array of the slab gone; AHolds of the block's holds let go.
  static void Let(void* AArray);
  static void Drop(THolders* AHolders, size_t AHolds);

  THolders* FHolders = nullptr;  // at the block's start
  char* FNext = nullptr;
  char* FEnd = nullptr;
};

// Made counted once, for the slab's caller.
template <class T>
class TArraySlab::TSlabArray final : public TArrayNew<T> {
 public:
  template <class... TArguments>
  explicit TSlabArray(TArguments&&... AArguments) : TArrayNew<T>(std::forward<TArguments>(AArguments)...) {
    this->CountForItsMaker();
  }
  static void* operator new(size_t, TArraySlab& ASlab) { return ASlab.Take(); }
  static void operator delete(void* AArray, TArraySlab&) { Let(AArray); }  // a constructor raised
  static void operator delete(void* AArray) { Let(AArray); }
};

template <class T>
ComPtr<IArrayNew> TArraySlab::Range(const TKxValues<T>& ABlock, int64_t AFirst, int64_t ALength) {
  static_assert(kSlotHead + sizeof(TSlabArray<T>) <= kSlotSize && alignof(TSlabArray<T>) <= kSlotHead);
  // An empty array holds no block.
  TKxValues<T> block = ALength > 0 ? ABlock : TKxValues<T>();
  const int64_t first = ALength > 0 ? AFirst : 0;
  if (FNext == FEnd)
    return ComPtr<IArrayNew>(static_cast<IArrayNew*>(new TArrayNew<T>(std::move(block), first, ALength, 0)));
  return ComPtr<IArrayNew>::Adopt(
      static_cast<IArrayNew*>(new (*this) TSlabArray<T>(std::move(block), first, ALength, int64_t(0))));
}
