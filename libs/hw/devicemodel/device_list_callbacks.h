// SPDX-License-Identifier: GPL-3.0-or-later
// The application's three device-list callbacks: an instrument was added,
// removed, or changed whether it can be opened. Each gets (device-type mask,
// serial number) on the library's event-loop thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "devicemodel/signal.h"

namespace korvex::hw {

class DeviceList;

class DeviceListCallbacks {
 public:
  using Callback = std::function<void(uint32_t, uint32_t)>;

  explicit DeviceListCallbacks(DeviceList& deviceList);
  ~DeviceListCallbacks();
  DeviceListCallbacks(const DeviceListCallbacks&) = delete;
  DeviceListCallbacks& operator=(const DeviceListCallbacks&) = delete;

  // An empty function switches that notification off. Another thread waits
  // for a running call of the same callback; the callback itself may replace
  // it from inside.
  void setDeviceAdded(Callback callback);
  void setDeviceRemoved(Callback callback);
  void setDeviceCanOpenChanged(Callback callback);

 private:
  struct Slot {
    std::recursive_mutex lock;
    Callback callback;
    ScopedConnection connection;

    void call(uint32_t mask, uint32_t serialNumber);
    void replace(Callback next);
  };

  DeviceList& deviceList_;
  Slot added_;
  Slot removed_;
  Slot canOpen_;
};

}  // namespace korvex::hw
