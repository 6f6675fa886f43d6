// SPDX-License-Identifier: GPL-3.0-or-later
// A USB instrument in the device list: it opens the device, has the model's
// descriptor create the hardware and keeps the reason when that failed, so
// that the instrument is listed and opening it tells why it cannot be used.
#pragma once

#include <cstdint>
#include <memory>

#include "devicemodel/device_list_item.h"
#include "libkorvex-usb.h"
#include "usb/usb_device_model.h"

namespace korvex::hw {

class DeviceListItemUSB : public AbstractDeviceListItem {
 public:
  // Throws what opening the device throws, and ENoFirmware after sending a
  // controller without firmware its firmware (it comes back as a new device).
  DeviceListItemUSB(const DeviceModelInfo& info, const korvex_usb_device_list_item& entry);
  ~DeviceListItemUSB() override;

  uint64_t getEntryId() const { return entryId_; }
  const std::shared_ptr<USBIO>& getUsbio() const { return usbio_; }

 private:
  void createHardware(const DeviceModelInfo& info);

  std::shared_ptr<USBIO> usbio_;
  uint64_t entryId_ = 0;
};

}  // namespace korvex::hw
