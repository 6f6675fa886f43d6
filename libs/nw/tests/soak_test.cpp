// SPDX-License-Identifier: GPL-3.0-or-later
// A few seconds on loopback with hostile servers beside a healthy one: the
// healthy connection keeps being answered and the process's memory stays
// bounded whatever the others send.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "loopback_server.h"
#include "nw_test_support.h"
#include "resident_memory.h"

namespace korvex::nw::test {
namespace {

using sim::LoopbackServer;
using sim::Reply;
using sim::residentBytes;

std::vector<uint8_t> headerOnly(uint32_t command, uint32_t length) {
  const auto header = encodeHeader({0, 0, command, 0, length});
  return {header.begin(), header.end()};
}

// Takes its time over every message, as a busy caller does.
void slowCallback(uint32_t, korvex_nw_message* message, void*) {
  korvex_nw_message_delete(message);
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class Soak : public ::testing::Test {
 protected:
  void SetUp() override { korvex_nw_init(); }
  void TearDown() override { korvex_nw_fini(); }
};

TEST_F(Soak, HostileServersNeitherStopAHealthyConnectionNorExhaustMemory) {
  constexpr auto kDuration = std::chrono::seconds(3);
  LoopbackServer healthy, resetting, silent, trickling, oversized, flooding;
  healthy.on(0x10, [](const sim::Request& r) { return Reply::data(r.payload); });
  korvex_nw_connection* good = connectTo(healthy.url());
  ASSERT_NE(good, nullptr);
  const ConnectionGuard goodGuard{good};
  const std::size_t before = residentBytes();
  std::atomic<bool> running{true};
  std::atomic<std::size_t> peak{before};

  std::vector<std::thread> hostiles;
  // Each hostile server gets new connections for the whole run.
  auto keepConnecting = [&](LoopbackServer& server, auto play) {
    hostiles.emplace_back([&running, target = &server, play] {
      for (std::size_t index = 0; running; ++index) {
        korvex_nw_connection* connection = connectTo(target->url());
        if (connection == nullptr) continue;
        korvex_nw_connection_set_event_callback(connection, slowCallback, nullptr);
        play(*target, index, connection);
        korvex_nw_connection_delete(connection);
      }
    });
  };
  keepConnecting(resetting, [](LoopbackServer& s, std::size_t i, korvex_nw_connection*) {
    auto frame = headerOnly(0x20, 4096);
    frame.resize(frame.size() + 100, 0xAA);
    s.writeRaw(i, frame);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    s.reset(i);
  });
  keepConnecting(silent, [](LoopbackServer&, std::size_t, korvex_nw_connection* c) {
    korvex_nw_message* message = request(0x30, {1});
    korvex_nw_message* reply = nullptr;
    korvex_nw_connection_send_message_and_wait_for_response(c, message, &reply, 0.05);
    korvex_nw_message_delete(message);
  });
  keepConnecting(trickling, [&](LoopbackServer& s, std::size_t i, korvex_nw_connection*) {
    for (const uint8_t byte : headerOnly(0x40, 64)) {
      if (!running) break;
      s.writeRaw(i, {byte});
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  // Past the framing limit, or a large frame that never comes whole.
  keepConnecting(oversized, [](LoopbackServer& s, std::size_t i, korvex_nw_connection*) {
    auto frame = headerOnly(0x50, i % 2 == 0 ? 0xFFFFFFFFu : 200u * 1024u * 1024u);
    frame.resize(frame.size() + 1024 * 1024, 0x11);
    s.writeRaw(i, frame);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  keepConnecting(flooding, [&](LoopbackServer& s, std::size_t i, korvex_nw_connection*) {
    s.flood(i, 0x60, 64 * 1024, 100000);
    for (int step = 0; step < 50 && running; ++step) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::size_t now = residentBytes();
      for (std::size_t seen = peak; now > seen && !peak.compare_exchange_weak(seen, now);) {
      }
    }
  });

  std::size_t answered = 0, asked = 0;
  const auto end = std::chrono::steady_clock::now() + kDuration;
  while (std::chrono::steady_clock::now() < end) {
    korvex_nw_message* message = request(0x10, {uint8_t(asked)});
    korvex_nw_message* reply = nullptr;
    ++asked;
    if (korvex_nw_connection_send_message_and_wait_for_response(good, message, &reply, 1.0) == 0) {
      if (payloadOf(reply) == std::vector<uint8_t>{uint8_t(asked - 1)}) ++answered;
      korvex_nw_message_delete(reply);
    }
    korvex_nw_message_delete(message);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  running = false;
  for (auto& thread : hostiles) thread.join();
  EXPECT_EQ(answered, asked);
  EXPECT_GT(asked, 50u);
  // The flood waits behind the undelivered limit; one announced frame is
  // read as its bytes come.
  EXPECT_LT(peak.load(), before + 256u * 1024u * 1024u + sim::kSanitizerQuarantineBytes);
}

}  // namespace
}  // namespace korvex::nw::test
