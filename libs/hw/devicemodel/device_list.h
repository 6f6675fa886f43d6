// SPDX-License-Identifier: GPL-3.0-or-later
// The instruments the application can open. Changes are batched by update
// nesting and told to listeners on the library's event-loop thread, by
// comparing the list with the one told last.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "devicemodel/device_list_item.h"
#include "devicemodel/signal.h"
#include "devicemodel/windows_event.h"

namespace korvex::hw {

class EventLoop;

class DeviceList {
 public:
  using Item = std::shared_ptr<AbstractDeviceListItem>;

  // The loop must stop before the list goes: its jobs use the list.
  explicit DeviceList(EventLoop& eventLoop);
  ~DeviceList();
  DeviceList(const DeviceList&) = delete;
  DeviceList& operator=(const DeviceList&) = delete;

  void beginUpdate();
  // The outermost end of a changing update posts one round of notifications.
  void endUpdate();

  // An item added twice is listed twice; its connections are replaced.
  void add(const Item& item);
  void remove(const Item& item);
  // Takes out the item at position; the caller holds getLock(). Returns the
  // item, so that the caller drops the last reference after unlocking.
  Item eraseAt(size_t position);
  // Takes out every removable item that is not in use.
  void removeUnusedDevices();
  void removeAll();

  uint32_t getCount() const;
  // Null when the index is not below the count.
  Item getItemByIndex(uint32_t index) const;
  // The first match; null for 0 or when none matches.
  Item getItemBySerialNumber(uint32_t serialNumber) const;
  Item getItemByProductId(uint32_t productId) const;

  bool isUsbHotPlugDetectEnabled() const { return usbHotPlugDetect_.load() != 0; }
  // Returns the previous setting.
  bool setUsbHotPlugDetectEnabled(bool enabled) { return usbHotPlugDetect_.exchange(enabled ? 1 : 0) != 0; }

  // Waits until count more items were added, or timeout seconds passed; count 0 returns at once.
  // A rescan waits in the USB scanner instead (UsbHotPlugMonitor::waitForReturns).
  // Interface of this area; no caller in the program yet.
  void waitForAdditions(uint32_t count, double timeout);

  // For whoever walks the items itself to erase one (eraseAt).
  std::mutex& getLock() { return lock_; }
  const std::vector<Item>& getItemsLocked() const { return items_; }

  // Emitted on the event-loop thread only.
  Signal<void()>& changedSignal() { return changed_; }
  Signal<void(const std::shared_ptr<const AbstractDeviceListItem>&)>& deviceAddedSignal() { return deviceAdded_; }
  // (serial number, device-type mask, product id) as last told.
  Signal<void(uint32_t, uint32_t, uint32_t)>& deviceRemovedSignal() { return deviceRemoved_; }
  Signal<void(uint32_t, DeviceType)>& deviceCanOpenChangedSignal() { return deviceCanOpenChanged_; }

 private:
  struct Reported {
    std::weak_ptr<AbstractDeviceListItem> item;
    uint32_t serialNumber;
    uint32_t types;
    uint32_t productId;
  };

  void finishUpdate();
  void notify();
  void removeListed(const Item& item);
  void canOpenChanged(const AbstractDeviceListItem& item, DeviceType type);
  template <typename Match>
  Item findItem(Match match) const;

  EventLoop& eventLoop_;
  mutable std::mutex lock_;
  std::vector<Item> items_;
  std::map<Item, ScopedConnection> removedConnections_;
  std::map<Item, ScopedConnection> canOpenConnections_;
  // Touched only by the notification job.
  std::vector<Reported> reported_;
  std::atomic<bool> changedFlag_{false};
  // A notification round is posted and has not begun.
  std::atomic<bool> roundPosted_{false};
  std::atomic<int32_t> updateCount_{0};
  Signal<void()> changed_;
  Signal<void(const std::shared_ptr<const AbstractDeviceListItem>&)> deviceAdded_;
  Signal<void(uint32_t, uint32_t, uint32_t)> deviceRemoved_;
  Signal<void(uint32_t, DeviceType)> deviceCanOpenChanged_;
  std::atomic<int32_t> pendingAdditions_{0};
  WindowsEvent additions_{false};
  std::atomic<int32_t> usbHotPlugDetect_{0};
};

}  // namespace korvex::hw
