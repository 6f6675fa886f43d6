// An instrument server on the network as the library keeps it: its URL, its
// connection state with the last error, and what it told about itself. This
// build has no network connections: every connection attempt fails.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "api/version.h"
#include "devicemodel/event_object.h"

namespace korvex::hw {

class AbstractKXIPServer : public EventObject {
 public:
  enum Status : uint32_t { Disconnected = 0, Connecting = 1, Connected = 2, Disconnecting = 3 };
  enum LastError : uint32_t { NoError = 0, ConnectionFailed = 1 };

  explicit AbstractKXIPServer(std::string url);
  ~AbstractKXIPServer() override;

  const std::string& getUrl() const { return url_; }
  uint32_t getStatus() const { return status_.load(); }
  uint32_t getLastError() const { return lastError_.load(); }
  // Filled from the server's replies once it is connected; empty before.
  std::string getName() const;
  std::string getDescription() const;
  Version getVersion() const;
  virtual std::string getId() const = 0;
  // While one of its instruments is open, a server is only let go by force.
  virtual bool isInUse() const = 0;
  // The remote address of the connection; empty without one.
  virtual std::string getRemoteAddress() const { return {}; }
  virtual uint16_t getRemotePort() const { return 0; }

  // A service request by code. A server answers its own codes and passes
  // device requests on to the remote instrument; without connections this
  // build's servers know none.
  virtual uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                            uint32_t* outputSize);

  // Only a disconnected server starts an attempt. Asynchronous: true once
  // the attempt is under way; otherwise its outcome.
  bool connect(bool asynchronous);
  bool disconnect(bool force);
  // Marks the server removed, which takes it off the server list.
  bool remove(bool force);

 protected:
  // One connection attempt; true when the server is connected afterwards.
  virtual bool attemptConnection() = 0;
  // Every status change is told as the server-status event, unless removed.
  void setStatus(Status status);
  bool changeStatus(Status from, Status to);

 private:
  const std::string url_;
  std::atomic<uint32_t> status_{Disconnected};
  std::atomic<uint32_t> lastError_{NoError};
  mutable std::mutex identityLock_;
  std::string name_;
  std::string description_;
  Version version_;
};

// A server of instruments in the KXISS protocol.
class KXISSServer : public AbstractKXIPServer {
 public:
  using AbstractKXIPServer::AbstractKXIPServer;

  std::string getId() const override { return "KXISS"; }
  // It lists no instruments in this build, so none can be open.
  bool isInUse() const override { return false; }

 protected:
  bool attemptConnection() override { return false; }
};

}  // namespace korvex::hw
