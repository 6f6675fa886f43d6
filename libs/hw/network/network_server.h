// SPDX-License-Identifier: GPL-3.0-or-later
// An instrument server on the network as the library keeps it: its URL, the
// connection state machine with the thread that connects, the last error,
// and what the server told about itself.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "api/version.h"
#include "devicemodel/event_object.h"

namespace Korvex::Network {
class Connection;
}

namespace korvex::hw {

class AbstractKXIPServer : public EventObject {
 public:
  enum Status : uint32_t { Disconnected = 0, Connecting = 1, Connected = 2, Disconnecting = 3 };
  enum LastError : uint32_t { NoError = 0, ConnectionFailed = 1 };

  explicit AbstractKXIPServer(std::string url);
  // Waits for a connect worker that is still running, unless it runs on that
  // worker, whose attempt held the last reference.
  ~AbstractKXIPServer() override;

  const std::string& getUrl() const { return url_; }
  uint32_t getStatus() const { return status_.load(); }
  uint32_t getLastError() const { return lastError_.load(); }
  // From the server's info reply; empty before.
  std::string getName() const;
  virtual std::string getId() const = 0;
  virtual Version getVersion() const = 0;
  virtual std::string getDescription() const = 0;
  // While one of its instruments is open, a server is only let go by force.
  virtual bool isInUse() const = 0;
  // Of the server connection: empty and 0 without one; a failed read throws
  // the network exception of its status.
  std::string getRemoteAddress() const;
  uint16_t getRemotePort() const;

  // A service request by code; see ObjectIoResult. Never throws.
  virtual uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize);

  // Only a disconnected server starts an attempt, which holds the server
  // while it connects and while it gives up, but not while it waits for the
  // server's answers: letting go of the server ends that wait. Asynchronous:
  // true once the attempt runs on the connect thread. Synchronous: true once
  // connected; false once a failed attempt has ended, disconnected; both
  // after the status events of the attempt have been told. A server that
  // does not finish connecting within the request time limit is disconnected
  // with ConnectionFailed and may be connected again.
  bool connect(bool asynchronous);
  bool disconnect(bool force);
  // Marks the server removed, which takes it off the server list.
  bool remove(bool force);
  // Disconnects by force and, when a disconnect is already running on another
  // thread (a lost connection), waits up to the limit for it to end.
  void disconnectAndWait(std::chrono::milliseconds limit);

 protected:
  // Called by the connect worker with the new connection in place; throws
  // when the server cannot be asked. The base is connected at once.
  virtual void afterConnect();
  // Lets go of the connection and what hangs on it.
  virtual void releaseConnection();
  void setStatus(Status status);
  // Compare-and-set with the status event; false when status was not from.
  bool changeStatus(Status from, Status to);
  void setName(std::string name);
  std::shared_ptr<Korvex::Network::Connection> getConnection() const;
  std::shared_ptr<Korvex::Network::Connection> takeConnection();
  // Subclasses call it first in their destructor, so that no worker runs
  // into a half-destroyed object.
  void joinConnectThread();
  bool isRemoveWhenDisconnected() const { return removeWhenDisconnected_.load(); }
  void setRemoveWhenDisconnected(bool remove) { removeWhenDisconnected_.store(remove); }

  // Guards the connection, the name and what subclasses keep of the server.
  mutable std::mutex lock_;

 private:
  class StatusChange;

  bool connectWorker();
  // Until the attempt has ended, connected or disconnected, and the events of
  // the status changes under way have been told; at most the device-list
  // request's time limit.
  bool waitWhileConnecting(std::stop_token stop = {});

  const std::string url_;
  std::atomic<uint32_t> status_{Disconnected};
  // Status changes whose event is still being told, and their end.
  std::mutex statusLock_;
  std::condition_variable_any statusTold_;
  uint32_t statusChangesUnderWay_ = 0;
  std::atomic<uint32_t> lastError_{NoError};
  std::atomic<bool> removeWhenDisconnected_{false};
  std::string name_;
  std::shared_ptr<Korvex::Network::Connection> connection_;
  std::mutex connectThreadLock_;
  std::jthread connectThread_;
  // A worker that started the next attempt from inside its own status event
  // ends here, joined by the next start or the destructor.
  std::jthread finishingThread_;
};

}  // namespace korvex::hw
