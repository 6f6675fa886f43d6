// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting helpers of the library's tests: every wait is bounded.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "libkorvex-nw.h"

namespace korvex::nw::test {

using namespace std::chrono_literals;
inline constexpr auto kWait = 5s;

// Counts the connect callbacks of one attempt.
struct ConnectOutcome {
  std::mutex lock;
  std::condition_variable done;
  int calls = 0;
  korvex_nw_status status = 1;

  static void callback(void* user, korvex_nw_status status) {
    auto* self = static_cast<ConnectOutcome*>(user);
    std::lock_guard guard(self->lock);
    ++self->calls;
    self->status = status;
    self->done.notify_all();
  }
  // The status of the first call, or 1 when none came within the wait.
  korvex_nw_status wait(std::chrono::milliseconds limit = 60s) {
    std::unique_lock guard(lock);
    done.wait_for(guard, limit, [&] { return calls > 0; });
    return calls > 0 ? status : 1;
  }
  int callCount() {
    std::lock_guard guard(lock);
    return calls;
  }
};

struct Event {
  uint32_t event;
  uint32_t command;
  std::vector<uint8_t> payload;
};

// Records connection events and deletes their messages.
struct EventLog {
  std::mutex lock;
  std::condition_variable arrived;
  std::vector<Event> events;

  static void callback(uint32_t event, korvex_nw_message* message, void* user) {
    auto* self = static_cast<EventLog*>(user);
    Event entry{event, 0, {}};
    if (message != nullptr) {
      korvex_nw_message_command(message, &entry.command);
      uint32_t size = 0;
      const void* data = nullptr;
      korvex_nw_message_data_size(message, &size);
      korvex_nw_message_data(message, &data);
      const auto* bytes = static_cast<const uint8_t*>(data);
      if (bytes != nullptr) entry.payload.assign(bytes, bytes + size);
      korvex_nw_message_delete(message);
    }
    std::lock_guard guard(self->lock);
    self->events.push_back(std::move(entry));
    self->arrived.notify_all();
  }
  bool waitFor(std::size_t count, std::chrono::milliseconds limit = kWait) {
    std::unique_lock guard(lock);
    return arrived.wait_for(guard, limit, [&] { return events.size() >= count; });
  }
  std::vector<Event> snapshot() {
    std::lock_guard guard(lock);
    return events;
  }
};

// Deletes the connection when a test leaves early, so no callback reaches a
// recorder that went out of scope.
struct ConnectionGuard {
  korvex_nw_connection* connection;
  ~ConnectionGuard() {
    if (connection != nullptr) korvex_nw_connection_delete(connection);
  }
};

// A connected handle, or null with a test failure.
inline korvex_nw_connection* connectTo(const std::string& url) {
  ConnectOutcome outcome;
  korvex_nw_connection* connection = nullptr;
  if (korvex_nw_client_connect_legacy(url.c_str(), ConnectOutcome::callback, &outcome, &connection, 0) != 0)
    return nullptr;
  if (outcome.wait() != 0) {
    korvex_nw_connection_delete(connection);
    return nullptr;
  }
  return connection;
}

inline korvex_nw_message* request(uint32_t command, const std::vector<uint8_t>& payload) {
  korvex_nw_message* message = nullptr;
  korvex_nw_message_new_request(command, uint32_t(payload.size()), payload.empty() ? nullptr : payload.data(),
                                &message);
  return message;
}

inline std::vector<uint8_t> payloadOf(const korvex_nw_message* message) {
  uint32_t size = 0;
  const void* data = nullptr;
  korvex_nw_message_data_size(message, &size);
  korvex_nw_message_data(message, &data);
  const auto* bytes = static_cast<const uint8_t*>(data);
  return bytes == nullptr ? std::vector<uint8_t>{} : std::vector<uint8_t>(bytes, bytes + size);
}

}  // namespace korvex::nw::test
