// SPDX-License-Identifier: GPL-3.0-or-later
// The device list as the application sees it: counting, finding, rescanning
// and pruning the instruments, and the USB hot-plug switch.
#include <chrono>

#include "api/export_frame.h"
#include "combined/oscilloscope_combiner.h"
#include "devicemodel/device_list.h"
#include "devicemodel/handle_list.h"
#include "network/kxip_manager.h"
#include "usb/usb_hot_plug_monitor.h"

namespace korvex::hw {
namespace {

// A found item gets its handle (the same again when it has one, with one
// more use); nothing found fails with missing.
uint32_t handOut(const LibraryContext& context, const DeviceList::Item& item, int32_t missing) {
  if (!item) fail(missing);
  return context.getHandleList()->add(item);
}

// Ends the update bracket and puts the hot-plug switch back, also when the
// rescan throws.
class RescanBracket {
 public:
  explicit RescanBracket(DeviceList& list) : list_(list) {
    list_.beginUpdate();
    hotPlugWasOn_ = list_.setUsbHotPlugDetectEnabled(true);
  }
  ~RescanBracket() {
    if (!hotPlugWasOn_) list_.setUsbHotPlugDetectEnabled(false);
    list_.endUpdate();
  }
  RescanBracket(const RescanBracket&) = delete;
  RescanBracket& operator=(const RescanBracket&) = delete;

 private:
  DeviceList& list_;
  bool hotPlugWasOn_ = false;
};

constexpr double kReenumerationTimeout = 10.0;
constexpr auto kDiscoveryWait = std::chrono::seconds(1);
constexpr int kConnectingWaits = 10;

// Servers found by discovery get a moment to announce themselves and list
// their instruments, for as long as the discovery stays switched on.
void waitForDiscoveredServers(KXIPManager& manager) {
  if (!manager.waitWhileAutoDetecting(kDiscoveryWait)) return;
  for (int i = 0; i < kConnectingWaits && manager.getServers().isAnyConnecting(); ++i) {
    if (!manager.waitWhileAutoDetecting(kDiscoveryWait)) return;
  }
}

}  // namespace
}  // namespace korvex::hw

using namespace korvex::hw;

extern "C" KORVEX_EXPORT uint32_t korvex_hw_devicelist_get_count(void) {
  return guarded(0u, [] { return requireContext()->getDeviceList()->getCount(); });
}

extern "C" KORVEX_EXPORT korvex_hw_handle korvex_hw_devicelist_get_item_by_index(uint32_t index) {
  return guarded(0u, [&] {
    const auto context = requireContext();
    return handOut(*context, context->getDeviceList()->getItemByIndex(index), KORVEX_HW_STATUS_INVALID_DEVICE_INDEX);
  });
}

extern "C" KORVEX_EXPORT korvex_hw_handle korvex_hw_devicelist_get_item_by_serial_number(uint32_t serial_number) {
  return guarded(0u, [&] {
    const auto context = requireContext();
    return handOut(*context, context->getDeviceList()->getItemBySerialNumber(serial_number),
                   KORVEX_HW_STATUS_INVALID_DEVICE_SERIALNUMBER);
  });
}

extern "C" KORVEX_EXPORT korvex_hw_handle korvex_hw_devicelist_get_item_by_product_id(uint32_t product_id) {
  return guarded(0u, [&] {
    const auto context = requireContext();
    return handOut(*context, context->getDeviceList()->getItemByProductId(product_id),
                   KORVEX_HW_STATUS_INVALID_PRODUCT_ID);
  });
}

extern "C" KORVEX_EXPORT void korvex_hw_devicelist_update(void) {
  guardedVoid([] {
    const auto context = requireContext();
    DeviceList& list = *context->getDeviceList();
    RescanBracket bracket(list);
    UsbHotPlugMonitor& scanner = *context->getUsbScanner();
    if (scanner.update() > 0) scanner.waitForReturns(kReenumerationTimeout);
    waitForDiscoveredServers(*context->getKXIPManager());
    context->getCombiner()->updateCombinations();
  });
}

extern "C" KORVEX_EXPORT void korvex_hw_devicelist_remove_device(uint32_t serial_number, bool force) {
  guardedVoid([&] {
    const auto context = requireContext();
    DeviceList& list = *context->getDeviceList();
    const auto item = list.getItemBySerialNumber(serial_number);
    if (!item) fail(KORVEX_HW_STATUS_INVALID_DEVICE_SERIALNUMBER);
    if (!item->isRemovable()) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    if (!force && item->isAnyInUse()) fail(KORVEX_HW_STATUS_UNSUCCESSFUL);
    list.remove(item);
  });
}

extern "C" KORVEX_EXPORT void korvex_hw_devicelist_remove_unused_devices(void) {
  const auto context = getLibraryContext();
  if (!context) {
    setLastStatus(KORVEX_HW_STATUS_LIBRARY_NOT_INITIALIZED);
    return;
  }
  try {
    context->getDeviceList()->removeUnusedDevices();
  } catch (...) {
    setLastStatus(KORVEX_HW_STATUS_UNSUCCESSFUL);
  }
}

extern "C" KORVEX_EXPORT bool korvex_hw_devicelist_get_usb_hotplug_detect_enabled(void) {
  return guarded(false, [] { return requireContext()->getDeviceList()->isUsbHotPlugDetectEnabled(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_devicelist_set_usb_hotplug_detect_enabled(bool enable) {
  return guarded(false, [&] {
    DeviceList& list = *requireContext()->getDeviceList();
    list.setUsbHotPlugDetectEnabled(enable);
    return list.isUsbHotPlugDetectEnabled();
  });
}
