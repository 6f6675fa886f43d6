// The library's server list and the switch of automatic server discovery.
#pragma once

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
  std::unique_ptr<Discovery> discovery_;
};

}  // namespace korvex::hw
