// SPDX-License-Identifier: GPL-3.0-or-later
// The model rows of the FX2 instruments, taken into the USB model list.
#pragma once

#include <array>

#include "usb/usb_device_model.h"

namespace korvex::hw {

// USB product ids 11, 15, 71 and 72.
const std::array<DeviceModelInfo, 4>& qv4DeviceModels();
// USB product ids 19 (older calibration layout) and 65.
const std::array<DeviceModelInfo, 2>& pd3DeviceModels();
// USB product id 9.
const DeviceModelInfo& qv3DeviceModel();
// USB product id 64.
const DeviceModelInfo& deviceInfoKX450();

}  // namespace korvex::hw
