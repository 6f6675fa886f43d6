// SPDX-License-Identifier: GPL-3.0-or-later
// One opened USB instrument: the device handle of the USB library, a copy of
// its device descriptor and its device events as a signal. Every failed call
// of the USB library becomes a KorvexUSBStatusError.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "devicemodel/signal.h"
#include "libkorvex-usb.h"

namespace korvex::hw {

class KorvexUSBStatusError : public std::exception {
 public:
  explicit KorvexUSBStatusError(int32_t status);
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Raises KorvexUSBStatusError for every status but 0.
void checkUsbStatus(int32_t status);

class USBIO : public std::enable_shared_from_this<USBIO> {
 public:
  // Opens the entry's device; nothing stays open when this throws.
  static std::shared_ptr<USBIO> create(const korvex_usb_device_list_item& entry);
  explicit USBIO(const korvex_usb_device_list_item& entry);
  // Closes the handle before the slots go, so no event arrives afterwards.
  ~USBIO();
  USBIO(const USBIO&) = delete;
  USBIO& operator=(const USBIO&) = delete;

  void controlTransfer(uint8_t direction, uint8_t type, uint8_t recipient, uint8_t request, uint16_t value,
                       uint16_t index, void* data, uint32_t length);
  void controlReadVendor(uint8_t request, uint16_t value, uint16_t index, void* buffer, uint32_t length);
  void controlWriteVendor(uint8_t request, uint16_t value, uint16_t index, const void* data, uint32_t length);
  // Interface of this area; no caller in the program yet.
  void controlReadClass(uint8_t request, uint16_t value, uint16_t index, void* buffer, uint32_t length);
  void controlWriteClass(uint8_t request, uint16_t value, uint16_t index, const void* data, uint32_t length);
  void controlReadStandard(uint8_t request, uint16_t value, uint16_t index, void* buffer, uint32_t length);
  void interruptRead(uint8_t endpoint, void* buffer, uint64_t length);
  void interruptWrite(uint8_t endpoint, const void* data, uint64_t length);
  void bulkRead(uint8_t endpoint, void* buffer, uint64_t length);
  void bulkWrite(uint8_t endpoint, const void* data, uint64_t length);
  void enableDeviceEvents(uint8_t endpoint);
  void disableDeviceEvents();
  uint16_t getMaxPacketSize(uint8_t endpoint);
  uint64_t getDataStreamMemorySizeMax();
  double getDataStreamRateMax();
  void dataStreamStart(uint8_t endpoint, uint64_t bufferSize, uint64_t bufferCount);
  void dataStreamStop();
  void fx2Reset();
  void fx2Renumerate();
  // The firmware loaders answer false instead of raising.
  bool fx2LoadFirmware(const void* image, uint64_t length);
  bool fx3LoadFirmware(const void* image, uint64_t length);

  const korvex_usb_device_descriptor& getDescriptor() const { return descriptor_; }
  korvex_usb_handle handle() const { return handle_; }

  // Slots run on the USB library's event thread.
  Signal<void(korvex_usb_device_event)>& eventSignal() { return eventSignal_; }

 private:
  static void deviceEventCallback(korvex_usb_device_event event, void* user);

  korvex_usb_handle handle_ = nullptr;
  korvex_usb_device_descriptor descriptor_{};
  Signal<void(korvex_usb_device_event)> eventSignal_;
};

// Holds the next filled buffer of the running data stream until it goes out of scope.
class StreamBufferLock {
 public:
  explicit StreamBufferLock(USBIO& usbio);
  ~StreamBufferLock();
  StreamBufferLock(const StreamBufferLock&) = delete;
  StreamBufferLock& operator=(const StreamBufferLock&) = delete;

  const uint8_t* data() const { return static_cast<const uint8_t*>(data_); }
  uint64_t size() const { return size_; }

 private:
  USBIO& usbio_;
  void* data_ = nullptr;
  uint64_t size_ = 0;
};

}  // namespace korvex::hw
