// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide list of the instruments' devices that are present, and
// the callbacks that hear of every change.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backend.h"
#include "event_queue.h"
#include "libkorvex-usb.h"

namespace korvex::usb {

class AbstractDevice;
using DeviceEventCallable = std::function<void(korvex_usb_device_event)>;

class AbstractDeviceListItem {
 public:
  AbstractDeviceListItem(uint16_t vendorId, uint16_t productId);
  // An entry that leaves takes its open device with it: the device reads as removed.
  virtual ~AbstractDeviceListItem();
  AbstractDeviceListItem(const AbstractDeviceListItem&) = delete;
  AbstractDeviceListItem& operator=(const AbstractDeviceListItem&) = delete;

  virtual int32_t open(std::shared_ptr<AbstractDevice>& device, DeviceEventCallable callback) = 0;

  uint64_t id() const { return id_; }
  uint16_t vendorId() const { return vendorId_; }
  uint16_t productId() const { return productId_; }

 protected:
  std::mutex openMutex_;
  std::weak_ptr<AbstractDevice> opened_;

 private:
  uint64_t id_;
  uint16_t vendorId_;
  uint16_t productId_;
};

// An entry reached through the active backend by its bus path.
class DeviceListItemUsb final : public AbstractDeviceListItem {
 public:
  explicit DeviceListItemUsb(const PresentDevice& device);
  int32_t open(std::shared_ptr<AbstractDevice>& device, DeviceEventCallable callback) override;
  const std::string& path() const { return path_; }

 private:
  void reportAccessDenied() const;

  std::string path_;
};

using DeviceListItemPtr = std::shared_ptr<AbstractDeviceListItem>;

class DeviceList {
 public:
  struct DeviceListEvent {
    korvex_usb_device_list_event kind;
    DeviceListItemPtr item;
  };
  using Callback = std::function<void(korvex_usb_device_list_event, const DeviceListItemPtr&)>;

  DeviceList();
  ~DeviceList();
  DeviceList(const DeviceList&) = delete;
  DeviceList& operator=(const DeviceList&) = delete;

  // Adds the listed devices that are present and not yet in the list.
  void rescan();
  void addPresent(const PresentDevice& device);
  void removeInterface(const std::string& path);

  std::vector<DeviceListItemPtr> entries() const;
  uint32_t registerCallback(Callback callback);
  void deregisterCallback(uint32_t id);
  // Returns once the callbacks have been handed every event of the changes so far.
  void drainEvents() { queue_->drain(); }

 private:
  // All need mutex_ held.
  DeviceListItemPtr findByPath(const std::string& path) const;
  void addInterface(const PresentDevice& device);
  bool leftSince(const std::string& path, uint64_t departures) const;

  // Shared with the delivery thread, which may still be calling a callback
  // while the list is destroyed.
  struct Callbacks {
    std::mutex mutex;
    std::map<uint32_t, Callback> byId;
    uint32_t nextId = 0;
  };

  mutable std::mutex mutex_;  // guards the entries; taken before the queue's
  std::list<DeviceListItemPtr> entries_;
  // Leaving notices counted, and per lowered path the count after its latest
  // one: a rescan's reading of the bus is stale for a path that left since.
  uint64_t departures_ = 0;
  std::map<std::string, uint64_t> departedAt_;
  std::shared_ptr<Callbacks> callbacks_;
  std::shared_ptr<EventQueue<DeviceListEvent>> queue_;
};

// The list while the library is initialised, else null.
std::shared_ptr<DeviceList> publishedDeviceList();

}  // namespace korvex::usb
