// SPDX-License-Identifier: GPL-3.0-or-later
// The model records of the QV6 family, built on first use and kept until the
// library is unloaded, and the factory that brings a plugged one up.
#pragma once

#include <memory>

#include "usb/usb_device_model.h"

namespace korvex::hw {

const DeviceModelInfo& deviceInfoQV6();
const DeviceModelInfo& deviceInfoQV6D();
const DeviceModelInfo& deviceInfoRZ6();
const DeviceModelInfo& deviceInfoRZ6D();
const DeviceModelInfo& deviceInfoZRM610004D();
const DeviceModelInfo& deviceInfoZRM610004DW();
const DeviceModelInfo& deviceInfoZRM605004D();
const DeviceModelInfo& deviceInfoZRM605004DW();

// Firmware, FPGA, BusyBees, info block, driver, PCB check; each failure
// raises its typed error and leaves nothing in hardware but what the PCB
// check refused.
void createQV6(const std::shared_ptr<USBIO>& device, const DeviceModelInfo& model, UsbItemHardware& hardware);

}  // namespace korvex::hw
