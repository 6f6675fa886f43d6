// SPDX-License-Identifier: GPL-3.0-or-later
// Owners of one network-library message and of one connection with its one
// event handler.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>

#include "libkorvex-nw.h"
#include "network/data_unpacker.h"

namespace Korvex::Network {

class Message {
 public:
  // Takes ownership; the handle is deleted with the message.
  explicit Message(korvex_nw_message* handle) : handle_(handle) {}
  ~Message();
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;

  korvex_nw_message* handle() const { return handle_; }
  // Each throws the network exception of a failing status.
  uint32_t command() const;
  bool isError() const;
  uint16_t errorCode() const;
  bool isEmpty() const;
  // Reads the payload, which stays valid while the message lives.
  korvex::hw::DataUnpacker unpacker() const;

 private:
  korvex_nw_message* handle_;
};

class Connection {
 public:
  enum Event : uint32_t { MessageArrived = 0, Closed = 1 };
  using EventData = std::variant<std::monostate, std::shared_ptr<const Message>>;
  using EventHandler = std::function<void(Event, const EventData&)>;

  // Takes ownership of the handle (may be null).
  explicit Connection(korvex_nw_connection* handle) : handle_(handle) {}
  // Deletes the handle, which stops the callbacks, then the handler.
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  korvex_nw_connection* handle() const { return handle_; }
  // Stops the callbacks; a non-empty handler then replaces the stored one
  // and the callbacks resume with it. An empty handler only stops them.
  // Throws the network exception of a failing status.
  void setEventHandler(EventHandler handler);

 private:
  static void trampoline(uint32_t event, korvex_nw_message* message, void* user);

  korvex_nw_connection* handle_;
  EventHandler handler_;
};

}  // namespace Korvex::Network
