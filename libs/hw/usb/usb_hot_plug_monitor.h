// Turns the USB library's device-list events into device-list items: an
// arriving instrument of a known model becomes an item, a leaving one is
// erased; an explicit rescan lists what is there.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>

#include "libkorvex-usb.h"

namespace korvex::hw {

class DeviceList;

class UsbHotPlugMonitor {
 public:
  // Takes a use of the USB library and listens to its device-list events.
  explicit UsbHotPlugMonitor(DeviceList& deviceList);
  // No callback runs on this monitor once the destructor has returned.
  ~UsbHotPlugMonitor();
  UsbHotPlugMonitor(const UsbHotPlugMonitor&) = delete;
  UsbHotPlugMonitor& operator=(const UsbHotPlugMonitor&) = delete;

  // Ignores other vendors and unknown products; throws what the item throws.
  void addDevice(const korvex_usb_device_list_item& entry);
  void removeDevice(const korvex_usb_device_list_item& entry);
  // Rescans; returns the number of instruments that were sent firmware and
  // will arrive again.
  uint32_t update();

 private:
  static void usbDeviceListCallback(korvex_usb_device_list_event kind, const korvex_usb_device_list_item* entry,
                                    void* user);

  DeviceList& deviceList_;
  bool usbStarted_ = false;
  uint32_t callbackId_ = 0;
  std::mutex mutex_;
  // Entries that were sent firmware and have not left yet: whichever path loaded it, a rescan
  // waits for them to come back.
  std::set<uint32_t> firmwareSent_;
};

}  // namespace korvex::hw
