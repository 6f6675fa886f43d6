// SPDX-License-Identifier: GPL-3.0-or-later
// The USB instrument models: one row per model, with the descriptor that
// recognises the model on the bus, tests and loads its controller firmware
// and creates its hardware objects. The models form one fixed list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/version.h"
#include "usb/embedded_image.h"
#include "usb/usb_io.h"

namespace korvex::hw {

class AbstractHardwareOscilloscope;
class AbstractHardwareGenerator;
struct DeviceModelInfo;

// The hardware objects a model's creation routine makes; either may be empty.
struct UsbItemHardware {
  std::shared_ptr<AbstractHardwareOscilloscope> oscilloscope;
  std::shared_ptr<AbstractHardwareGenerator> generator;
};

// How a model is recognised, brought to life and built. Never changed after construction.
struct DeviceInfoUSB {
  using DeviceTest = std::function<bool(const std::shared_ptr<USBIO>&)>;
  using Creation = std::function<void(const std::shared_ptr<USBIO>&, const DeviceModelInfo&, UsbItemHardware&)>;

  uint16_t usbProductId = 0;
  // True when the controller already runs the maker's firmware.
  DeviceTest isFirmwareLoaded;
  // Loads the firmware into the controller; may be empty.
  DeviceTest loadFirmware;
  Version firmwareVersionRequired;
  Creation create;
};

// One row of the model table.
struct DeviceModelInfo {
  std::string name;
  std::string shortName;
  uint32_t productId = 0;
  uint32_t descriptorWord = 1;
  const DeviceInfoUSB* usbInfo = nullptr;
};

// One place of the USB model list. A model whose driver is not part of the
// library has no descriptor: it is known by its ids but never brought up.
struct UsbModelListRow {
  uint16_t usbProductId = 0;
  const DeviceModelInfo* model = nullptr;
};
constexpr size_t kUsbModelCount = 19;
using UsbModelList = std::array<UsbModelListRow, kUsbModelCount>;

// Built when the library is loaded and never changed, so read without a lock.
const UsbModelList& usbModelList();

// Rows of test-only models, searched after the fixed list; a row stays
// registered until it is removed and must outlive its registration.
void registerDeviceModel(const DeviceModelInfo& row);
void unregisterDeviceModel(const DeviceModelInfo& row);
// The first model in list order that has the USB product id and a
// descriptor, then the first registered one; null when none has.
const DeviceModelInfo* findUsbDeviceModel(uint16_t usbProductId);

// The firmware-present tests: the maker's vendor id and device class 0 (FX2)
// or device release 0 (FX3).
bool fx2FirmwareLoaded(const std::shared_ptr<USBIO>& device);
bool fx3FirmwareLoaded(const std::shared_ptr<USBIO>& device);
// Loaders of an embedded image: FX2 Intel HEX text, FX3 boot image. Any
// failure, a broken image included, answers false and sends nothing.
DeviceInfoUSB::DeviceTest fx2FirmwareLoader(ImageDescriptor image);
DeviceInfoUSB::DeviceTest fx3FirmwareLoader(ImageDescriptor image);

// The controller firmware the FX2 and FX3 models need.
const Version& fx2FirmwareVersionRequired();
const Version& fx3FirmwareVersionRequired();
// Descriptors of the two controller families: their firmware test, a
// firmware loader (an FX2 model loads its embedded Intel HEX image) and the
// family's required firmware version.
DeviceInfoUSB fx2ModelDescriptor(uint16_t usbProductId, ImageDescriptor firmware, DeviceInfoUSB::Creation create);
DeviceInfoUSB fx3ModelDescriptor(uint16_t usbProductId, DeviceInfoUSB::DeviceTest loadFirmware,
                                 DeviceInfoUSB::Creation create);

}  // namespace korvex::hw
