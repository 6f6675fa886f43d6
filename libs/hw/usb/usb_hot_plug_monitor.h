// SPDX-License-Identifier: GPL-3.0-or-later
// Turns the USB library's device-list events into device-list items: an
// arriving instrument of a known model becomes an item, a leaving one is
// erased; an explicit rescan lists what is there.
#pragma once

#include <condition_variable>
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
  // have not arrived again yet.
  uint32_t update();
  // Waits at most timeout seconds until every instrument that was sent
  // firmware has arrived again; those still missing then are given up.
  void waitForReturns(double timeout);

 private:
  static void usbDeviceListCallback(korvex_usb_device_list_event kind, const korvex_usb_device_list_item* entry,
                                    void* user);
  void noteArrival(const korvex_usb_device_list_item& entry);
  uint32_t awaitedLocked() const { return static_cast<uint32_t>(firmwareSent_.size()) + reenumerating_; }

  DeviceList& deviceList_;
  bool usbStarted_ = false;
  uint32_t callbackId_ = 0;
  std::mutex mutex_;
  std::condition_variable returned_;
  // An instrument that was sent firmware leaves and arrives again as a new entry, possibly
  // before a rescan starts waiting for it: it is counted from the upload until it is back,
  // whichever path loaded it.
  std::set<uint32_t> firmwareSent_;  // entries that were sent firmware and have not left yet
  uint32_t reenumerating_ = 0;       // such entries that left and have not arrived again
};

}  // namespace korvex::hw
