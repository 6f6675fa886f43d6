#include "api/network_server.h"

#include "hardware/hardware_root.h"

namespace korvex::hw {

AbstractKXIPServer::AbstractKXIPServer(std::string url) : url_(std::move(url)) {}

AbstractKXIPServer::~AbstractKXIPServer() = default;

std::string AbstractKXIPServer::getName() const {
  std::lock_guard lock(identityLock_);
  return name_;
}

std::string AbstractKXIPServer::getDescription() const {
  std::lock_guard lock(identityLock_);
  return description_;
}

Version AbstractKXIPServer::getVersion() const {
  std::lock_guard lock(identityLock_);
  return version_;
}

void AbstractKXIPServer::setStatus(Status status) {
  status_.store(status);
  if (!isRemoved()) fireEvent(Event::ServerStatusChanged, 0);
}

bool AbstractKXIPServer::changeStatus(Status from, Status to) {
  uint32_t expected = from;
  if (!status_.compare_exchange_strong(expected, to)) return false;
  if (!isRemoved()) fireEvent(Event::ServerStatusChanged, 0);
  return true;
}

uint32_t AbstractKXIPServer::objectIo(uint32_t, const void*, uint32_t, void*, uint32_t*) { return kIoUnknownCode; }

bool AbstractKXIPServer::connect(bool asynchronous) {
  if (!changeStatus(Disconnected, Connecting)) return false;
  lastError_.store(NoError);
  bool connected = false;
  try {
    connected = attemptConnection();
  } catch (...) {
    connected = false;
  }
  // Nothing here waits on the network, so the attempt ends before the call
  // returns in both modes.
  if (!connected) {
    lastError_.store(ConnectionFailed);
    setStatus(Disconnected);
  }
  return asynchronous || connected;
}

bool AbstractKXIPServer::disconnect(bool force) {
  if (!force && isInUse()) return false;
  if (!changeStatus(Connected, Disconnecting) && !changeStatus(Connecting, Disconnecting)) return false;
  setStatus(Disconnected);
  return true;
}

bool AbstractKXIPServer::remove(bool force) {
  if (!force && isInUse()) return false;
  setRemoved();
  return true;
}

}  // namespace korvex::hw
