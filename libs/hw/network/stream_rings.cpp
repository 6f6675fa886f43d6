#include "network/stream_rings.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

namespace korvex::hw {

StreamRings::StreamRings(const std::vector<bool>& enabled, const std::vector<uint32_t>& sampleSizes,
                         uint64_t recordLength, uint64_t budget)
    : sampleSizes_(sampleSizes) {
  rings_.resize(std::min(enabled.size(), sampleSizes.size()));
  for (std::size_t i = 0; i < rings_.size(); ++i) {
    const uint64_t size = sampleSizes[i];
    if (!enabled[i] || size == 0 || recordLength == 0 || recordLength > std::numeric_limits<uint64_t>::max() / size)
      continue;
    try {
      rings_[i] = std::make_unique<BufferPool>(recordLength * size, kBlocksPerRing, budget);
      lastChannel_ = uint16_t(i);
    } catch (const std::exception&) {
      // Too large for the budget: this channel streams nothing.
    }
  }
}

StreamRings::WriteResult StreamRings::write(uint16_t channel, std::span<const uint8_t> bytes) {
  WriteResult result;
  BufferPool* pool = ring(channel);
  if (pool == nullptr) return result;
  while (!bytes.empty()) {
    PoolBuffer& block = pool->buffer(pool->writeIndex);
    uint32_t state = kFree;
    if (block.state.load() != kFilling && !block.state.compare_exchange_strong(state, kFilling)) {
      result.overflow = true;
      return result;
    }
    const std::size_t room = block.size - pool->filled;
    const std::size_t n = std::min(room, bytes.size());
    std::memcpy(block.data.get() + pool->filled, bytes.data(), n);
    pool->filled += n;
    bytes = bytes.subspan(n);
    if (pool->filled == block.size) {
      block.state.exchange(kReady);
      pool->writeIndex = uint16_t((pool->writeIndex + 1) % pool->size());
      pool->filled = 0;
      ++result.blocksCompleted;
    }
  }
  return result;
}

uint32_t StreamRings::read(void* const* buffers, uint16_t channelCount, uint64_t start, uint32_t count) {
  const uint16_t n = uint16_t(std::min<std::size_t>(channelCount, rings_.size()));
  std::vector<PoolBuffer*> taken;
  taken.reserve(n);
  for (uint16_t i = 0; i < n; ++i) {
    BufferPool* pool = ring(i);
    if (pool == nullptr) continue;
    PoolBuffer& block = pool->buffer(pool->readIndex);
    uint32_t state = kReady;
    if (!block.state.compare_exchange_strong(state, kReading)) {
      // Not ready yet: what was taken stays for the next read.
      for (PoolBuffer* back : taken) back->state.exchange(kReady);
      return 0;
    }
    taken.push_back(&block);
  }
  if (taken.empty()) return 0;
  uint32_t delivered = std::numeric_limits<uint32_t>::max();
  std::size_t next = 0;
  for (uint16_t i = 0; i < n; ++i) {
    BufferPool* pool = ring(i);
    if (pool == nullptr) continue;
    PoolBuffer& block = *taken[next++];
    const uint64_t size = sampleSizes_[i];
    const uint64_t samples = block.size / size;
    const uint64_t available = start < samples ? samples - start : 0;
    const auto copied = uint32_t(std::min<uint64_t>(count, available));
    if (buffers[i] != nullptr && copied != 0)
      std::memcpy(buffers[i], block.data.get() + start * size, std::size_t(copied) * size);
    delivered = std::min(delivered, copied);
    block.state.exchange(kFree);
    pool->readIndex = uint16_t((pool->readIndex + 1) % pool->size());
  }
  return delivered;
}

}  // namespace korvex::hw
