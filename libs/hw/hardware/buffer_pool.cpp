/*
 * Derives a memory budget from the physical memory size and fills a pool with equal zeroed buffers
 * up to that budget, cutting the count while at least one still fits.
 */
#include "buffer_pool.h"

#include <cstdlib>
#include <new>
#include <stdexcept>

#include "libkorvex-core.h"

namespace korvex::hw {

uint64_t memoryBudgetFor(uint64_t physicalSize) {
  if (physicalSize < 0x20000000) return 0x4000000;
  if (physicalSize > 0x80000007) return 0x10000000;
  return physicalSize / 8;
}

uint64_t memoryBudget() {
  static const uint64_t budget = memoryBudgetFor(korvex_core_memory_get_physical_size());
  return budget;
}

PoolBuffer::PoolBuffer(uint64_t bytes) : data(static_cast<uint8_t*>(std::calloc(bytes, 1))), size(bytes) {
  if (!data) throw std::bad_alloc();
}

void PoolBuffer::Free::operator()(uint8_t* p) const { std::free(p); }

BufferPool::BufferPool(uint64_t bufferSize, uint64_t wantedCount, uint64_t budget) {
  uint64_t count = wantedCount;
  // Eight wanted buffers of 0x3000000 bytes against a budget of 0x10000000 become 5; testing the
  // quotient first keeps the product from overflowing.
  if (bufferSize != 0 && (count > budget / bufferSize || bufferSize * count > budget)) count = budget / bufferSize;
  if (count == 0 || bufferSize == 0) throw std::runtime_error("hier");
  buffers.reserve(count);
  for (uint64_t i = 0; i < count; ++i) buffers.push_back(std::make_unique<PoolBuffer>(bufferSize));
}

}  // namespace korvex::hw
