#include "arrays/element_block.h"

#include <array>
#include <mutex>
#include <new>

namespace {
// Blocks from this size on come as fresh pages from the system, each page costing a fault and a
// kernel clearing on first touch: for the tens of megabytes of a long record that outweighs the
// work that fills them. Smaller blocks stay with the heap, which reuses freed memory by itself.
constexpr size_t kKeptBlockFrom = size_t(16) << 20;
// The most memory the kept blocks hold together; a larger block is never kept.
constexpr size_t kKeptBytesUpTo = size_t(512) << 20;
// A pass over a record makes several large arrays (its samples, an output, what a worker keeps
// between them): keeping only the last one freed would leave the others on fresh pages each pass.
constexpr size_t kKeptBlocks = 4;

struct TKeptBlock {
  void* Block = nullptr;
  size_t Bytes = 0;
};

// The large blocks freed last, the oldest first: a record processed again and again (each pass
// makes new arrays of the same sizes) reuses pages that are mapped already.
struct TKeptBlocks {
  std::mutex Lock;
  std::array<TKeptBlock, kKeptBlocks> Blocks;
  size_t Count = 0;
  size_t Bytes = 0;

  TKeptBlock Remove(size_t AIndex) {
    const TKeptBlock removed = Blocks[AIndex];
    for (size_t i = AIndex + 1; i < Count; ++i) Blocks[i - 1] = Blocks[i];
    --Count;
    Bytes -= removed.Bytes;
    return removed;
  }
};
TKeptBlocks& KeptBlocks() {
  static TKeptBlocks kept;
  return kept;
}
}  // namespace

void* AllocateElementStorage(size_t nBytes) {
  if (nBytes >= kKeptBlockFrom) {
    TKeptBlocks& kept = KeptBlocks();
    const std::lock_guard<std::mutex> guard(kept.Lock);
    for (size_t i = kept.Count; i-- > 0;)
      if (kept.Blocks[i].Bytes == nBytes) return kept.Remove(i).Block;
  }
  return ::operator new(nBytes);
}

void FreeElementStorage(void* p, size_t nBytes) {
  if (nBytes < kKeptBlockFrom || nBytes > kKeptBytesUpTo) {
    ::operator delete(p);
    return;
  }
  std::array<TKeptBlock, kKeptBlocks> dropped;
  size_t droppedCount = 0;
  {
    TKeptBlocks& kept = KeptBlocks();
    const std::lock_guard<std::mutex> guard(kept.Lock);
    while (kept.Count == kKeptBlocks || kept.Bytes + nBytes > kKeptBytesUpTo) dropped[droppedCount++] = kept.Remove(0);
    kept.Blocks[kept.Count++] = {p, nBytes};
    kept.Bytes += nBytes;
  }
  // The system takes its pages back outside the lock.
  for (size_t i = 0; i < droppedCount; ++i) ::operator delete(dropped[i].Block);
}
