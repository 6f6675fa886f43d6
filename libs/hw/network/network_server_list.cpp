#include "network/network_server_list.h"

#include <algorithm>
#include <utility>

namespace korvex::hw {

namespace {

constexpr auto kDisconnectWait = std::chrono::seconds(5);

}  // namespace

KXIPServers::~KXIPServers() {
  std::vector<Server> servers;
  {
    std::lock_guard lock(lock_);
    removalSlots_.clear();
    servers.swap(servers_);
  }
  for (const Server& server : servers) {
    // The list goes with the library, which calls the application no more.
    server->setEventCallback({});
    server->remove(true);
    // A lost connection may be letting the server's items go on a network
    // thread right now; the device list must outlive that.
    server->disconnectAndWait(kDisconnectWait);
  }
  added_.disconnectAll();
}

bool KXIPServers::add(const Server& server) {
  {
    std::lock_guard lock(lock_);
    const auto same = [&](const Server& listed) { return listed->getUrl() == server->getUrl(); };
    if (std::any_of(servers_.begin(), servers_.end(), same)) return false;
    const AbstractKXIPServer* key = server.get();
    removalSlots_[key] = ScopedConnection(server->removedSignal().connect([this, key] { remove(key); }));
    servers_.push_back(server);
  }
  added_.emit(server);
  return true;
}

void KXIPServers::remove(const AbstractKXIPServer* server) {
  // Both end after the lock is released: the slot may be the caller, and the
  // list's reference may be the server's last.
  ScopedConnection removal;
  Server listed;
  std::lock_guard lock(lock_);
  const auto found =
      std::find_if(servers_.begin(), servers_.end(), [server](const Server& s) { return s.get() == server; });
  if (found == servers_.end()) return;
  listed = std::move(*found);
  servers_.erase(found);
  removal = std::move(removalSlots_[server]);
  removalSlots_.erase(server);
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
  const auto found =
      std::find_if(servers_.begin(), servers_.end(), [url](const Server& s) { return s->getUrl() == url; });
  return found != servers_.end() ? *found : nullptr;
}

bool KXIPServers::removeByUrl(std::string_view url, bool force) {
  const Server server = getByUrl(url);
  return server && server->remove(force);
}

bool KXIPServers::isAnyConnecting() const {
  std::lock_guard lock(lock_);
  return std::any_of(servers_.begin(), servers_.end(),
                     [](const Server& s) { return s->getStatus() == AbstractKXIPServer::Connecting; });
}

}  // namespace korvex::hw
