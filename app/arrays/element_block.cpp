#include "arrays/element_block.h"

#include <mutex>
#include <new>
#include <utility>

namespace {
// Blocks from this size on come as fresh pages from the system, each page costing a fault and a
// kernel clearing on first touch: for the tens of megabytes of a long record that outweighs the
// work that fills them. Smaller blocks stay with the heap, which reuses freed memory by itself.
constexpr size_t kKeptBlockFrom = size_t(16) << 20;
// The largest freed block kept for the next one of its size.
constexpr size_t kKeptBlockUpTo = size_t(512) << 20;

// The last freed large block: a record processed again and again (each pass makes a new output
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
}  // namespace

void* AllocateElementStorage(size_t nBytes) {
  if (nBytes >= kKeptBlockFrom) {
    TKeptBlock& kept = KeptBlock();
    const std::lock_guard<std::mutex> guard(kept.Lock);
    if (kept.Block && kept.Bytes == nBytes) return std::exchange(kept.Block, nullptr);
  }
  return ::operator new(nBytes);
}

void FreeElementStorage(void* p, size_t nBytes) {
  if (nBytes >= kKeptBlockFrom && nBytes <= kKeptBlockUpTo) {
    TKeptBlock& kept = KeptBlock();
    const std::lock_guard<std::mutex> guard(kept.Lock);
    std::swap(p, kept.Block);
    kept.Bytes = nBytes;
  }
  ::operator delete(p);
}
