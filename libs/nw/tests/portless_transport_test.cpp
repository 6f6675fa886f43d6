// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' dialer in place of the network: connections reach a server that listens on no
// port through a socket pair, and behave as over the network; an url that no server has is
// refused, answered once like any failed attempt.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

#include "korvex_nw_testing.h"
#include "loopback_server.h"
#include "nw_test_support.h"

namespace korvex::nw::test {
namespace {

using sim::LoopbackServer;
using sim::Reply;

constexpr uint32_t kEcho = 0x10;

class PortlessTransport : public ::testing::Test {
 protected:
  void SetUp() override {
    korvex_nw_testing_set_dialer(LoopbackServer::usePortlessTransport(), nullptr);
    korvex_nw_init();
  }
  void TearDown() override {
    korvex_nw_fini();
    korvex_nw_testing_set_dialer(nullptr, nullptr);
    LoopbackServer::usePortlessTransport(false);
  }
};

TEST_F(PortlessTransport, RequestsRepliesAndTheEndGoOverASocketPair) {
  LoopbackServer server;
  ASSERT_EQ(server.url().rfind("portless:", 0), 0u) << server.url();
  server.on(kEcho, [](const sim::Request& r) { return Reply::data(r.payload); });
  korvex_nw_connection* connection = connectTo(server.url());
  ASSERT_NE(connection, nullptr);
  ConnectionGuard guard{connection};
  EventLog events;
  korvex_nw_connection_set_event_callback(connection, EventLog::callback, &events);
  korvex_nw_message* message = request(kEcho, {1, 2, 3});
  korvex_nw_message* reply = nullptr;
  ASSERT_EQ(korvex_nw_connection_send_message_and_wait_for_response(connection, message, &reply, 5.0), KORVEX_NW_OK);
  uint32_t size = 0;
  korvex_nw_message_data_size(reply, &size);
  EXPECT_EQ(size, 3u);
  korvex_nw_message_delete(reply);
  korvex_nw_message_delete(message);
  const char* address = nullptr;
  uint16_t port = 0;
  ASSERT_EQ(korvex_nw_connection_get_remote_address(connection, &address), KORVEX_NW_OK);
  EXPECT_STREQ(address, "portless");
  ASSERT_EQ(korvex_nw_connection_get_remote_port(connection, &port), KORVEX_NW_OK);
  EXPECT_EQ(port, server.port());
  EXPECT_EQ(server.connectionCount(), 1u);
  // The server's end reaches the caller as a closed connection.
  server.close(0);
  ASSERT_TRUE(events.waitFor(1));
}

// A dialer that gives itself up after one use sets the dialer while the library asks it: the
// attempt it answers still connects.
TEST_F(PortlessTransport, ADialerMaySetTheDialerWhileItDials) {
  LoopbackServer server;
  static korvex_nw_testing_dialer portless = nullptr;
  portless = LoopbackServer::usePortlessTransport();
  static int dials = 0;
  dials = 0;
  korvex_nw_testing_set_dialer(
      [](void*, const char* url) {
        ++dials;
        korvex_nw_testing_set_dialer(nullptr, nullptr);
        return portless(nullptr, url);
      },
      nullptr);
  // An attempt whose dialer waited for the library's lock would never come back: it runs apart,
  // and only such a hang waits out the limit.
  auto connected = std::make_shared<std::promise<korvex_nw_connection*>>();
  std::future<korvex_nw_connection*> outcome = connected->get_future();
  std::thread([connected, url = server.url()] { connected->set_value(connectTo(url)); }).detach();
  ASSERT_EQ(outcome.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the dialer waited for itself";
  korvex_nw_connection* connection = outcome.get();
  ASSERT_NE(connection, nullptr);
  ConnectionGuard guard{connection};
  // The server takes its end of the pair on its own thread, maybe after the caller heard of it.
  EXPECT_TRUE(server.waitForConnections(1, std::chrono::seconds(60)));
  EXPECT_EQ(server.connectionCount(), 1u);
  EXPECT_EQ(dials, 1);
}

TEST_F(PortlessTransport, AnUrlWithoutAServerIsRefused) {
  uint16_t gone = 0;
  {
    LoopbackServer server;
    gone = server.port();
  }
  ConnectOutcome outcome;
  korvex_nw_connection* connection = nullptr;
  ASSERT_EQ(korvex_nw_client_connect_legacy(("portless:" + std::to_string(gone)).c_str(), ConnectOutcome::callback,
                                            &outcome, &connection, 0),
            KORVEX_NW_OK);
  EXPECT_EQ(outcome.wait(), KORVEX_NW_ERROR_CONNECTION_REFUSED);
  EXPECT_EQ(outcome.callCount(), 1);
  korvex_nw_connection_delete(connection);
}

}  // namespace
}  // namespace korvex::nw::test
