// SPDX-License-Identifier: GPL-3.0-or-later
// NXP LPC4370: part of the interface, but this library cannot load it.
#include "libkorvex-usb.h"
#include "loader_support.h"

using namespace korvex::usb;

extern "C" KORVEX_EXPORT int32_t korvex_usb_lpc4370_load_firmware(korvex_usb_handle handle, const void* image,
                                                                  uint64_t length) {
  return guarded([&] {
    const DevicePtr device = deviceOf(handle);
    requireInit();
    require(device != nullptr && image != nullptr && length != 0, kInvalidParameters);
    return kNotSupported;
  });
}
