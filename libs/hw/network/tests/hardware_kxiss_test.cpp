#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "kxiss_test_support.h"
#include "network/data_packer.h"
#include "network/kxiss_codes.h"
#include "network/network_error.h"
#include "network/request_cycle.h"

namespace korvex::hw::test {
namespace {

using nw::sim::LoopbackServer;
using nw::sim::Reply;

std::vector<uint8_t> le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

std::vector<uint8_t> lengthAnd(uint32_t length, std::vector<uint8_t> bytes) {
  auto out = le32(length);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

class NetworkHardware : public ::testing::Test {
 protected:
  void SetUp() override {
    korvex_nw_init();
    auto connection = connectTo(server);
    ASSERT_NE(connection, nullptr);
    hardware = std::make_unique<FakeKXISSHardware>(std::move(connection));
  }
  void TearDown() override {
    hardware.reset();
    setRequestTimeoutOverrideForTesting(0);
    korvex_nw_fini();
  }

  LoopbackServer server;
  std::unique_ptr<FakeKXISSHardware> hardware;
};

TEST_F(NetworkHardware, ServiceCodesGoToTheServer) {
  struct Case {
    const char* what;
    Reply reply;
    bool withOutput;
    uint32_t capacity;
    uint32_t result;
    uint32_t length;  // the output length afterwards
  };
  const Case cases[] = {
      {"no output, reply with payload", Reply::data(lengthAnd(4, {1, 2, 3, 4})), false, 0, kIoDone, 0},
      {"capacity 0", Reply::data(lengthAnd(4, {1, 2, 3, 4})), true, 0, kIoDone, 0},
      {"fits", Reply::data(lengthAnd(4, {1, 2, 3, 4})), true, 8, kIoDone, 4},
      {"longer than the capacity", Reply::data(lengthAnd(8, {1, 2, 3, 4, 5, 6, 7, 8})), true, 4, kIoNotAvailable, 4},
      {"length 0", Reply::data(lengthAnd(0, {})), true, 8, kIoNotAvailable, 8},
      {"length beyond the payload", Reply::data(lengthAnd(8, {1, 2})), true, 8, kIoNotAvailable, 8},
      {"payload under 4 bytes", Reply::data({1, 2}), true, 8, kIoNotAvailable, 8},
      {"empty reply", Reply::empty(), true, 8, kIoNotAvailable, 8},
      {"error 6", Reply::error(6), true, 8, kIoUnknownCode, 8},
      {"error 7", Reply::error(7), true, 8, kIoInvalidRequest, 8},
      {"error 5", Reply::error(5), true, 8, kIoNotAvailable, 8},
  };
  std::size_t sent = 0;
  for (const auto& c : cases) {
    server.on(KXISSDevObjectIo, c.reply);
    const uint8_t input[3] = {0xA, 0xB, 0xC};
    uint8_t output[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    uint32_t length = c.capacity;
    const uint32_t result =
        hardware->objectIo(0x90005, input, 3, c.withOutput ? output : nullptr, c.withOutput ? &length : nullptr);
    EXPECT_EQ(result, c.result) << c.what;
    if (c.withOutput) {
      EXPECT_EQ(length, c.length) << c.what;
    }
    if (c.result == kIoDone && c.length == 4) {
      EXPECT_EQ(std::memcmp(output, "\x01\x02\x03\x04", 4), 0) << c.what;
    } else {
      EXPECT_EQ(output[0], 0xEE) << c.what;
    }
    ++sent;
  }
  ASSERT_TRUE(server.waitForRequests(0, sent, std::chrono::seconds(5)));
  const auto request = server.requests(0)[2];
  EXPECT_EQ(request.command, KXISSDevObjectIo);
  std::vector<uint8_t> expected = le32(0x90005);
  for (uint8_t b : lengthAnd(3, {0xA, 0xB, 0xC})) expected.push_back(b);
  for (uint8_t b : le32(8)) expected.push_back(b);
  EXPECT_EQ(request.payload, expected);
}

TEST_F(NetworkHardware, AnUnansweredRequestTimesOut) {
  setRequestTimeoutOverrideForTesting(0.05);
  EXPECT_THROW(sendRequest(hardware->connection(), KXISSScpStop), Korvex::Network::ErrorTimeoutException);
  uint32_t length = 4;
  uint8_t output[4];
  EXPECT_EQ(hardware->objectIo(1, nullptr, 0, output, &length), kIoNotAvailable);
}

TEST_F(NetworkHardware, NullInputWithASizeIsRefused) {
  EXPECT_EQ(hardware->objectIo(0x90005, nullptr, 4, nullptr, nullptr), kIoBadArguments);
}

TEST_F(NetworkHardware, BatteryNotificationsUpdateTheStateAndRaiseEventElevenOnChange) {
  std::atomic<int> events{0};
  hardware->eventSignal().connect([&](Event event, uint32_t value) {
    if (event == Event::BatteryChanged && value == 0) ++events;
  });
  const std::vector<uint8_t> unchanged = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0};
  const std::vector<uint8_t> charging = {1, 80, 10, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 1};
  const std::vector<uint8_t> cut(charging.begin(), charging.end() - 1);
  server.notify(0, KXISSDevBatteryChanged, unchanged);
  server.notify(0, KXISSDevBatteryChanged, cut);
  server.notify(0, KXISSDevBatteryChanged, charging);
  server.notify(0, KXISSDevBatteryChanged, charging);
  ASSERT_TRUE(waitUntil([&] { return events >= 1; }));
  // A device event behind them shows all four were handled.
  server.notify(0, KXISSDevEvent, lengthAnd(9, le32(2)));
  ASSERT_TRUE(waitUntil([&] { return !hardware->deviceEvents().empty(); }));
  EXPECT_EQ(events, 1);
  const BatteryState& battery = hardware->battery();
  EXPECT_TRUE(battery.hasBattery);
  EXPECT_EQ(battery.charge, 80);
  EXPECT_EQ(battery.timeToEmpty, 10);
  EXPECT_EQ(battery.timeToFull, -1);
  EXPECT_TRUE(battery.charging);
  EXPECT_FALSE(battery.broken);
  EXPECT_TRUE(battery.chargerConnected);
}

TEST_F(NetworkHardware, DeviceEventsReachTheHardwareAndShortOnesAreDropped) {
  server.notify(0, KXISSDevEvent, {1, 0, 0, 0, 2, 0, 0});
  server.notify(0, 0x4FF, {});
  server.notify(0, KXISSDevEvent, lengthAnd(9, le32(3)));
  ASSERT_TRUE(waitUntil([&] { return !hardware->deviceEvents().empty(); }));
  EXPECT_EQ(hardware->deviceEvents(), (std::vector<std::pair<uint32_t, uint32_t>>{{9, 3}}));
}

TEST_F(NetworkHardware, ALostConnectionMarksTheHardwareRemovedOnceOnItsEventLoop) {
  std::atomic<int> removals{0};
  std::thread::id removedOn;
  hardware->removedSignal().connect([&] {
    removedOn = std::this_thread::get_id();
    ++removals;
  });
  std::thread::id loopThread;
  hardware->eventLoop().post([&] { loopThread = std::this_thread::get_id(); });
  server.close(0);
  ASSERT_TRUE(waitUntil([&] { return hardware->isRemoved(); }));
  ASSERT_TRUE(waitUntil([&] { return removals >= 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(removals, 1);
  EXPECT_EQ(removedOn, loopThread);
}

TEST_F(NetworkHardware, KnowsTheServersAddress) {
  EXPECT_EQ(hardware->getIpAddress(), "127.0.0.1");
  EXPECT_EQ(hardware->getIpPort(), server.port());
}

}  // namespace
}  // namespace korvex::hw::test
