#include "network/network_server.h"

#include <chrono>
#include <system_error>

#include "hardware/hardware_root.h"
#include "hardware/object_io.h"
#include "network/kxiss_codes.h"
#include "network/network_connect.h"
#include "network/network_connection.h"
#include "network/network_error.h"
#include "network/request_cycle.h"

namespace korvex::hw {

namespace {

constexpr uint32_t kIoGetRemoveWhenDisconnected = 0x9000A;
constexpr uint32_t kIoSetRemoveWhenDisconnected = 0x9000B;

void stopAndJoin(std::jthread& thread) {
  if (!thread.joinable()) return;
  thread.request_stop();
  // An attempt that let go of the server's last reference ends right after its destructor.
  if (thread.get_id() == std::this_thread::get_id()) return thread.detach();
  thread.join();
}

}  // namespace

// Counts a change of the status from before it is made until its event has
// been told, so that a connect reports a status only once its listeners know it.
class AbstractKXIPServer::StatusChange {
 public:
  explicit StatusChange(AbstractKXIPServer& server) : server_(server) {
    std::lock_guard guard(server_.statusLock_);
    ++server_.statusChangesUnderWay_;
  }
  ~StatusChange() {
    {
      std::lock_guard guard(server_.statusLock_);
      --server_.statusChangesUnderWay_;
    }
    server_.statusTold_.notify_all();
  }
  StatusChange(const StatusChange&) = delete;
  StatusChange& operator=(const StatusChange&) = delete;

 private:
  AbstractKXIPServer& server_;
};

AbstractKXIPServer::AbstractKXIPServer(std::string url) : url_(std::move(url)) {}

AbstractKXIPServer::~AbstractKXIPServer() {
  joinConnectThread();
  connection_.reset();
}

void AbstractKXIPServer::joinConnectThread() {
  std::lock_guard guard(connectThreadLock_);
  stopAndJoin(connectThread_);
  stopAndJoin(finishingThread_);
}

std::string AbstractKXIPServer::getName() const {
  std::lock_guard guard(lock_);
  return name_;
}

void AbstractKXIPServer::setName(std::string name) {
  std::lock_guard guard(lock_);
  name_ = std::move(name);
}

std::shared_ptr<Korvex::Network::Connection> AbstractKXIPServer::getConnection() const {
  std::lock_guard guard(lock_);
  return connection_;
}

std::shared_ptr<Korvex::Network::Connection> AbstractKXIPServer::takeConnection() {
  std::lock_guard guard(lock_);
  return std::move(connection_);
}

std::string AbstractKXIPServer::getRemoteAddress() const {
  const auto connection = getConnection();
  if (!connection) return {};
  const char* address = nullptr;
  Korvex::Network::throwNetworkError(korvex_nw_connection_get_remote_address(connection->handle(), &address));
  return address != nullptr ? address : "";
}

uint16_t AbstractKXIPServer::getRemotePort() const {
  const auto connection = getConnection();
  if (!connection) return 0;
  uint16_t port = 0;
  Korvex::Network::throwNetworkError(korvex_nw_connection_get_remote_port(connection->handle(), &port));
  return port;
}

void AbstractKXIPServer::setStatus(Status status) {
  const StatusChange change(*this);
  if (status_.exchange(status) == status) return;
  if (isRemoved()) return;
  fireEvent(Event::ServerStatusChanged, 0);
  if (status_.load() == Disconnected && removeWhenDisconnected_.load()) setRemoved();
}

bool AbstractKXIPServer::changeStatus(Status from, Status to) {
  const StatusChange change(*this);
  uint32_t expected = from;
  if (!status_.compare_exchange_strong(expected, to)) return false;
  if (!isRemoved()) fireEvent(Event::ServerStatusChanged, 0);
  return true;
}

void AbstractKXIPServer::afterConnect() { changeStatus(Connecting, Connected); }

void AbstractKXIPServer::releaseConnection() { takeConnection(); }

uint32_t AbstractKXIPServer::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                      uint32_t* outputSize) {
  switch (code) {
    case kIoGetRemoveWhenDisconnected:
      if (!io::inputAbsent(input, inputSize) || !io::outputAtLeast(output, outputSize, 1)) return kIoBadArguments;
      io::write<uint8_t>(output, outputSize, removeWhenDisconnected_.load() ? 1 : 0);
      return kIoDone;
    case kIoSetRemoveWhenDisconnected:
      if (!io::inputExactly(input, inputSize, 1)) return kIoBadArguments;
      if (!io::outputNone(output, outputSize)) return kIoBadOutput;
      removeWhenDisconnected_.store(io::readByte(input) != 0);
      return kIoDone;
    default: return kIoUnknownCode;
  }
}

bool AbstractKXIPServer::connect(bool asynchronous) {
  if (!changeStatus(Disconnected, Connecting)) return false;
  if (asynchronous) {
    std::lock_guard guard(connectThreadLock_);
    if (connectThread_.get_id() == std::this_thread::get_id()) {
      stopAndJoin(finishingThread_);
      finishingThread_ = std::move(connectThread_);
    }
    stopAndJoin(connectThread_);
    try {
      // While it may let go of the connection the attempt holds its server. Otherwise the last
      // reference could go on the network library's callback thread, whose destructor would wait
      // for this attempt while the attempt waits for that very callback. Waiting it holds none,
      // so that the last reference's release stops it.
      connectThread_ = std::jthread([this, weak = weak_from_this()](std::stop_token stop) {
        {
          const auto self = weak.lock();
          if (!self || !connectWorker()) return;
        }
        // Its release was the last: the server is gone.
        if (weak.expired()) return;
        waitWhileConnecting(stop);
      });
    } catch (const std::system_error&) {
      setStatus(Disconnected);
      return false;
    }
    return true;
  }
  if (!connectWorker()) return false;
  return waitWhileConnecting();
}

bool AbstractKXIPServer::waitWhileConnecting(std::stop_token stop) {
  // A server that keeps the connection open but never finishes connecting
  // must neither hold the caller nor stay connecting for ever.
  const auto limit =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(requestTimeout(KXISSSrvGetDeviceList));
  // A refused attempt passes through Disconnecting: it has ended once the status is Disconnected.
  const auto ended = [this] {
    const uint32_t status = status_.load();
    return status == Connected || status == Disconnected;
  };
  {
    std::unique_lock guard(statusLock_);
    statusTold_.wait_until(guard, stop, limit, [&] { return ended() && statusChangesUnderWay_ == 0; });
  }
  // Past the limit a listener still holding its event delays the answer no longer.
  if (ended()) return status_.load() == Connected;
  // A new attempt or the destructor took over.
  if (stop.stop_requested()) return false;
  // Held while the connection goes, as by a connect; gone, the server is being destroyed.
  const auto self = weak_from_this().lock();
  if (!self) return false;
  lastError_.store(ConnectionFailed);
  disconnect(true);
  return false;
}

bool AbstractKXIPServer::connectWorker() {
  lastError_.store(NoError);
  try {
    auto connection = connectToServer(url_);
    {
      std::lock_guard guard(lock_);
      // An earlier attempt that was given up but ended after this one began left its connection.
      connection.swap(connection_);
    }
    // That one goes outside the lock: its end waits for a message of it being handled, and the
    // handling takes the lock.
    connection.reset();
    afterConnect();
    return true;
  } catch (const std::exception&) {
    lastError_.store(ConnectionFailed);
  }
  // A connection whose first requests failed is of no use.
  releaseConnection();
  if (status_.load() != Disconnected) setStatus(Disconnected);
  return false;
}

bool AbstractKXIPServer::disconnect(bool force) {
  if (!force && isInUse()) return false;
  // One change from the first status event to the last, so nobody sees it half done.
  const StatusChange change(*this);
  if (!changeStatus(Connected, Disconnecting) && !changeStatus(Connecting, Disconnecting)) return false;
  releaseConnection();
  if (status_.exchange(Disconnected) == Disconnected) return true;
  if (!isRemoved()) {
    fireEvent(Event::ServerStatusChanged, 0);
    if (removeWhenDisconnected_.load()) setRemoved();
  }
  return true;
}

void AbstractKXIPServer::disconnectAndWait(std::chrono::milliseconds limit) {
  disconnect(true);
  const auto end = std::chrono::steady_clock::now() + limit;
  while (status_.load() != Disconnected && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool AbstractKXIPServer::remove(bool force) {
  if (!force && isInUse()) return false;
  setRemoved();
  return true;
}

}  // namespace korvex::hw
