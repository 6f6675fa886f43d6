// SPDX-License-Identifier: GPL-3.0-or-later
// The library's server list and the switch of automatic server discovery.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "network/discovery_throttle.h"
#include "network/network_server_list.h"

struct korvex_nw_discovery_client_callback_data;

namespace korvex::hw {

class DeviceList;

class KXIPManager {
 public:
  // The clock that paces reconnects; tests pass one they advance themselves.
  using Clock = std::function<DiscoveryThrottle::Clock::time_point()>;
  explicit KXIPManager(DeviceList& deviceList, Clock clock = DiscoveryThrottle::Clock::now);
  ~KXIPManager();
  KXIPManager(const KXIPManager&) = delete;
  KXIPManager& operator=(const KXIPManager&) = delete;

  KXIPServers& getServers() { return servers_; }
  DeviceList& getDeviceList() { return deviceList_; }
  bool isAutoDetectEnabled() const;
  // Switching on throws the network exception when no discovery client can
  // be made.
  void setAutoDetectEnabled(bool enabled);
  // Waits while the discovery stays switched on, at most the time given; whether it still is.
  // Switching it off ends the wait at once, so that a search that waits for announcements does
  // not hold up whoever switches it off to end.
  bool waitWhileAutoDetecting(std::chrono::milliseconds wait) const;
  // A new server of a known service, connecting asynchronously and listed.
  bool addServer(const std::string& serviceName, const std::string& url);

 private:
  struct Discovery;

  void handleDiscovery(const korvex_nw_discovery_client_callback_data& record);

  DeviceList& deviceList_;
  KXIPServers servers_;
  Clock clock_;
  DiscoveryThrottle throttle_;
  mutable std::mutex discoveryLock_;
  mutable std::condition_variable discoveryEnded_;
  std::unique_ptr<Discovery> discovery_;
};

}  // namespace korvex::hw
