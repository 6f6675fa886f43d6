/*
 * Checks the location objects that stand for this computer, the demo and the library's network
 * servers. Servers are added to the real library by URL and looked up by handle, which gives one
 * shared wrapper per handle. Where an answer or event has to be controlled, a library function is
 * overridden for the length of the test, before the wrapper that uses it is made. Wrappers are
 * kept between lookups, so the fixture finalizes them after each test.
 */
#include "binding/device_locations.h"

#include "binding/tests/libkorvex_fixture.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

#include <QCoreApplication>

namespace {
class DeviceLocationsTest : public LibKorvexTest {
 protected:
  // Runs after the test body, when its local overrides are gone, and before the base fixture is
  // destroyed. Without it a wrapper from one test could turn up in the next.
  ~DeviceLocationsTest() override { FinalizeDeviceLocations(); }

  // A listed server and the caller's use of its handle.
  korvex_hw_handle AddServer(const char* url) {
    korvex_hw_handle handle = 0;
    EXPECT_TRUE(korvex_hw_network_servers_add(url, 0xFFFFFFFF, &handle));
    return handle;
  }
  // Gives back every use of the handle; their number.
  static int CloseAllUses(korvex_hw_handle handle) {
    // The close that meets an invalid handle is not counted. With one use left, the first close
    // succeeds and the second reports the invalid handle, so the result is 1.
    int uses = 0;
    for (;; ++uses) {
      korvex_hw_object_close(handle);
      if (korvex_hw_get_last_status() == KORVEX_HW_STATUS_INVALID_HANDLE) return uses;
    }
  }
};

TEST_F(DeviceLocationsTest, LocalAndDemoLocationsAreSingletonsWithTheirTexts) {
  UIStrings = std::make_unique<TKXIDWideStrings>();
  UIStrings->AddItem(KXID_LOCAL, "Local");
  UIStrings->AddItem(KXID_INSTRUMENT_100266, "Demo");
  const ComPtr<IDeviceLocation> local = DeviceLocationLocal();
  const ComPtr<IDeviceLocation> demo = DeviceLocationDemo();
  // The strings go before the names are read, so the locations must have stored their texts when
  // they were made.
  UIStrings.reset();
  EXPECT_EQ(local, DeviceLocationLocal());
  EXPECT_EQ(local->GetName(), "Local");
  EXPECT_EQ(demo->GetName(), "Demo");
  EXPECT_TRUE(QueryAs<IDeviceLocationLocal>(local));
  EXPECT_FALSE(QueryAs<IDeviceLocationNetwork>(local));
  EXPECT_TRUE(QueryAs<IDeviceLocationDemo>(demo));
}

TEST_F(DeviceLocationsTest, AServerAddedByURLIsWrappedOnceAndRefusesToConnect) {
  const korvex_hw_handle handle = AddServer("lab-scope.example:5025");
  // Handle 0 stands for no server and gives no wrapper, even when the lookup is asked to give back
  // a use.
  EXPECT_EQ(GetLibKorvexDeviceLocationServer(0, true), nullptr);
  const ComPtr<ILibKorvexDeviceLocationServer> server = GetLibKorvexDeviceLocationServer(handle, false);
  ASSERT_TRUE(server);
  // Nothing has connected to this server, so apart from its URL it has only defaults to show.
  EXPECT_EQ(server->URL(), "lab-scope.example:5025");
  EXPECT_EQ(server->Status(), ssDisconnected);
  EXPECT_EQ(server->VersionExtra(), "");
  EXPECT_EQ(server->LibKorvexVersionExtra(), "");
  EXPECT_FALSE(server->IsLocalhost());
  EXPECT_FALSE(server->HasWiFi());
  uint32_t wrapped = 0;
  EXPECT_TRUE(TryGetLibKorvexHandle(server.get(), wrapped));
  EXPECT_EQ(wrapped, handle);
  EXPECT_TRUE(QueryAs<IDeviceLocationNetwork>(server));

  // A second hand-out of the same handle is given back by the lookup.
  const korvex_hw_handle again = korvex_hw_network_servers_get_by_url("lab-scope.example:5025", 0xFFFFFFFF);
  ASSERT_EQ(again, handle);
  EXPECT_EQ(GetLibKorvexDeviceLocationServer(again, true), server);
  // A result of 2 would mean that the lookup with true had kept the second use instead of
  // returning it.
  EXPECT_EQ(CloseAllUses(handle), 1);  // the use taken when the server was added
}

TEST_F(DeviceLocationsTest, LocalhostIsTheLoopbackRangeWithoutItsEnds) {
  struct Case {
    const char* address;
    bool localhost;
  };
  const Case cases[] = {{"127.0.0.1", true},        {"127.255.255.254", true}, {"127.0.0.0", false},
                        {"127.255.255.255", false}, {"128.0.0.1", false},      {"126.255.255.255", false}};
  // Static because a lambda without captures, needed for a plain function pointer, can reach no
  // local variable of the test.
  static const char* gAddress = nullptr;
  TLibKorvexApiOverride o(
      LibKorvex().server_get_ip_address, +[](korvex_hw_handle, char* buffer, uint32_t length) {
        const uint32_t size = uint32_t(strlen(gAddress));
        if (buffer && length) {
          const uint32_t n = std::min(size, length - 1);
          memcpy(buffer, gAddress, n);
          buffer[n] = 0;
        }
        return size;
      });
  int n = 0;
  for (const Case& c : cases) {
    gAddress = c.address;
    // A URL of its own for each case (host0, host1 and so on) gives each address a fresh server
    // and wrapper, so nothing read for an earlier case can answer for it.
    const korvex_hw_handle handle = AddServer(("host" + std::to_string(n++)).c_str());
    const ComPtr<ILibKorvexDeviceLocationServer> server = GetLibKorvexDeviceLocationServer(handle, false);
    ASSERT_TRUE(server);
    EXPECT_EQ(server->IsLocalhost(), c.localhost) << c.address;
  }
}

// Records what the server's events deliver. The description is read at the moment of delivery, so
// the list shows what the wrapper held then; server is borrowed and must be set before the first
// event.
struct TEvents {
  int removed = 0;
  QStringList descriptions;
  ILibKorvexDeviceLocationServer* server = nullptr;
  void Removed(IInterface*) { ++removed; }
  void StatusChanged(IInterface*) { descriptions << server->Description(); }
};

// The fakes below have no captures, so the registered callback and the answers they give live in
// globals.
korvex_hw_event_callback gCallback = nullptr;
void* gCallbackData = nullptr;
uint32_t gStatus = ssDisconnected;
const char* gDescription = "";

TEST_F(DeviceLocationsTest, ServerEventsReachTheMainThreadAndAConnectRefreshes) {
  TLibKorvexApi& api = LibKorvex();
  // Installed before the wrapper is made, to catch the callback it registers.
  TLibKorvexApiOverride cb(
      api.object_set_event_callback, +[](korvex_hw_handle, korvex_hw_event_callback callback, void* data) {
        gCallback = callback;
        gCallbackData = data;
      });
  TLibKorvexApiOverride st(
      api.server_get_status, +[](korvex_hw_handle) { return gStatus; });
  TLibKorvexApiOverride de(
      api.server_get_description, +[](korvex_hw_handle, char* buffer, uint32_t length) {
        const uint32_t size = uint32_t(strlen(gDescription));
        if (buffer && length) {
          const uint32_t n = std::min(size, length - 1);
          memcpy(buffer, gDescription, n);
          buffer[n] = 0;
        }
        return size;
      });
  gDescription = "first";
  ComPtr<ILibKorvexDeviceLocationServer> server = GetLibKorvexDeviceLocationServer(AddServer("events"), false);
  ASSERT_TRUE(server && gCallback && gCallbackData);
  TEvents events;
  events.server = server.get();
  server->OnRemoved().Add(&events, &TEvents::Removed);
  server->OnStatusChanged().Add(&events, &TEvents::StatusChanged);

  gDescription = "second";
  // While the server is disconnected a status change must not reread the description: the library
  // now says "second", but the event still finds "first".
  gStatus = ssDisconnected;
  gCallback(gCallbackData, KORVEX_HW_EVENT_SERVER_STATUS_CHANGED, 0);
  QCoreApplication::processEvents();
  gStatus = ssConnected;
  // The extra bit 0x100 must not hide the event kind. The status is now connected, so the wrapper
  // rereads its texts and the second entry becomes "second".
  gCallback(gCallbackData, KORVEX_HW_EVENT_SERVER_STATUS_CHANGED | 0x100, 0);
  gCallback(gCallbackData, KORVEX_HW_EVENT_REMOVED, 0);
  // Not an event a server location handles, so neither the descriptions nor the removed count may
  // change.
  gCallback(gCallbackData, KORVEX_HW_EVENT_DATA_READY, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(events.descriptions, (QStringList{"first", "second"}));
  EXPECT_EQ(events.removed, 1);

  // Once the wrappers are gone, the callback was cleared first and a late post is dropped.
  server.reset();
  // The test's own reference is released first, so that finalizing drops the last one. The
  // override is still in place, so the clearing of the callback arrives in gCallback.
  FinalizeDeviceLocations();
  EXPECT_EQ(gCallback, nullptr);
}
}  // namespace
