#include "usb/usb_hot_plug_monitor.h"

#include <chrono>
#include <memory>
#include <set>

#include "devicemodel/device_list.h"
#include "devicemodel/hardware_exceptions.h"
#include "usb/device_list_item_usb.h"
#include "usb/usb_vendor.h"

namespace korvex::hw {

namespace {

// The USB library may be calling a callback while it is deregistered; a
// callback only reaches a monitor that is still alive, and a monitor's
// destructor waits for a callback running on it.
struct LiveMonitors {
  std::mutex mutex;
  std::set<const UsbHotPlugMonitor*> monitors;
};

// Never destroyed: a library context may still be torn down on its own thread while the
// process exits.
LiveMonitors& liveMonitors() {
  static LiveMonitors* live = new LiveMonitors;
  return *live;
}

}  // namespace

UsbHotPlugMonitor::UsbHotPlugMonitor(DeviceList& deviceList) : deviceList_(deviceList) {
  usbStarted_ = korvex_usb_init();
  {
    std::lock_guard lock(liveMonitors().mutex);
    liveMonitors().monitors.insert(this);
  }
  if (usbStarted_) korvex_usb_register_device_list_event_callback(usbDeviceListCallback, this, &callbackId_);
}

UsbHotPlugMonitor::~UsbHotPlugMonitor() {
  {
    std::lock_guard lock(liveMonitors().mutex);
    liveMonitors().monitors.erase(this);
  }
  if (!usbStarted_) return;
  korvex_usb_deregister_device_list_event_callback(callbackId_);
  korvex_usb_fini();
}

void UsbHotPlugMonitor::usbDeviceListCallback(korvex_usb_device_list_event kind,
                                              const korvex_usb_device_list_item* entry, void* user) {
  if (entry == nullptr) return;
  std::lock_guard lock(liveMonitors().mutex);
  auto* monitor = static_cast<UsbHotPlugMonitor*>(user);
  if (!liveMonitors().monitors.contains(monitor)) return;
  const bool added = kind == KORVEX_USB_DEVICE_LIST_EVENT_ADDED;
  try {
    if (added && monitor->deviceList_.isUsbHotPlugDetectEnabled())
      monitor->addDevice(*entry);
    else if (kind == KORVEX_USB_DEVICE_LIST_EVENT_REMOVED)
      monitor->removeDevice(*entry);
  } catch (const std::exception&) {
    // An instrument that cannot be listed now is tried again when it next arrives.
  }
  // Counted after the attempt, so that a rescan woken by it finds the instrument listed.
  if (added) monitor->noteArrival(*entry);
}

void UsbHotPlugMonitor::noteArrival(const korvex_usb_device_list_item& entry) {
  if (entry.vendor_id != kMakerUsbVendorId || findUsbDeviceModel(entry.product_id) == nullptr) return;
  {
    std::lock_guard lock(mutex_);
    if (reenumerating_ == 0) return;
    --reenumerating_;
  }
  returned_.notify_all();
}

void UsbHotPlugMonitor::addDevice(const korvex_usb_device_list_item& entry) {
  if (entry.vendor_id != kMakerUsbVendorId) return;
  const DeviceModelInfo* row = findUsbDeviceModel(entry.product_id);
  if (row == nullptr) return;
  std::lock_guard lock(mutex_);
  try {
    deviceList_.add(std::make_shared<DeviceListItemUSB>(*row, entry));
  } catch (const ENoFirmware&) {
    firmwareSent_.insert(entry.id);
    throw;
  }
}

void UsbHotPlugMonitor::removeDevice(const korvex_usb_device_list_item& entry) {
  {
    std::lock_guard lock(mutex_);
    if (firmwareSent_.erase(entry.id) != 0) ++reenumerating_;
  }
  DeviceList::Item erased;  // dropped after the list's lock
  std::lock_guard lock(deviceList_.getLock());
  const auto& items = deviceList_.getItemsLocked();
  for (size_t i = 0; i < items.size(); ++i) {
    const auto* usbItem = dynamic_cast<const DeviceListItemUSB*>(items[i].get());
    if (usbItem != nullptr && usbItem->getEntryId() == entry.id) {
      erased = deviceList_.eraseAt(i);
      return;
    }
  }
}

uint32_t UsbHotPlugMonitor::update() {
  deviceList_.beginUpdate();
  struct EndUpdate {
    DeviceList& list;
    ~EndUpdate() { list.endUpdate(); }
  } endUpdate{deviceList_};
  korvex_usb_device_list_item** entries = nullptr;
  if (korvex_usb_update_device_list() != KORVEX_USB_STATUS_SUCCESS ||
      korvex_usb_get_device_list(&entries, nullptr) != KORVEX_USB_STATUS_SUCCESS || entries == nullptr)
    return 0;
  const std::unique_ptr<korvex_usb_device_list_item*, void (*)(korvex_usb_device_list_item**)> list(
      entries, [](korvex_usb_device_list_item** l) { korvex_usb_free_device_list(l); });
  // An instrument sent firmware, here or by a device-list event, is counted by addDevice.
  for (korvex_usb_device_list_item** entry = entries; *entry != nullptr; ++entry) {
    try {
      addDevice(**entry);
    } catch (const std::exception&) {
      // A device that cannot be listed is skipped; one already listed is held open and lands here.
    }
  }
  std::lock_guard lock(mutex_);
  return awaitedLocked();
}

void UsbHotPlugMonitor::waitForReturns(double timeout) {
  std::unique_lock lock(mutex_);
  returned_.wait_for(lock, std::chrono::duration<double>(timeout), [this] { return awaitedLocked() == 0; });
  firmwareSent_.clear();
  reenumerating_ = 0;
}

}  // namespace korvex::hw
