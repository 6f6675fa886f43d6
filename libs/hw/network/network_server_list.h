// SPDX-License-Identifier: GPL-3.0-or-later
// The servers the library knows.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "devicemodel/signal.h"
#include "network/network_server.h"

namespace korvex::hw {

// In order of addition; no two with the same URL (compared byte for byte).
// A server that is marked removed leaves the list.
class KXIPServers {
 public:
  using Server = std::shared_ptr<AbstractKXIPServer>;

  KXIPServers() = default;
  // Removes and disconnects every listed server, so that none reaches the
  // library's other parts while they go; the application hears of neither.
  virtual ~KXIPServers();
  KXIPServers(const KXIPServers&) = delete;
  KXIPServers& operator=(const KXIPServers&) = delete;

  // False when a server with that URL is listed. The added signal goes out on
  // the calling thread after the list's lock is released.
  bool add(const Server& server);
  // Called when a listed server reports itself removed; an unlisted one
  // changes nothing.
  void remove(const AbstractKXIPServer* server);
  uint32_t getCount() const;
  // Null beyond the end.
  Server getByIndex(uint64_t index) const;
  Server getByUrl(std::string_view url) const;
  // False when none has that URL, or it is in use and force is off.
  bool removeByUrl(std::string_view url, bool force);
  bool isAnyConnecting() const;

  Signal<void(const Server&)>& addedSignal() { return added_; }

 private:
  mutable std::mutex lock_;
  std::vector<Server> servers_;
  std::map<const AbstractKXIPServer*, ScopedConnection> removalSlots_;
  Signal<void(const Server&)> added_;
};

}  // namespace korvex::hw
