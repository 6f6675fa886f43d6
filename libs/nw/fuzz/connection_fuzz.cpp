// SPDX-License-Identifier: GPL-3.0-or-later
// The connection state machine against a loopback server that plays frames,
// garbage, closes, resets and half-closes (one direction or both, anywhere in
// a frame) chosen by the input, while the caller sends, requests, replaces its
// callback and deletes connections in between. After each input a fresh
// connection must still be answered: nothing a peer does may stop the library.
// The connections are socket pairs, so a run uses no port (a reset ends as a
// close there).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "korvex_nw_testing.h"
#include "libkorvex-nw.h"
#include "loopback_server.h"
#include "wire.h"

namespace {

using korvex::nw::sim::LoopbackServer;
using korvex::nw::sim::Reply;

constexpr uint32_t kEcho = 0x10;
constexpr double kShortWait = 0.02;

void dropEvent(uint32_t, korvex_nw_message* message, void*) {
  if (message != nullptr) korvex_nw_message_delete(message);
}

void ignoreConnect(void*, korvex_nw_status) {}

korvex_nw_connection* connectTo(const LoopbackServer& server) {
  korvex_nw_connection* connection = nullptr;
  if (korvex_nw_client_connect_legacy(server.url().c_str(), ignoreConnect, nullptr, &connection, 0) != 0)
    return nullptr;
  return connection;
}

// A frame whose header fields the input chooses, valid or not.
std::vector<uint8_t> frameFrom(FuzzedDataProvider& input) {
  korvex::nw::FrameHeader header;
  header.flags = input.ConsumeIntegralInRange<uint8_t>(0, 3);
  header.errorCode = input.ConsumeIntegral<uint16_t>();
  header.command = input.ConsumeIntegralInRange<uint32_t>(0, 0x20);
  header.requestId = input.ConsumeIntegralInRange<uint32_t>(0, 8);
  const std::vector<uint8_t> payload = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, 256));
  // Mostly honest lengths; sometimes one the bytes do not fill.
  header.length = input.ConsumeBool() ? uint32_t(payload.size()) : input.ConsumeIntegral<uint32_t>();
  const auto bytes = korvex::nw::encodeHeader(header);
  std::vector<uint8_t> frame(bytes.size() + payload.size());
  std::copy(bytes.begin(), bytes.end(), frame.begin());
  std::copy(payload.begin(), payload.end(), frame.begin() + std::ptrdiff_t(bytes.size()));
  return frame;
}

// Waits for the one connect callback of an attempt.
struct ConnectWait {
  std::mutex lock;
  std::condition_variable done;
  bool called = false;
  korvex_nw_status status = KORVEX_NW_ERROR_UNKNOWN;

  static void callback(void* user, korvex_nw_status status) {
    auto* self = static_cast<ConnectWait*>(user);
    std::lock_guard guard(self->lock);
    self->called = true;
    self->status = status;
    self->done.notify_all();
  }
  korvex_nw_status wait() {
    std::unique_lock guard(lock);
    done.wait(guard, [&] { return called; });
    return status;
  }
};

bool stillAnswers(const LoopbackServer& server) {
  ConnectWait outcome;
  korvex_nw_connection* connection = nullptr;
  if (korvex_nw_client_connect_legacy(server.url().c_str(), ConnectWait::callback, &outcome, &connection, 0) != 0)
    return false;
  // Comes within the connect time limit, whatever happened before.
  bool answered = outcome.wait() == 0;
  if (answered) {
    korvex_nw_message* request = nullptr;
    korvex_nw_message_new_request(kEcho, 1, "x", &request);
    korvex_nw_message* reply = nullptr;
    answered = korvex_nw_connection_send_message_and_wait_for_response(connection, request, &reply, 5.0) == 0;
    korvex_nw_message_delete(reply);
    korvex_nw_message_delete(request);
  }
  korvex_nw_connection_delete(connection);
  return answered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool started = [] {
    // A port per input would leave thousands of sockets waiting to close, until none is free.
    korvex_nw_testing_set_dialer(LoopbackServer::usePortlessTransport(), nullptr);
    korvex_nw_init();
    return true;
  }();
  (void)started;
  FuzzedDataProvider input(data, size);
  LoopbackServer server;
  server.on(kEcho, [](const korvex::nw::sim::Request& r) { return Reply::data(r.payload); });
  std::vector<korvex_nw_connection*> connections;
  if (auto* first = connectTo(server)) connections.push_back(first);
  // The server numbers connections as it accepts them: the caller's latest is the last one.
  std::size_t latest = 0;
  while (input.remaining_bytes() > 0 && !connections.empty()) {
    korvex_nw_connection* connection = connections.back();
    switch (input.ConsumeIntegralInRange<int>(0, 9)) {
      case 0: server.writeRaw(latest, frameFrom(input)); break;
      case 1:
        server.writeRaw(latest, input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, 64)));
        break;
      case 2: server.close(latest); break;
      case 3: server.reset(latest); break;
      case 4: {
        korvex_nw_message* message = nullptr;
        korvex_nw_message_new_request(kEcho, 0, nullptr, &message);
        korvex_nw_connection_send_message(connection, message);
        korvex_nw_message_delete(message);
        break;
      }
      case 5: {
        korvex_nw_message* message = nullptr;
        korvex_nw_message_new_request(input.ConsumeIntegralInRange<uint32_t>(0, 0x20), 0, nullptr, &message);
        korvex_nw_message* reply = nullptr;
        if (korvex_nw_connection_send_message_and_wait_for_response(connection, message, &reply, kShortWait) == 0)
          korvex_nw_message_delete(reply);
        korvex_nw_message_delete(message);
        break;
      }
      case 6:
        korvex_nw_connection_set_event_callback(connection, input.ConsumeBool() ? dropEvent : nullptr, nullptr);
        break;
      case 7:
        korvex_nw_connection_delete(connection);
        connections.pop_back();
        if (auto* next = connectTo(server)) {
          connections.push_back(next);
          // An attempt deleted before it connected is never accepted: keep to what the server has.
          if (server.waitForConnections(latest + 2, std::chrono::milliseconds(500)))
            latest = server.connectionCount() - 1;
        }
        break;
      case 8: {
        std::vector<uint8_t> frame = frameFrom(input);
        frame.resize(input.ConsumeIntegralInRange<std::size_t>(0, frame.size()));
        server.writeRaw(latest, std::move(frame));
        server.halfClose(
            latest, input.PickValueInArray({LoopbackServer::Direction::Sending, LoopbackServer::Direction::Receiving,
                                            LoopbackServer::Direction::Both}));
        break;
      }
      default: std::this_thread::sleep_for(std::chrono::milliseconds(input.ConsumeIntegralInRange<int>(0, 5))); break;
    }
  }
  for (auto* connection : connections) korvex_nw_connection_delete(connection);
  if (!stillAnswers(server)) std::abort();
  return 0;
}
