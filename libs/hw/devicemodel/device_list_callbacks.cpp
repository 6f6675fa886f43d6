#include "devicemodel/device_list_callbacks.h"

#include <utility>

#include "devicemodel/device_list.h"

namespace korvex::hw {

void DeviceListCallbacks::Slot::call(uint32_t mask, uint32_t serialNumber) {
  std::lock_guard guard(lock);
  // A callback may replace itself from inside; the copy keeps the running
  // function alive until it returns.
  if (const Callback running = callback) running(mask, serialNumber);
}

void DeviceListCallbacks::Slot::replace(Callback next) {
  std::lock_guard guard(lock);
  std::swap(callback, next);
  // The old function dies under the lock, so nothing can still be calling it.
  next = nullptr;
}

DeviceListCallbacks::DeviceListCallbacks(DeviceList& deviceList) : deviceList_(deviceList) {
  added_.connection =
      deviceList_.deviceAddedSignal().connect([this](const std::shared_ptr<const AbstractDeviceListItem>& item) {
        added_.call(item->getTypes(), item->getSerialNumber());
      });
  removed_.connection = deviceList_.deviceRemovedSignal().connect(
      [this](uint32_t serialNumber, uint32_t mask, uint32_t /*productId*/) { removed_.call(mask, serialNumber); });
  canOpen_.connection =
      deviceList_.deviceCanOpenChangedSignal().connect([this](uint32_t serialNumber, DeviceType type) {
        const auto index = static_cast<uint32_t>(type);
        canOpen_.call(index < 8 ? 1u << index : 0u, serialNumber);
      });
}

DeviceListCallbacks::~DeviceListCallbacks() {
  {
    std::scoped_lock locks(added_.lock, removed_.lock, canOpen_.lock);
    added_.callback = nullptr;
    removed_.callback = nullptr;
    canOpen_.callback = nullptr;
  }
  canOpen_.connection.disconnect();
  removed_.connection.disconnect();
  added_.connection.disconnect();
}

void DeviceListCallbacks::setDeviceAdded(Callback callback) { added_.replace(std::move(callback)); }
void DeviceListCallbacks::setDeviceRemoved(Callback callback) { removed_.replace(std::move(callback)); }
void DeviceListCallbacks::setDeviceCanOpenChanged(Callback callback) { canOpen_.replace(std::move(callback)); }

}  // namespace korvex::hw
