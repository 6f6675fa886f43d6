#include "network/kxip_manager.h"

#include <functional>
#include <utility>

#include "libkorvex-nw.h"
#include "network/kxiss_server.h"
#include "network/network_error.h"

namespace korvex::hw {

namespace {

const std::string kKXISSService = "KXISS";
// Kinds from 2 on announce what is no instrument server.
constexpr uint32_t kFirstForeignKind = 2;

}  // namespace

// The discovery client and the handler its records go to.
struct KXIPManager::Discovery {
  korvex_nw_discovery_client* client = nullptr;
  std::function<void(const korvex_nw_discovery_client_callback_data&)> handler;

  ~Discovery() {
    if (client == nullptr) return;
    korvex_nw_discovery_client_set_callback(client, nullptr, nullptr);
    korvex_nw_discovery_client_delete(client);
  }

  static void trampoline(void* user, const korvex_nw_discovery_client_callback_data* record) {
    // Nothing may unwind into the network library's thread.
    try {
      if (record != nullptr) static_cast<Discovery*>(user)->handler(*record);
    } catch (...) {
    }
  }
};

KXIPManager::KXIPManager(DeviceList& deviceList, Clock clock) : deviceList_(deviceList), clock_(std::move(clock)) {}

KXIPManager::~KXIPManager() {
  try {
    setAutoDetectEnabled(false);
  } catch (const std::exception&) {
  }
}

bool KXIPManager::isAutoDetectEnabled() const {
  std::lock_guard guard(discoveryLock_);
  return discovery_ != nullptr;
}

bool KXIPManager::waitWhileAutoDetecting(std::chrono::milliseconds wait) const {
  std::unique_lock guard(discoveryLock_);
  return !discoveryEnded_.wait_for(guard, wait, [this] { return discovery_ == nullptr; });
}

void KXIPManager::setAutoDetectEnabled(bool enabled) {
  std::unique_ptr<Discovery> ended;
  std::lock_guard guard(discoveryLock_);
  if (!enabled) {
    // Deleted after the lock: clearing its callback waits for a running
    // record.
    ended = std::move(discovery_);
    discoveryEnded_.notify_all();
    return;
  }
  if (discovery_) return;
  auto discovery = std::make_unique<Discovery>();
  const char* const services[] = {kKXISSService.c_str(), nullptr};
  Korvex::Network::throwNetworkError(korvex_nw_discovery_client_new(services, &discovery->client));
  Korvex::Network::throwNetworkError(korvex_nw_discovery_client_set_callback(discovery->client, nullptr, nullptr));
  discovery->handler = [this](const korvex_nw_discovery_client_callback_data& record) { handleDiscovery(record); };
  Korvex::Network::throwNetworkError(
      korvex_nw_discovery_client_set_callback(discovery->client, &Discovery::trampoline, discovery.get()));
  discovery_ = std::move(discovery);
}

void KXIPManager::handleDiscovery(const korvex_nw_discovery_client_callback_data& record) {
  if (record.kind >= kFirstForeignKind || record.port == 0) return;
  if (record.host == nullptr || *record.host == '\0' || record.service == nullptr) return;
  const std::string url = std::string(record.host) + ":" + std::to_string(record.port);
  const auto server = servers_.getByUrl(url);
  const auto now = clock_();
  if (!server) {
    const auto isListed = [this](const std::string& known) { return servers_.getByUrl(known) != nullptr; };
    if (record.service != kKXISSService || !throttle_.tryAdd(url, isListed)) return;
    throttle_.tryAttempt(url, now);
    addServer(record.service, url);
    return;
  }
  const uint32_t status = server->getStatus();
  if (status == AbstractKXIPServer::Connected) {
    throttle_.connected(url);
  } else if (status == AbstractKXIPServer::Disconnected && throttle_.tryAttempt(url, now)) {
    server->connect(true);
  }
}

bool KXIPManager::addServer(const std::string& serviceName, const std::string& url) {
  if (serviceName != kKXISSService) return false;
  const auto server = std::make_shared<KXISSServer>(url, deviceList_);
  if (!server->connect(true)) return false;
  return servers_.add(server);
}

}  // namespace korvex::hw
