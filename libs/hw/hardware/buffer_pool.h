// SPDX-License-Identifier: GPL-3.0-or-later
// The hardware library's memory budget and a pool of equal sample buffers
// bounded by it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace korvex::hw {

// Derived once per process from the physical memory size.
uint64_t memoryBudget();
// The rule itself, for a given physical memory size (0 when unknown).
uint64_t memoryBudgetFor(uint64_t physicalSize);

// Zero-filled through calloc: large blocks come as fresh zero pages, so a pool of a whole memory
// budget costs nothing until it is written, where clearing it by hand at every stream start had
// cost far more than the stream itself. Throws std::bad_alloc.
struct PoolBuffer {
  explicit PoolBuffer(uint64_t bytes);
  struct Free {
    void operator()(uint8_t* p) const;
  };
  std::unique_ptr<uint8_t[], Free> data;
  uint64_t size;
  std::atomic<uint32_t> state{0};  // switched between free and in use by the pool's users
};

class BufferPool {
 public:
  // Fewer buffers than wanted when they would exceed the budget; throws "hier"
  // when not even one fits or a size or count is 0.
  BufferPool(uint64_t bufferSize, uint64_t wantedCount, uint64_t budget = memoryBudget());

  size_t size() const { return buffers.size(); }
  PoolBuffer& buffer(size_t index) { return *buffers.at(index); }

  std::vector<std::unique_ptr<PoolBuffer>> buffers;
  uint16_t writeIndex = 0;
  uint64_t filled = 0;
  uint16_t readIndex = 0;
};

}  // namespace korvex::hw
