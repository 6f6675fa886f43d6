// SPDX-License-Identifier: GPL-3.0-or-later
// The QV5 family's instrument: its names, model records, controller firmware
// loader and the creation of its oscilloscope and generator.
#pragma once

#include <memory>
#include <string>

#include "usb/usb_device_model.h"

namespace korvex::hw {

// Empty for a product id outside the family.
std::string qv5ModelName(uint32_t productId, bool shortName);

const DeviceModelInfo& deviceInfoQV5();
const DeviceModelInfo& deviceInfoRZ5();
const DeviceModelInfo& deviceInfo883460();

// False on any error.
bool loadQV5Firmware(const std::shared_ptr<USBIO>& device);
// Controller, FPGA, info block, event pipe, then both hardware objects; a
// failing step raises its typed error and offers nothing.
void createQV5Hardware(const std::shared_ptr<USBIO>& device, const DeviceModelInfo& model, UsbItemHardware& hardware);

}  // namespace korvex::hw
