#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "api/network_device_list_item.h"
#include "api/tests/api_fixture.h"
#include "api/tests/test_values.h"
#include "libkorvex-hw.h"
#include "libkorvex-nw.h"
#include "loopback_server.h"
#include "network/kxiss_server.h"

namespace korvex::hw::testing {
namespace {

using NetworkServerExports = ApiTest;

korvex_hw_handle addServer(const char* url) {
  korvex_hw_handle handle = 0;
  EXPECT_TRUE(korvex_hw_network_servers_add(url, kTerminated, &handle)) << url;
  return handle;
}

std::string serverText(uint32_t (*get)(korvex_hw_handle, char*, uint32_t), korvex_hw_handle handle) {
  char buffer[64] = {};
  get(handle, buffer, sizeof buffer);
  return buffer;
}

TEST(NetworkLibraryUse, RunsWhileTheHardwareLibraryRuns) {
  EXPECT_FALSE(korvex_nw_is_initialized());
  korvex_hw_init();
  EXPECT_TRUE(korvex_nw_is_initialized());
  korvex_hw_init();
  korvex_hw_fini();
  EXPECT_TRUE(korvex_nw_is_initialized());
  korvex_hw_fini();
  EXPECT_FALSE(korvex_nw_is_initialized());
}

TEST(NetworkServerCalls, NeedTheLibrary) {
  EXPECT_FALSE(korvex_hw_network_servers_add("a:1", kTerminated, nullptr));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_LIBRARY_NOT_INITIALIZED);
  EXPECT_EQ(korvex_hw_network_servers_get_count(), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_LIBRARY_NOT_INITIALIZED);
  EXPECT_EQ(korvex_hw_server_get_status(1), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_LIBRARY_NOT_INITIALIZED);
}

TEST_F(NetworkServerExports, ServersAreListedOncePerUrlInOrderOfAddition) {
  const korvex_hw_handle first = addServer("10.0.0.1:5450");
  EXPECT_NE(first, 0u);
  // The length cuts the text to the listed URL.
  EXPECT_FALSE(korvex_hw_network_servers_add("10.0.0.1:5450x", 13, nullptr));
  EXPECT_FALSE(korvex_hw_network_servers_add("10.0.0.1:5450", kTerminated, nullptr));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  EXPECT_TRUE(korvex_hw_network_servers_add("HOST:1", kTerminated, nullptr));
  EXPECT_TRUE(korvex_hw_network_servers_add("host:1", kTerminated, nullptr));  // case counts
  // No address, no server.
  EXPECT_FALSE(korvex_hw_network_servers_add(nullptr, kTerminated, nullptr));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  EXPECT_FALSE(korvex_hw_network_servers_add("", kTerminated, nullptr));
  EXPECT_FALSE(korvex_hw_network_servers_add("x:1", 0, nullptr));
  EXPECT_EQ(korvex_hw_network_servers_get_count(), 3u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);

  EXPECT_EQ(korvex_hw_network_servers_get_by_index(0), first);
  EXPECT_EQ(serverText(korvex_hw_server_get_url, korvex_hw_network_servers_get_by_index(2)), "host:1");
  EXPECT_EQ(korvex_hw_network_servers_get_by_index(3), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_INDEX);
  EXPECT_EQ(korvex_hw_network_servers_get_by_url("10.0.0.1:5450", kTerminated), first);
  // A shorter length compares only that much of the argument.
  EXPECT_EQ(korvex_hw_network_servers_get_by_url("10.0.0.1:5450", 12), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_INDEX);
  EXPECT_EQ(korvex_hw_network_servers_get_by_url(nullptr, 5), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_INDEX);
}

TEST_F(NetworkServerExports, AServerDescribesItselfBeforeItHasConnected) {
  const korvex_hw_handle server = addServer("instrument.local:5450");
  EXPECT_EQ(korvex_hw_object_get_interfaces(server), uint64_t{KORVEX_HW_INTERFACE_SERVER});
  char buffer[16] = "untouched";
  EXPECT_EQ(korvex_hw_server_get_id(server, buffer, sizeof buffer), 5u);
  EXPECT_STREQ(buffer, "KXISS");
  EXPECT_EQ(korvex_hw_server_get_url(server, buffer, 6), 21u);
  EXPECT_STREQ(buffer, "instr");
  EXPECT_EQ(korvex_hw_server_get_description(server, buffer, sizeof buffer), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(serverText(korvex_hw_server_get_version, server), "0.0.0.0");
  EXPECT_EQ(korvex_hw_server_get_name(server, buffer, sizeof buffer), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(korvex_hw_server_get_ip_address(server, buffer, sizeof buffer), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(korvex_hw_server_get_ip_port(server), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_EQ(korvex_hw_server_get_status(server), KORVEX_HW_SERVER_STATUS_DISCONNECTED);
  EXPECT_EQ(korvex_hw_server_get_last_error(server), KORVEX_HW_SERVER_ERROR_NONE);
}

std::vector<uint32_t> gEvents;
std::atomic<int> gEventCount{0};
void recordEvent(void*, uint32_t event, uint32_t) {
  gEvents.push_back(event);
  ++gEventCount;
}

TEST_F(NetworkServerExports, ConnectionAttemptsFailAndAreToldAsStatusChanges) {
  // A port on which nothing listens any more.
  const std::string refused = std::make_unique<nw::sim::LoopbackServer>()->url();
  const korvex_hw_handle server = addServer(refused.c_str());
  gEvents.clear();
  gEventCount = 0;
  korvex_hw_object_set_event_callback(server, recordEvent, nullptr);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);

  EXPECT_FALSE(korvex_hw_server_connect(server, false));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_EQ(korvex_hw_server_get_last_error(server), KORVEX_HW_SERVER_ERROR_CONNECTION_FAILED);
  EXPECT_EQ(korvex_hw_server_get_status(server), KORVEX_HW_SERVER_STATUS_DISCONNECTED);
  // Connecting, then disconnected again.
  EXPECT_EQ(gEvents,
            (std::vector<uint32_t>{KORVEX_HW_EVENT_SERVER_STATUS_CHANGED, KORVEX_HW_EVENT_SERVER_STATUS_CHANGED}));

  // An asynchronous attempt is started, and fails on its own thread.
  EXPECT_TRUE(korvex_hw_server_connect(server, true));
  EXPECT_TRUE(eventually([&] { return gEventCount.load() == 4; }));
  EXPECT_EQ(korvex_hw_server_get_last_error(server), KORVEX_HW_SERVER_ERROR_CONNECTION_FAILED);

  // Never connected, so nothing to disconnect.
  EXPECT_FALSE(korvex_hw_server_disconnect(server, true));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_EQ(gEvents.size(), 4u);
  korvex_hw_object_set_event_callback(server, nullptr, nullptr);
}

TEST_F(NetworkServerExports, RemovingAServerTakesItOffTheListAndEndsItsHandles) {
  const korvex_hw_handle kept = addServer("a:1");
  const korvex_hw_handle removed = addServer("b:2");
  gEvents.clear();
  korvex_hw_object_set_event_callback(removed, recordEvent, nullptr);
  EXPECT_TRUE(korvex_hw_server_remove(removed, false));
  EXPECT_EQ(gEvents, std::vector<uint32_t>{KORVEX_HW_EVENT_REMOVED});
  EXPECT_EQ(korvex_hw_network_servers_get_count(), 1u);
  EXPECT_TRUE(eventually([&] { return korvex_hw_object_is_removed(removed); }));
  // An unlisted handle is no server.
  EXPECT_EQ(korvex_hw_server_get_status(removed), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);

  EXPECT_FALSE(korvex_hw_network_servers_remove("b:2", kTerminated, true));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  EXPECT_TRUE(korvex_hw_network_servers_remove("a:1", 3, false));
  EXPECT_EQ(korvex_hw_network_servers_get_count(), 0u);
  EXPECT_TRUE(eventually([&] { return korvex_hw_object_is_removed(kept); }));
  // The URL is free again.
  EXPECT_TRUE(korvex_hw_network_servers_add("a:1", kTerminated, nullptr));
}

TEST_F(NetworkServerExports, OtherHandlesAreNoServers) {
  addItem(5);
  const korvex_hw_handle item = itemHandle(5);
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  for (const korvex_hw_handle h : {item, scope, korvex_hw_handle{0}, korvex_hw_handle{4000}}) {
    EXPECT_FALSE(korvex_hw_server_connect(h, false));
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE) << h;
    EXPECT_EQ(korvex_hw_server_get_id(h, nullptr, 0), 0u);
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE) << h;
  }

  // The network side of an item of no server.
  EXPECT_FALSE(korvex_hw_devicelistitem_has_server(item));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_EQ(korvex_hw_devicelistitem_get_server(item), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(korvex_hw_devicelistitem_get_ip_address(item, nullptr, 0), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(korvex_hw_devicelistitem_get_ip_port(item), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_FALSE(korvex_hw_devicelistitem_has_server(scope));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  // A server handle is no item.
  EXPECT_FALSE(korvex_hw_devicelistitem_has_server(addServer("c:3")));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  korvex_hw_object_close(scope);
  korvex_hw_object_close(item);
}

TEST_F(NetworkServerExports, ServiceRequestsReachTheServer) {
  const korvex_hw_handle server = addServer("d:4");
  // The server takes the request and knows no code; a list item takes none.
  EXPECT_FALSE(korvex_hw_object_io(server, 0x20, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  addItem(6);
  const korvex_hw_handle item = itemHandle(6);
  EXPECT_FALSE(korvex_hw_object_io(item, 0x20, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  korvex_hw_object_close(item);
}

// A server that answers one request code with four bytes.
class AnsweringServer : public KXISSServer {
 public:
  static constexpr uint32_t kCode = 0x4711;
  using KXISSServer::KXISSServer;

  uint32_t objectIo(uint32_t code, const void*, uint32_t, void* output, uint32_t* outputSize) override {
    if (code != kCode) return kIoUnknownCode;
    const uint32_t answer = 0xC0FFEE;
    std::memcpy(output, &answer, sizeof answer);
    *outputSize = sizeof answer;
    return kIoDone;
  }
};

// An instrument listed by a server, as the network driver lists them.
class NetworkItem : public AbstractDeviceListItemNetwork {
 public:
  NetworkItem(uint32_t serialNumber, std::shared_ptr<AbstractKXIPServer> server) : server_(std::move(server)) {
    serialNumber_ = serialNumber;
    deviceTypes_ = {DeviceType::Oscilloscope};
  }
  std::shared_ptr<AbstractKXIPServer> getServer() const override { return server_; }
  std::shared_ptr<AbstractKXIPServer> getConnectedServer() const override { return server_; }

 private:
  std::shared_ptr<AbstractKXIPServer> server_;
};

TEST_F(NetworkServerExports, ServiceRequestsOfANetworkItemReachItsServer) {
  const auto server = std::make_shared<AnsweringServer>("e:5", *getLibraryContext()->getDeviceList());
  getLibraryContext()->getDeviceList()->add(std::make_shared<NetworkItem>(31, server));
  getLibraryContext()->getDeviceList()->add(std::make_shared<NetworkItem>(32, nullptr));
  const korvex_hw_handle item = itemHandle(31);
  uint32_t answer = 0;
  uint32_t size = sizeof answer;
  EXPECT_TRUE(korvex_hw_object_io(item, AnsweringServer::kCode, nullptr, 0, &answer, &size));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_EQ(answer, 0xC0FFEEu);
  EXPECT_EQ(size, 4u);
  EXPECT_FALSE(korvex_hw_object_io(item, 0x20, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_TRUE(korvex_hw_devicelistitem_has_server(item));
  EXPECT_EQ(korvex_hw_object_get_interfaces(item), uint64_t{KORVEX_HW_INTERFACE_SERVER});
  // An item whose server is gone has none to pass the request to.
  const korvex_hw_handle orphan = itemHandle(32);
  EXPECT_EQ(korvex_hw_object_get_interfaces(orphan), 0u);
  EXPECT_FALSE(korvex_hw_object_io(orphan, AnsweringServer::kCode, nullptr, 0, &answer, &size));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  korvex_hw_object_close(orphan);
  korvex_hw_object_close(item);
}

struct Added {
  std::vector<korvex_hw_handle> handles;
};
void recordAdded(void* data, korvex_hw_handle handle) { static_cast<Added*>(data)->handles.push_back(handle); }

TEST_F(NetworkServerExports, TheAddedCallbackGetsAHandleWithAUseOfItsOwn) {
  korvex_hw_network_servers_add("quiet:1", kTerminated, nullptr);
  Added added;
  korvex_hw_network_servers_set_callback_added(recordAdded, &added);
  korvex_hw_handle returned = 0;
  ASSERT_TRUE(korvex_hw_network_servers_add("told:1", kTerminated, &returned));
  ASSERT_EQ(added.handles.size(), 1u);
  EXPECT_EQ(added.handles[0], returned);
  // Two uses: the callback's and the caller's.
  korvex_hw_object_close(returned);
  EXPECT_EQ(korvex_hw_server_get_status(added.handles[0]), KORVEX_HW_SERVER_STATUS_DISCONNECTED);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  korvex_hw_object_close(added.handles[0]);
  EXPECT_TRUE(korvex_hw_object_is_removed(returned));

  // Without a callback a server added takes no use: its handle is not kept.
  korvex_hw_network_servers_set_callback_added(nullptr, nullptr);
  EXPECT_TRUE(korvex_hw_network_servers_add("unseen:1", kTerminated, nullptr));
  EXPECT_EQ(added.handles.size(), 1u);
  const korvex_hw_handle unseen = korvex_hw_network_servers_get_by_url("unseen:1", kTerminated);
  korvex_hw_object_close(unseen);
  EXPECT_TRUE(korvex_hw_object_is_removed(unseen));
}

}  // namespace
}  // namespace korvex::hw::testing
