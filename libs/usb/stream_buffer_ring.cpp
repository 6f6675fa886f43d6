#include "stream_buffer_ring.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "libkorvex-core.h"

namespace korvex::usb {

StreamBufferRing::StreamBufferRing(uint64_t bufferSize, uint64_t bufferCount, uint64_t maxTransferSize,
                                   uint64_t packetSize)
    : bufferSize_(bufferSize), packetSize_(std::max<uint64_t>(packetSize, 1)) {
  // Room for a read of whole packets that runs past the buffer's end.
  allocationSize_ = bufferSize_ % packetSize_ == 0 ? bufferSize_ : bufferSize_ + packetSize_;
  // A ring larger than the machine's memory is refused before anything is allocated.
  const uint64_t physical = korvex_core_memory_get_physical_size();
  const uint64_t limit = physical != 0 ? physical : std::numeric_limits<uint64_t>::max();
  if (allocationSize_ < bufferSize_ || bufferCount > limit / allocationSize_) throw std::bad_alloc();
  buffers_ = std::vector<Buffer>(bufferCount);
  const uint64_t transferMax = std::max(maxTransferSize, packetSize_);
  transferSize_ = bufferSize_;
  if (bufferSize_ > transferMax) transferSize_ = bufferSize_ / ((bufferSize_ + transferMax - 1) / transferMax);
  if (transferSize_ % packetSize_ != 0) transferSize_ += packetSize_ - transferSize_ % packetSize_;
  for (Buffer& buffer : buffers_) buffer.data = std::make_unique<uint8_t[]>(allocationSize_);
}

bool StreamBufferRing::nextRequest(uint8_t*& address, uint64_t& length) {
  Buffer& buffer = buffers_[fillIndex_];
  if (fillOffset_ == 0 && !claim(buffer, kFree, kFilling)) return false;
  address = buffer.data.get() + fillOffset_;
  length = transferSize_;
  while (length > 0 && fillOffset_ + length > allocationSize_) length -= std::min(length, packetSize_);
  if (length == 0) return false;
  const uint64_t end = fillOffset_ + length;
  StreamRequest request{false, fillIndex_, nullptr, nullptr, 0, length};
  if (end < bufferSize_) {
    fillOffset_ = end;
    requests_.push_back(request);
    return true;
  }
  // This read reaches the buffer's end; its bytes past the end belong to the next buffer.
  request.completesBuffer = true;
  fillIndex_ = (fillIndex_ + 1) % buffers_.size();
  fillOffset_ = end - bufferSize_;
  if (fillOffset_ > 0) {
    Buffer& next = buffers_[fillIndex_];
    if (!claim(next, kFree, kFilling)) return false;
    request.copyTarget = next.data.get();
    request.copySource = buffer.data.get() + bufferSize_;
    request.copyLength = fillOffset_;
  }
  requests_.push_back(request);
  return true;
}

StreamBufferRing::Completion StreamBufferRing::completeRequest(uint64_t transferred) {
  const StreamRequest request = requests_.front();
  requests_.pop_front();
  // A short read leaves a gap: the buffer would hold stale bytes.
  if (transferred < request.transferLength) return Completion::Short;
  if (request.copyLength != 0) std::memcpy(request.copyTarget, request.copySource, request.copyLength);
  if (!request.completesBuffer) return Completion::Partial;
  // Only now, with all its bytes in, may the client lock it.
  buffers_[request.buffer].state = kFull;
  return Completion::BufferFull;
}

bool StreamBufferRing::lock(void*& data, uint64_t& length) {
  if (locked_) return false;
  Buffer& buffer = buffers_[readIndex_];
  if (!claim(buffer, kFull, kLocked)) return false;
  data = buffer.data.get();
  length = bufferSize_;
  locked_ = true;
  return true;
}

bool StreamBufferRing::unlock() {
  if (!locked_ || buffers_[readIndex_].state != kLocked) return false;
  buffers_[readIndex_].state = kFree;
  locked_ = false;
  readIndex_ = (readIndex_ + 1) % buffers_.size();
  return true;
}

}  // namespace korvex::usb
