// A device handle: the caller's own reference to an open device.
#pragma once

#include <memory>

#include "device.h"
#include "status.h"

struct korvex_usb_handle_s {
  std::shared_ptr<korvex::usb::AbstractDevice> device;
};

namespace korvex::usb {

inline AbstractDevice& deviceOf(korvex_usb_handle handle) { return *handle->device; }

inline void requireNotRemoved(korvex_usb_handle handle) { require(!handle->device->removed(), kDeviceRemoved); }

inline void requireCanStream(korvex_usb_handle handle) {
  require(handle->device->dataStreamMemoryLimit != 0 && handle->device->dataStreamRateLimit != 0, kNotSupported);
}

}  // namespace korvex::usb
