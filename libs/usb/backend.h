// SPDX-License-Identifier: GPL-3.0-or-later
// What the library needs of a USB stack: present devices, hot-plug notices
// and open connections. The libusb backend is the default; tests put a
// simulated one in its place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvex::usb {

enum class TransferStatus { Completed, TimedOut, Stalled, NoDevice, Cancelled, Failed };

struct TransferResult {
  TransferStatus status = TransferStatus::Failed;
  size_t transferred = 0;
};

struct EndpointInfo {
  uint8_t address = 0;
  uint16_t maxPacketSize = 0;
  uint32_t maxTransferSize = 0;
};

struct ControlSetup {
  uint8_t requestType = 0;
  uint8_t request = 0;
  uint16_t value = 0;
  uint16_t index = 0;
  uint16_t length = 0;
};

// A device's identity is its place on the bus: "<bus>-<port>[.<port>...]".
struct PresentDevice {
  std::string path;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
};

// One read of an IN endpoint that runs while its owner waits elsewhere.
class AsyncRead {
 public:
  virtual ~AsyncRead() = default;  // cancels an outstanding read and waits for its end
  virtual bool submit(uint8_t* buffer, size_t length) = 0;
  virtual TransferResult wait() = 0;  // blocks until the submitted read ends
  virtual void cancel() = 0;          // the read ends soon with Cancelled
};

// An open device with its first interface claimed.
class Connection {
 public:
  virtual ~Connection() = default;
  virtual std::array<uint8_t, 18> deviceDescriptor() const = 0;
  virtual std::vector<EndpointInfo> endpoints() const = 0;
  // data holds setup.length bytes in either direction.
  virtual TransferResult control(const ControlSetup& setup, uint8_t* data, unsigned timeoutMs) = 0;
  // Bulk or interrupt, whichever the endpoint is.
  virtual TransferResult transfer(uint8_t endpoint, uint8_t* data, size_t length, unsigned timeoutMs) = 0;
  // Reads without a time-out.
  virtual std::unique_ptr<AsyncRead> asyncRead(uint8_t endpoint) = 0;
  // Clears a halted endpoint; false when that fails.
  virtual bool resetPipe(uint8_t endpoint) = 0;
};

// Why a device could not be opened: this user may not (no udev rule grants
// access), or anything else.
enum class OpenError { Failed, AccessDenied };

struct HotPlugSink {
  std::function<void(const PresentDevice&)> arrived;
  std::function<void(const std::string& path)> left;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Starts the thread that services hot plug (and asynchronous transfers);
  // returns once it runs, false when it could not be started.
  virtual bool startHotPlug(HotPlugSink sink) = 0;
  virtual void stopHotPlug() = 0;
  virtual std::vector<PresentDevice> presentDevices() = 0;
  // Null when the device is gone or cannot be opened and claimed; error says which.
  virtual std::unique_ptr<Connection> open(const std::string& path, OpenError& error) = 0;
};

Backend& activeBackend();
// Tests' simulator takes the real backend's place; null restores it.
void selectBackend(Backend* backend);

}  // namespace korvex::usb
