// SPDX-License-Identifier: GPL-3.0-or-later
// The rings that hold a network oscilloscope's streamed samples between the
// server's notifications and the device level's reads: one ring of record-
// sized blocks per enabled channel. The notification thread writes, one
// reader reads; they meet only in each block's atomic state.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "hardware/buffer_pool.h"

namespace korvex::hw {

class StreamRings {
 public:
  // Block states.
  static constexpr uint32_t kFree = 0;
  static constexpr uint32_t kFilling = 1;
  static constexpr uint32_t kReady = 2;
  static constexpr uint32_t kReading = 3;
  static constexpr uint64_t kBlocksPerRing = 50;

  // A ring for every enabled channel whose samples have a size; a channel
  // whose record does not fit the budget gets none.
  StreamRings(const std::vector<bool>& enabled, const std::vector<uint32_t>& sampleSizes, uint64_t recordLength,
              uint64_t budget = memoryBudget());

  bool hasRing(uint16_t channel) const { return channel < rings_.size() && rings_[channel] != nullptr; }
  // The highest channel with a ring; its completed blocks announce data.
  uint16_t lastChannel() const { return lastChannel_; }
  BufferPool* ring(uint16_t channel) const { return hasRing(channel) ? rings_[channel].get() : nullptr; }

  struct WriteResult {
    uint32_t blocksCompleted = 0;
    bool overflow = false;  // a block was still unread; the rest was dropped
  };
  // Appends bytes to the channel's ring, block after block.
  WriteResult write(uint16_t channel, std::span<const uint8_t> bytes);

  // Takes the next ready block of every ring below channelCount, copies
  // `count` samples from sample `start` on into the given buffers and frees
  // the blocks. When one ring has no ready block, the blocks taken go back
  // unread and 0 is returned. Returns the samples delivered per channel.
  uint32_t read(void* const* buffers, uint16_t channelCount, uint64_t start, uint32_t count);

 private:
  std::vector<std::unique_ptr<BufferPool>> rings_;
  std::vector<uint32_t> sampleSizes_;
  uint16_t lastChannel_ = 0;
};

}  // namespace korvex::hw
