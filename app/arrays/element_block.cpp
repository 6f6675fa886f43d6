#include "arrays/element_block.h"

#include <mutex>
#include <utility>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
// Below this a block stays with the ordinary heap, which reuses freed memory by itself.
constexpr size_t kHugeBlockFrom = 8 * kHugePage;
// The largest freed block kept for the next one of its size.
constexpr size_t kKeptBlockUpTo = size_t(512) << 20;

size_t HugeBlockBytes(size_t nBytes) { return (nBytes + kHugePage - 1) / kHugePage * kHugePage; }

// The last freed huge block: a record processed again and again (each pass makes a new output
// of the same size) reuses pages that are mapped already.
struct TKeptBlock {
  std::mutex Lock;
  void* Block = nullptr;
  size_t Bytes = 0;
};
TKeptBlock& KeptBlock() {
  static TKeptBlock kept;
  return kept;
}

void FreeHugeBlock(void* p) { ::operator delete(p, std::align_val_t(kHugePage)); }
}  // namespace

void* AllocateElementStorage(size_t nBytes) {
  if (nBytes < kHugeBlockFrom) return ::operator new(nBytes);
  const size_t bytes = HugeBlockBytes(nBytes);
  {
    TKeptBlock& kept = KeptBlock();
    const std::lock_guard<std::mutex> guard(kept.Lock);
    if (kept.Block && kept.Bytes == bytes) return std::exchange(kept.Block, nullptr);
  }
  void* p = ::operator new(bytes, std::align_val_t(kHugePage));
#ifdef __linux__
  madvise(p, bytes, MADV_HUGEPAGE);  // advice only: without huge pages the block still works
#endif
  return p;
}

void FreeElementStorage(void* p, size_t nBytes) {
  if (nBytes < kHugeBlockFrom) {
    ::operator delete(p);
    return;
  }
  const size_t bytes = HugeBlockBytes(nBytes);
  if (bytes <= kKeptBlockUpTo) {
    TKeptBlock& kept = KeptBlock();
    const std::lock_guard<std::mutex> guard(kept.Lock);
    std::swap(p, kept.Block);
    kept.Bytes = bytes;
  }
  if (p) FreeHugeBlock(p);
}
