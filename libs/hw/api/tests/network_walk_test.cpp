// SPDX-License-Identifier: GPL-3.0-or-later
// A server and its instruments driven through the C interface only, against
// the scripted server on the loopback interface.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/tests/api_fixture.h"
#include "api/tests/test_values.h"
#include "libkorvex-hw.h"
#include "network/tests/fake_network_instruments.h"
#include "network/tests/kxiss_server_script.h"
#include "network/tests/kxiss_test_support.h"
#include "network/tests/oscilloscope_description_bytes.h"
#include "network/verifier_by_kind.h"

namespace korvex::hw::testing {
namespace {

using namespace std::chrono_literals;
using test::DeviceRecord;
using test::ScriptedKXISSServer;
using test::waitUntil;

std::string text(uint32_t (*get)(korvex_hw_handle, char*, uint32_t), korvex_hw_handle handle) {
  char buffer[128] = {};
  get(handle, buffer, sizeof buffer);
  return buffer;
}

struct Recorder {
  std::mutex lock;
  std::vector<uint32_t> events;
  std::vector<korvex_hw_handle> added;

  static void event(void* data, uint32_t event, uint32_t) {
    auto* self = static_cast<Recorder*>(data);
    std::lock_guard guard(self->lock);
    self->events.push_back(event);
  }
  static void serverAdded(void* data, korvex_hw_handle handle) {
    auto* self = static_cast<Recorder*>(data);
    std::lock_guard guard(self->lock);
    self->added.push_back(handle);
  }
  std::vector<uint32_t> seenEvents() {
    std::lock_guard guard(lock);
    return events;
  }
  std::vector<korvex_hw_handle> seenAdded() {
    std::lock_guard guard(lock);
    return added;
  }
};

const std::vector<DeviceRecord> kInstruments = {
    {.serialNumber = 5001, .name = "Remote scope", .types = 1, .availableTypes = 1},
    {.serialNumber = 5002, .name = "Remote generator", .types = 2, .availableTypes = 2},
};

using NetworkWalk = ApiTest;

TEST_F(NetworkWalk, AServerAndItsInstrumentsThroughTheLibrary) {
  test::FakeNetworkInstruments fakes;
  ScriptedKXISSServer remote(kInstruments);
  korvex_hw_handle server = 0;
  ASSERT_TRUE(korvex_hw_network_servers_add(remote.url().c_str(), kTerminated, &server));
  Recorder recorder;
  korvex_hw_object_set_event_callback(server, &Recorder::event, &recorder);
  EXPECT_EQ(korvex_hw_server_get_status(server), KORVEX_HW_SERVER_STATUS_DISCONNECTED);

  ASSERT_TRUE(korvex_hw_server_connect(server, false));
  EXPECT_EQ(korvex_hw_server_get_status(server), KORVEX_HW_SERVER_STATUS_CONNECTED);
  EXPECT_EQ(recorder.seenEvents(),
            (std::vector<uint32_t>{KORVEX_HW_EVENT_SERVER_STATUS_CHANGED, KORVEX_HW_EVENT_SERVER_STATUS_CHANGED}));
  EXPECT_EQ(text(korvex_hw_server_get_name, server), "Bench server");
  EXPECT_EQ(text(korvex_hw_server_get_version, server), "2.1.0.7beta");
  EXPECT_EQ(text(korvex_hw_server_get_ip_address, server), "127.0.0.1");
  EXPECT_EQ(korvex_hw_server_get_ip_port(server), remote.port());

  // Both instruments are listed, reached through their server.
  ASSERT_EQ(korvex_hw_devicelist_get_count(), 2u);
  const korvex_hw_handle scopeItem = korvex_hw_devicelist_get_item_by_serial_number(5001);
  EXPECT_EQ(text(korvex_hw_devicelistitem_get_name, scopeItem), "Remote scope-I");
  EXPECT_TRUE(korvex_hw_devicelistitem_has_server(scopeItem));
  EXPECT_EQ(korvex_hw_devicelistitem_get_server(scopeItem), server);
  EXPECT_EQ(text(korvex_hw_devicelistitem_get_ip_address, scopeItem), "127.0.0.1");
  EXPECT_EQ(korvex_hw_devicelistitem_get_ip_port(scopeItem), remote.port());

  // Added, removed and opened elsewhere, as the server tells.
  remote.deviceAdded({.serialNumber = 5003});
  EXPECT_TRUE(waitUntil([] { return korvex_hw_devicelist_get_count() == 3; }));
  remote.deviceRemoved(5003);
  EXPECT_TRUE(waitUntil([] { return korvex_hw_devicelist_get_count() == 2; }));
  const std::string other = "Lab PC";
  remote.openChanged(5001, 1, false, &other);
  EXPECT_TRUE(waitUntil([&] {
    return text(
               [](korvex_hw_handle h, char* b, uint32_t l) {
                 return korvex_hw_devicelistitem_opened_by(h, KORVEX_HW_DEVICETYPE_OSCILLOSCOPE, b, l);
               },
               scopeItem) == other;
  }));
  remote.openChanged(5001, 1, true);
  EXPECT_TRUE(
      waitUntil([&] { return korvex_hw_devicelistitem_can_open(scopeItem, KORVEX_HW_DEVICETYPE_OSCILLOSCOPE); }));

  // An open instrument keeps the server unless forced.
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(scopeItem);
  ASSERT_NE(scope, 0u);
  EXPECT_EQ(text(korvex_hw_device_get_ip_address, scope), "127.0.0.1");
  EXPECT_EQ(korvex_hw_device_get_ip_port(scope), remote.port());
  EXPECT_FALSE(korvex_hw_server_disconnect(server, false));
  EXPECT_EQ(korvex_hw_server_get_status(server), KORVEX_HW_SERVER_STATUS_CONNECTED);
  EXPECT_TRUE(korvex_hw_server_disconnect(server, true));
  EXPECT_EQ(korvex_hw_server_get_status(server), KORVEX_HW_SERVER_STATUS_DISCONNECTED);
  EXPECT_TRUE(waitUntil([] { return korvex_hw_devicelist_get_count() == 0; }));
  EXPECT_TRUE(korvex_hw_object_is_removed(scopeItem));
  korvex_hw_object_close(scope);
  korvex_hw_object_close(scopeItem);

  // Asynchronously, then lost.
  ASSERT_TRUE(korvex_hw_server_connect(server, true));
  EXPECT_TRUE(waitUntil([&] { return korvex_hw_server_get_status(server) == KORVEX_HW_SERVER_STATUS_CONNECTED; }));
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 2u);
  remote.close(remote.connectionCount() - 1);
  EXPECT_TRUE(waitUntil([&] { return korvex_hw_server_get_status(server) == KORVEX_HW_SERVER_STATUS_DISCONNECTED; }));
  EXPECT_TRUE(waitUntil([] { return korvex_hw_devicelist_get_count() == 0; }));
  korvex_hw_object_set_event_callback(server, nullptr, nullptr);
  korvex_hw_object_close(server);
}

TEST_F(NetworkWalk, ANetworkOscilloscopeOpensWithTheServersDescription) {
  ScriptedKXISSServer remote(kInstruments);
  const std::vector<uint8_t> noCombination;
  // Verified locally, so nothing but the description is asked.
  const uint32_t fx2Version = createVerifierByKind(0x1002, OscilloscopeInfo{})->getVersion();
  const auto instrument =
      test::WireBytes().raw(test::twoChannelDescription()).raw(test::verifierBlock(0x1002, fx2Version, {}));
  remote.on(KXISSScpGetInfo, nw::sim::Reply::data(test::scopeInfoReply(instrument, &noCombination)));
  korvex_hw_handle server = 0;
  ASSERT_TRUE(korvex_hw_network_servers_add(remote.url().c_str(), kTerminated, &server));
  ASSERT_TRUE(korvex_hw_server_connect(server, false));
  const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(5001);

  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  ASSERT_NE(scope, 0u);
  EXPECT_EQ(korvex_hw_oscilloscope_get_channel_count(scope), 2u);
  EXPECT_EQ(korvex_hw_device_get_serial_number(scope), 12345u);
  uint8_t resolutions[4] = {};
  EXPECT_EQ(korvex_hw_oscilloscope_get_resolutions(scope, resolutions, 4), 2u);
  EXPECT_EQ(resolutions[1], 12u);
  korvex_hw_object_close(scope);
  korvex_hw_object_close(item);
  korvex_hw_object_close(server);
}

TEST_F(NetworkWalk, ACombinedInstrumentOnAServerAnswersForItsMembers) {
  DeviceRecord combined{.serialNumber = 20011, .productId = 2};
  combined.members = {{.serialNumber = 11, .name = "First", .oscilloscopeChannelCount = 2},
                      {.serialNumber = 12, .productId = 25, .name = "Second", .oscilloscopeChannelCount = 4}};
  ScriptedKXISSServer remote(std::vector<DeviceRecord>{combined});
  korvex_hw_handle server = 0;
  ASSERT_TRUE(korvex_hw_network_servers_add(remote.url().c_str(), kTerminated, &server));
  ASSERT_TRUE(korvex_hw_server_connect(server, false));
  const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(20011);
  uint32_t serials[4] = {};
  EXPECT_EQ(korvex_hw_devicelistitem_get_contained_serial_numbers(item, serials, 4), 2u);
  EXPECT_EQ(serials[0], 11u);
  EXPECT_EQ(serials[1], 12u);
  EXPECT_EQ(korvex_hw_devicelistitemcombined_get_oscilloscope_channel_count(item, 12), 4u);
  EXPECT_EQ(korvex_hw_devicelistitemcombined_get_product_id(item, 12), 25u);
  char name[16] = {};
  korvex_hw_devicelistitemcombined_get_name(item, 11, name, sizeof name);
  EXPECT_STREQ(name, "First");
  EXPECT_EQ(korvex_hw_devicelistitemcombined_get_oscilloscope_channel_count(item, 13), 0u);
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_INVALID_CONTAINED_DEVICE_SERIALNUMBER);
  korvex_hw_object_close(item);
  korvex_hw_object_close(server);
}

// Discovery listens on a port of this process's own.
class NetworkDiscoveryWalk : public ApiTest {
 protected:
  void SetUp() override {
    nw::sim::LoopbackServer::useOwnDiscoveryPort();
    ApiTest::SetUp();
  }
};

TEST_F(NetworkDiscoveryWalk, DiscoveredServersAreHandedToTheApplication) {
  ScriptedKXISSServer remote(kInstruments);
  Recorder recorder;
  korvex_hw_network_servers_set_callback_added(&Recorder::serverAdded, &recorder);
  ASSERT_TRUE(korvex_hw_network_set_auto_detect_enabled(true));
  EXPECT_TRUE(korvex_hw_network_get_auto_detect_enabled());
  // Announced again until heard: a datagram may be lost.
  for (int i = 0; i < 50 && recorder.seenAdded().empty(); ++i) {
    nw::sim::LoopbackServer::announce({0, remote.port(), "KXISS", "127.0.0.1"});
    waitUntil([&] { return !recorder.seenAdded().empty(); }, 100ms);
  }
  ASSERT_EQ(recorder.seenAdded().size(), 1u);
  const korvex_hw_handle server = recorder.seenAdded()[0];
  EXPECT_EQ(text(korvex_hw_server_get_url, server), remote.url());
  EXPECT_TRUE(waitUntil([&] { return korvex_hw_server_get_status(server) == KORVEX_HW_SERVER_STATUS_CONNECTED; }));
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 2u);
  korvex_hw_object_close(server);
  korvex_hw_network_servers_set_callback_added(nullptr, nullptr);

  // Answers the new setting.
  EXPECT_FALSE(korvex_hw_network_set_auto_detect_enabled(false));
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_FALSE(korvex_hw_network_get_auto_detect_enabled());
}

TEST_F(NetworkDiscoveryWalk, AnUpdateWaitsForDiscoveredServersStillConnecting) {
  ScriptedKXISSServer remote(kInstruments);
  remote.on(KXISSSrvGetDeviceList, nw::sim::Reply::data(test::packDeviceList(kInstruments)).after(1500ms));
  ASSERT_TRUE(korvex_hw_network_set_auto_detect_enabled(true));
  korvex_hw_handle server = 0;
  ASSERT_TRUE(korvex_hw_network_servers_add(remote.url().c_str(), kTerminated, &server));
  ASSERT_TRUE(korvex_hw_server_connect(server, true));
  const auto start = std::chrono::steady_clock::now();
  korvex_hw_devicelist_update();
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_EQ(korvex_hw_server_get_status(server), KORVEX_HW_SERVER_STATUS_CONNECTED);
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 2u);
  korvex_hw_object_close(server);
}

}  // namespace
}  // namespace korvex::hw::testing
