#include "api/network_server_list.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace korvex::hw {

KXIPServers::~KXIPServers() {
  std::lock_guard lock(lock_);
  removals_.clear();
}

bool KXIPServers::add(const Server& server) {
  {
    std::lock_guard lock(lock_);
    const auto same = [&](const Server& listed) { return listed->getUrl() == server->getUrl(); };
    if (std::any_of(servers_.begin(), servers_.end(), same)) return false;
    const AbstractKXIPServer* key = server.get();
    removals_[key] = ScopedConnection(server->removedSignal().connect([this, key] { forget(key); }));
    servers_.push_back(server);
  }
  added_.emit(server);
  return true;
}

void KXIPServers::forget(const AbstractKXIPServer* server) {
  ScopedConnection removal;
  Server listed;
  std::lock_guard lock(lock_);
  const auto found = std::find_if(servers_.begin(), servers_.end(),
                                  [server](const Server& s) { return s.get() == server; });
  if (found == servers_.end()) return;
  listed = std::move(*found);
  servers_.erase(found);
  // Ends with this call: the connection is running the slot.
  removal = std::move(removals_[server]);
  removals_.erase(server);
}

uint32_t KXIPServers::getCount() const {
  std::lock_guard lock(lock_);
  return static_cast<uint32_t>(servers_.size());
}

KXIPServers::Server KXIPServers::getByIndex(uint64_t index) const {
  std::lock_guard lock(lock_);
  return index < servers_.size() ? servers_[index] : nullptr;
}

KXIPServers::Server KXIPServers::getByUrl(std::string_view url) const {
  std::lock_guard lock(lock_);
  const auto found = std::find_if(servers_.begin(), servers_.end(),
                                  [url](const Server& s) { return s->getUrl() == url; });
  return found != servers_.end() ? *found : nullptr;
}

bool KXIPServers::removeByUrl(std::string_view url, bool force) {
  const Server server = getByUrl(url);
  return server && server->remove(force);
}

void KXIPManager::setAutoDetectEnabled(bool enabled) {
  if (enabled) throw std::runtime_error("No network discovery in this build");
}

}  // namespace korvex::hw
