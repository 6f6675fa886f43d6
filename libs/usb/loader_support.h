// SPDX-License-Identifier: GPL-3.0-or-later
// What the firmware loaders share: the checks of their exports and control
// transfers in the loaders' own terms.
#pragma once

#include <cstdint>

#include "handle.h"

namespace korvex::usb {

enum ControlType : uint8_t { kStandard = 0, kClass = 1, kVendor = 2 };
enum ControlRecipient : uint8_t { kToDevice = 0, kToInterface = 1 };

// The vendor request with which the Cypress controllers' boot code loads firmware.
constexpr uint8_t kRequestFirmwareLoad = 0xA0;

inline int32_t controlOut(AbstractDevice& device, ControlType type, ControlRecipient recipient, uint8_t request,
                          uint16_t value, uint16_t index, const void* data, uint32_t length) {
  // An outgoing transfer only reads the data.
  return device.controlTransfer(0, type, recipient, request, value, index, const_cast<void*>(data), length);
}

inline int32_t controlIn(AbstractDevice& device, ControlType type, ControlRecipient recipient, uint8_t request,
                         uint16_t value, uint16_t index, void* data, uint32_t length) {
  return device.controlTransfer(1, type, recipient, request, value, index, data, length);
}

// The checks of a loader that needs an image: init, arguments, removed.
inline DevicePtr requireLoaderCall(korvex_usb_handle handle, const void* image, uint64_t length) {
  DevicePtr device = deviceOf(handle);
  requireInit();
  require(image != nullptr && length != 0 && device != nullptr, kInvalidParameters);
  requireNotRemoved(*device);
  return device;
}

inline DevicePtr requireDeviceCall(korvex_usb_handle handle) {
  DevicePtr device = deviceOf(handle);
  requireInit();
  require(device != nullptr, kInvalidParameters);
  requireNotRemoved(*device);
  return device;
}

}  // namespace korvex::usb
