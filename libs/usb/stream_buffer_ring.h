// SPDX-License-Identifier: GPL-3.0-or-later
// The ring of equal buffers a data stream reads into, two reads ahead of the
// client.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace korvex::usb {

class StreamBufferRing {
 public:
  enum BufferState : uint32_t { kFree = 0, kFilling = 1, kFull = 2, kLocked = 3 };
  enum class Completion { Partial, BufferFull, Short };

  // Throws std::bad_alloc when the buffers cannot be had.
  StreamBufferRing(uint64_t bufferSize, uint64_t bufferCount, uint64_t maxTransferSize, uint64_t packetSize);

  // The next read's target; false when the buffer it needs is not free.
  bool nextRequest(uint8_t*& address, uint64_t& length);
  // Settles the oldest queued read with the bytes it actually moved.
  Completion completeRequest(uint64_t transferred);
  bool lock(void*& data, uint64_t& length);
  bool unlock();

 private:
  struct Buffer {
    std::atomic<uint32_t> state{kFree};
    std::unique_ptr<uint8_t[]> data;
  };
  struct StreamRequest {
    bool completesBuffer = false;
    size_t buffer = 0;
    uint8_t* copyTarget = nullptr;
    const uint8_t* copySource = nullptr;
    uint64_t copyLength = 0;
    uint64_t transferLength = 0;
  };

  static bool claim(Buffer& buffer, uint32_t from, uint32_t to) {
    return buffer.state.compare_exchange_strong(from, to);
  }

  uint64_t bufferSize_;
  uint64_t packetSize_;
  uint64_t allocationSize_;
  uint64_t transferSize_;
  std::vector<Buffer> buffers_;
  size_t readIndex_ = 0;
  bool locked_ = false;
  size_t fillIndex_ = 0;
  uint64_t fillOffset_ = 0;
  std::deque<StreamRequest> requests_;
};

}  // namespace korvex::usb
