// SPDX-License-Identifier: GPL-3.0-or-later
// An open device: descriptor, transfers, event pipe and data stream.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <future>
#include <thread>

#include "backend.h"
#include "device_list.h"
#include "event_queue.h"
#include "libkorvex-usb.h"

namespace korvex::usb {

// Incomplete here: code that destroys ring_, such as ~DeviceUsb, has to sit where
// stream_buffer_ring.h is included.
class StreamBufferRing;

// Base of an open device: it owns the event queue and the flags the exports test, while a subclass
// does the transfers. A subclass must stop its own posting threads in its destructor, since the
// queue is stopped only afterwards, when the base is destroyed.
class AbstractDevice {
 public:
  explicit AbstractDevice(DeviceEventCallable callback);
  virtual ~AbstractDevice();
  AbstractDevice(const AbstractDevice&) = delete;
  AbstractDevice& operator=(const AbstractDevice&) = delete;

  void setRemoved();
  bool removed() const { return removed_; }
  // No event reaches the client once this returns (unless called from its own callback).
  void closeEvents() { queue_->stop(); }
  // Returns once the client was handed every event posted so far.
  void drainEvents() { queue_->drain(); }

  // The base version answers kNotSupported and leaves version untouched.
  virtual int32_t getKernelDriverVersion(uint64_t& version);
  virtual void getDeviceDescriptor(korvex_usb_device_descriptor& descriptor) const = 0;
  virtual int32_t getMaxPacketSize(uint8_t endpoint, uint16_t& size) const = 0;
  // Direction, type and recipient are in range: the export refuses others.
  virtual int32_t controlTransfer(uint8_t direction, uint8_t type, uint8_t recipient, uint8_t request, uint16_t value,
                                  uint16_t index, void* data, uint32_t length) = 0;
  virtual int32_t bulkRead(uint8_t endpoint, void* buffer, uint64_t length) = 0;
  virtual int32_t bulkWrite(uint8_t endpoint, const void* data, uint64_t length) = 0;
  virtual int32_t eventPipeEnable(uint8_t endpoint) = 0;
  virtual int32_t eventPipeDisable() = 0;
  virtual int32_t dataStreamStart(uint8_t endpoint, uint64_t bufferSize, uint64_t bufferCount) = 0;
  virtual int32_t dataStreamStop() = 0;
  virtual int32_t dataStreamBufferLock(void*& data, uint64_t& length) = 0;
  virtual int32_t dataStreamBufferUnlock() = 0;

  // Atomic because the exports read these without taking a device lock. eventPipeActive tells what
  // was last enabled or disabled, not whether the reader still runs: it stays true after the
  // thread has ended by itself, until eventPipeDisable.
  std::atomic<bool> eventPipeSupported{false};
  std::atomic<bool> eventPipeActive{false};
  std::atomic<bool> dataStreamActive{false};
  std::atomic<uint64_t> dataStreamMemoryLimit{0};
  std::atomic<uint64_t> dataStreamRateLimit{0};

 protected:
  void post(korvex_usb_device_event event) { queue_->post(event); }

 private:
  std::shared_ptr<EventQueue<korvex_usb_device_event>> queue_;
  std::atomic<bool> removed_{false};
};

// A device reached through a Connection. The descriptor and the endpoint table are copied once in
// the constructor, and later questions about them are answered from those copies.
class DeviceUsb final : public AbstractDevice {
 public:
  static std::shared_ptr<DeviceUsb> create(std::unique_ptr<Connection> connection, DeviceEventCallable callback);
  DeviceUsb(std::unique_ptr<Connection> connection, DeviceEventCallable callback);
  ~DeviceUsb() override;

  void getDeviceDescriptor(korvex_usb_device_descriptor& descriptor) const override;
  int32_t getMaxPacketSize(uint8_t endpoint, uint16_t& size) const override;
  int32_t controlTransfer(uint8_t direction, uint8_t type, uint8_t recipient, uint8_t request, uint16_t value,
                          uint16_t index, void* data, uint32_t length) override;
  int32_t bulkRead(uint8_t endpoint, void* buffer, uint64_t length) override;
  int32_t bulkWrite(uint8_t endpoint, const void* data, uint64_t length) override;
  int32_t eventPipeEnable(uint8_t endpoint) override;
  int32_t eventPipeDisable() override;
  int32_t dataStreamStart(uint8_t endpoint, uint64_t bufferSize, uint64_t bufferCount) override;
  int32_t dataStreamStop() override;
  int32_t dataStreamBufferLock(void*& data, uint64_t& length) override;
  int32_t dataStreamBufferUnlock() override;

 private:
  // Null for an endpoint address the device does not have; otherwise the pointer aims into pipes_.
  const EndpointInfo* pipe(uint8_t endpoint) const;
  int32_t pipeTransfer(uint8_t endpoint, uint8_t* data, uint64_t length);
  // Body of eventReader_: it ends on eventStop_, on a read that does not complete, or when a
  // failed submit is followed by a failed pipe reset.
  void readEventPipe(uint8_t endpoint);
  void readStream(std::promise<bool>& started);
  void abortStreamReads();  // device mutex held

  // Every call on the connection is made while holding it; readers release it while they wait.
  std::mutex mutex_;
  // Declared before the AsyncRead objects and so destroyed after them, as members go in reverse
  // order.
  std::unique_ptr<Connection> connection_;
  std::array<uint8_t, 18> descriptor_{};
  std::map<uint8_t, EndpointInfo> pipes_;

  std::unique_ptr<AsyncRead> eventRead_;
  // Guarded by mutex_; eventPipeEnable clears it so the pipe can be started again after a disable.
  bool eventStop_ = false;
  std::thread eventReader_;

  std::unique_ptr<StreamBufferRing> ring_;
  std::array<std::unique_ptr<AsyncRead>, 2> streamReads_;
  bool streamStop_ = false;
  std::thread streamReader_;
};

}  // namespace korvex::usb
