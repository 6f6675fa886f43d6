// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted server on 127.0.0.1 for tests: answers each command code as its
// script says, records every request per connection, and sends
// notifications, broken frames and discovery announcements on demand.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "korvex_nw_testing.h"
#include "libkorvex-nw.h"
#include "wire.h"

namespace korvex::nw::sim {

struct Request {
  uint32_t command = 0;
  std::vector<uint8_t> payload;
};

struct Reply {
  enum class Kind { Payload, Error, Empty, None };
  Kind kind = Kind::None;
  std::vector<uint8_t> payload;
  uint16_t errorCode = 0;
  std::chrono::milliseconds delay{0};
  // Sent in place of payload when set, so that answers can share one payload.
  std::shared_ptr<const std::vector<uint8_t>> sharedPayload;

  static Reply data(std::vector<uint8_t> payload) { return {Kind::Payload, std::move(payload), 0, {}, {}}; }
  static Reply error(uint16_t code) { return {Kind::Error, {}, code, {}, {}}; }
  static Reply empty() { return {Kind::Empty, {}, 0, {}, {}}; }
  static Reply none() { return {Kind::None, {}, 0, {}, {}}; }
  Reply after(std::chrono::milliseconds wait) && {
    delay = wait;
    return std::move(*this);
  }
};

struct Outgoing;

class LoopbackServer {
 public:
  using Script = std::function<Reply(const Request&)>;

  // Listens at once on a free port, or on none after usePortlessTransport(); stops and closes
  // everything when destroyed.
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  uint16_t port() const { return port_; }
  // After usePortlessTransport() the port is only a number that the url names.
  std::string url() const { return host_ + ":" + std::to_string(port_); }

  // Commands without a script get no reply.
  void on(uint32_t command, Reply reply);
  void on(uint32_t command, Script script);

  // Connections are numbered from 0 in the order they were accepted.
  std::size_t connectionCount() const;
  bool waitForConnections(std::size_t count, std::chrono::milliseconds limit) const;
  std::vector<Request> requests(std::size_t connection) const;
  bool waitForRequests(std::size_t connection, std::size_t count, std::chrono::milliseconds limit) const;

  void notify(std::size_t connection, uint32_t command, std::vector<uint8_t> payload);
  void writeRaw(std::size_t connection, std::vector<uint8_t> bytes);
  void close(std::size_t connection);
  // Writes the chunks next() makes, each once the one before is out, until
  // it makes an empty one; a flood costs the server one chunk at a time.
  void stream(std::size_t connection, std::function<std::vector<uint8_t>()> next);
  // count notifications of the command with a payload of size bytes.
  void flood(std::size_t connection, uint32_t command, std::size_t size, std::size_t count);
  // Closes with a reset (RST) instead of an orderly end.
  void reset(std::size_t connection);
  // Ends one direction of the connection, or both, once every write asked
  // before it is out; the socket stays open.
  enum class Direction { Sending, Receiving, Both };
  void halfClose(std::size_t connection, Direction direction);
  // Connections accepted from now on read nothing, so a large write to them stalls.
  void stopReading();

  // One announcement datagram to 127.0.0.1 at the discovery port, or any
  // bytes as one datagram there.
  static void announce(const Announcement& announcement);
  static void announceRaw(const std::vector<uint8_t>& datagram);
  // Moves this process's discovery clients and announcements to a free port,
  // so that tests running side by side do not hear each other. Call it before
  // a discovery client is made.
  static void useOwnDiscoveryPort();
  // Moves this process's servers made from now on to socket pairs: they listen on no port, and
  // the library's connections to their urls reach them through the dialer returned, once it is
  // given to korvex_nw_testing_set_dialer (this library does not link the network library).
  // A reset then ends the connection as a close does. For runs that would use up the ports.
  // False moves the servers made from then on back to ports.
  static korvex_nw_testing_dialer usePortlessTransport(bool portless = true);

  struct Impl;

 private:
  void post(std::size_t connection, Outgoing out);
  std::unique_ptr<Impl> impl_;
  std::string host_ = "127.0.0.1";
  uint16_t port_ = 0;
};

}  // namespace korvex::nw::sim
