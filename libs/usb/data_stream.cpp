// SPDX-License-Identifier: GPL-3.0-or-later
// The data stream of an open device: a reader thread keeps two reads of the
// stream endpoint in flight and hands filled buffers to the client.
#include <exception>
#include <future>

#include "device.h"
#include "status.h"
#include "stream_buffer_ring.h"
#include "thread_name.h"

namespace korvex::usb {

int32_t DeviceUsb::dataStreamStart(uint8_t endpoint, uint64_t bufferSize, uint64_t bufferCount) {
  const EndpointInfo* info = pipe(endpoint);
  if (info == nullptr) return kEndpointNotSupported;
  // Every read is of whole packets: a smaller buffer overruns into the next
  // one by more than that can take, and the stream dies after a buffer or two.
  if (bufferSize < info->maxPacketSize) return kInvalidParameters;
  std::unique_ptr<StreamBufferRing> ring;
  try {
    ring = std::make_unique<StreamBufferRing>(bufferSize, bufferCount, info->maxTransferSize, info->maxPacketSize);
  } catch (const std::exception&) {
    return kNoMemory;
  }
  {
    std::lock_guard lock(mutex_);
    ring_ = std::move(ring);
    streamReads_ = {connection_->asyncRead(endpoint), connection_->asyncRead(endpoint)};
    streamStop_ = false;
  }
  std::promise<bool> started;
  std::future<bool> running = started.get_future();
  streamReader_ = std::thread([this, started = std::move(started)]() mutable { readStream(started); });
  if (!running.get()) {
    streamReader_.join();
    streamReads_ = {};
    ring_.reset();
    return kUnknownError;
  }
  return kSuccess;
}

void DeviceUsb::abortStreamReads() {
  for (auto& read : streamReads_) read->cancel();
}

void DeviceUsb::readStream(std::promise<bool>& started) {
  setThreadName("usb-stream");
  {
    std::unique_lock lock(mutex_);
    for (size_t slot = 0; slot < streamReads_.size(); ++slot) {
      uint8_t* address = nullptr;
      uint64_t length = 0;
      if (!ring_->nextRequest(address, length) || !streamReads_[slot]->submit(address, length)) {
        abortStreamReads();
        lock.unlock();
        for (size_t earlier = 0; earlier < slot; ++earlier) streamReads_[earlier]->wait();
        started.set_value(false);
        return;
      }
    }
    // Posted here, before any buffer can fill, so that clients always see it first.
    dataStreamActive = true;
    post(KORVEX_USB_DEVICE_EVENT_STREAM_STARTED);
  }
  started.set_value(true);

  // Each slot counts once when it is not given a new read; the stream ends at two.
  int done = 0;
  bool ending = false;
  bool failed = false;  // ended by an overrun or a failed or short read: event 5
  size_t slot = 0;
  while (done < 2) {
    const TransferResult result = streamReads_[slot]->wait();
    std::lock_guard lock(mutex_);
    if (result.status == TransferStatus::Completed && !failed) {
      const auto completion = ring_->completeRequest(result.transferred);
      if (completion == StreamBufferRing::Completion::Short) {
        abortStreamReads();
        ending = failed = true;
        ++done;
      } else {
        if (completion == StreamBufferRing::Completion::BufferFull) post(KORVEX_USB_DEVICE_EVENT_STREAM_BUFFER_FILLED);
        uint8_t* address = nullptr;
        uint64_t length = 0;
        if (streamStop_ || ending) {
          ++done;
        } else if (!ring_->nextRequest(address, length) || !streamReads_[slot]->submit(address, length)) {
          abortStreamReads();
          ending = failed = true;
          ++done;
        }
      }
    } else {
      // Cancelled by stop or after a failure, or the device is gone: no event 5
      // for either; a stall or other failure of a running stream ends it with 5.
      if (!ending && result.status != TransferStatus::Cancelled) {
        abortStreamReads();
        ending = true;
        failed = result.status != TransferStatus::NoDevice && !removed();
      }
      ++done;
    }
    slot ^= 1;
  }
  std::lock_guard lock(mutex_);
  if (failed) post(KORVEX_USB_DEVICE_EVENT_STREAM_ENDED);
}

int32_t DeviceUsb::dataStreamStop() {
  if (streamReader_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      streamStop_ = true;
      abortStreamReads();
    }
    streamReader_.join();
    streamReads_ = {};
    ring_.reset();
  }
  dataStreamActive = false;
  if (!removed()) post(KORVEX_USB_DEVICE_EVENT_STREAM_STOPPED);
  return kSuccess;
}

int32_t DeviceUsb::dataStreamBufferLock(void*& data, uint64_t& length) {
  return ring_ && ring_->lock(data, length) ? kSuccess : kBufferEmpty;
}

int32_t DeviceUsb::dataStreamBufferUnlock() { return ring_ && ring_->unlock() ? kSuccess : kUnknownError; }

}  // namespace korvex::usb
