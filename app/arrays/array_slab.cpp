#include "arrays/array_slab.h"

#include <cstdlib>
#include <new>

TArraySlab::TArraySlab(size_t ACount) {
  const size_t bytes = kSlotHead + ACount * kSlotSize;
  void* const block = std::malloc(bytes);
  if (!block) throw std::bad_alloc();
  // A hold for every slot, and the slab's own.
  FHolders = ::new (block) THolders{{ACount + 1}};
  FNext = static_cast<char*>(block) + kSlotHead;
  FEnd = FNext + ACount * kSlotSize;
}

TArraySlab::~TArraySlab() { Drop(FHolders, size_t(FEnd - FNext) / kSlotSize + 1); }

void* TArraySlab::Take() {
  char* const slot = FNext;
  FNext += kSlotSize;
  *reinterpret_cast<THolders**>(slot) = FHolders;
  return slot + kSlotHead;
}

void TArraySlab::Let(void* AArray) { Drop(*reinterpret_cast<THolders**>(static_cast<char*>(AArray) - kSlotHead), 1); }

void TArraySlab::Drop(THolders* AHolders, size_t AHolds) {
  // The last holder frees the block, after every other holder's writes to its slot.
  if (AHolders->Count.fetch_sub(AHolds, std::memory_order_acq_rel) != AHolds) return;
  AHolders->~THolders();
  std::free(AHolders);
}
