// SPDX-License-Identifier: GPL-3.0-or-later
// Device handles: the caller's own references to open devices. Only handles
// that are live count; a closed or made-up one is refused like a null one.
#pragma once

#include <memory>

#include "device.h"
#include "status.h"

struct korvex_usb_handle_s {
  std::shared_ptr<korvex::usb::AbstractDevice> device;
};

namespace korvex::usb {

using DevicePtr = std::shared_ptr<AbstractDevice>;

korvex_usb_handle makeHandle(DevicePtr device);
// Null for a handle that is not live. The reference keeps the device while a
// call runs, even when another thread closes the handle meanwhile.
DevicePtr deviceOf(korvex_usb_handle handle);
// False for a handle that is not live.
bool closeHandle(korvex_usb_handle handle);

inline void requireNotRemoved(const AbstractDevice& device) { require(!device.removed(), kDeviceRemoved); }

inline void requireCanStream(const AbstractDevice& device) {
  require(device.dataStreamMemoryLimit != 0 && device.dataStreamRateLimit != 0, kNotSupported);
}

}  // namespace korvex::usb
