// The servers the library knows and the switch of their automatic discovery.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "api/network_server.h"
#include "devicemodel/signal.h"

namespace korvex::hw {

// In order of addition; no two with the same URL (compared byte for byte).
// A server that is marked removed leaves the list.
class KXIPServers {
 public:
  using Server = std::shared_ptr<AbstractKXIPServer>;

  KXIPServers() = default;
  ~KXIPServers();
  KXIPServers(const KXIPServers&) = delete;
  KXIPServers& operator=(const KXIPServers&) = delete;

  // False when a server with that URL is listed. The added signal goes out on
  // the calling thread after the list's lock is released.
  bool add(const Server& server);
  uint32_t getCount() const;
  // Null beyond the end.
  Server getByIndex(uint64_t index) const;
  Server getByUrl(std::string_view url) const;
  // False when none has that URL, or it is in use and force is off.
  bool removeByUrl(std::string_view url, bool force);

  Signal<void(const Server&)>& addedSignal() { return added_; }

 private:
  void forget(const AbstractKXIPServer* server);

  mutable std::mutex lock_;
  std::vector<Server> servers_;
  std::map<const AbstractKXIPServer*, ScopedConnection> removals_;
  Signal<void(const Server&)> added_;
};

// Owns the server list. Discovery needs a discovery client of the network
// library, which this build does not have, so it cannot be switched on.
class KXIPManager {
 public:
  KXIPServers& getServers() { return servers_; }
  bool isAutoDetectEnabled() const { return false; }
  // Throws when asked to switch discovery on.
  void setAutoDetectEnabled(bool enabled);

 private:
  KXIPServers servers_;
};

}  // namespace korvex::hw
