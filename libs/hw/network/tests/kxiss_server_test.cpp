/*
 * Runs a KXISSServer against a scripted remote on the loopback and checks connecting,
 * notifications, opening instruments and the numbered objectIo requests. Most tests script the
 * replies, then call makeServer and connect, and judge the outcome by status, recorded events and
 * the device list. Much of the work happens on other threads, so effects that a call does not
 * finish itself are polled with waitUntil. One fixture instead starts the whole library through
 * its C functions, to see that letting go of a server or shutting down ends a pending attempt.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "api/library_context.h"
#include "fake_network_instruments.h"
#include "kxiss_server_fixture.h"
#include "libkorvex-hw.h"
#include "network/data_packer.h"
#include "network/device_list_item_kxiss.h"
#include "network/kxip_manager.h"

namespace korvex::hw::test {
namespace {

using namespace std::chrono_literals;
using nw::sim::Reply;
using nw::sim::Request;
using Server = AbstractKXIPServer;

// A port on which nothing listens.
std::string refusedUrl() {
  // The loopback server picks a port and gives it up again on return, after the URL has been
  // copied into the result.
  const auto closed = std::make_unique<nw::sim::LoopbackServer>();
  return closed->url();
}

// The first is an oscilloscope by the defaults of DeviceRecord; the second has only bit 1 set, a
// generator, and is free as well.
const std::vector<DeviceRecord> kTwoInstruments = {
    {.serialNumber = 1001, .name = "Scope one"},
    {.serialNumber = 1002, .name = "Generator two", .types = 2, .availableTypes = 2},
};

using KXISSServerConnect = KXISSServerFixture;

TEST_F(KXISSServerConnect, ConnectsAsksForItsDescriptionAndListsItsInstruments) {
  ScriptedKXISSServer remote(kTwoInstruments);
  makeServer(remote.url());
  ASSERT_TRUE(server->connect(false));
  EXPECT_EQ(server->getStatus(), Server::Connected);
  EXPECT_EQ(server->getLastError(), Server::NoError);
  // Connecting, then connected.
  EXPECT_EQ(seenEvents(), (std::vector<Event>{Event::ServerStatusChanged, Event::ServerStatusChanged}));

  // The order is part of the check. Other tests rely on it too: they wait for five requests on
  // connection 0 to know that the device list has been asked for.
  std::vector<uint32_t> asked;
  for (const Request& request : remote.requests(0)) {
    asked.push_back(request.command);
    EXPECT_TRUE(request.payload.empty());
  }
  EXPECT_EQ(asked, (std::vector<uint32_t>{KXISSSrvGetInfo, KXISSSrvHasWiFi, KXISSSrvHasWebUI, KXISSSrvHello,
                                          KXISSSrvGetDeviceList}));
  EXPECT_EQ(server->getName(), "Bench server");
  EXPECT_EQ(server->getDescription(), "Two instruments on the bench");
  // The remote's version also carries the text "beta", which toUInt64 leaves out, so the text is
  // compared on its own.
  EXPECT_EQ(server->getVersion().toUInt64(), Version(2, 1, 0, 7).toUInt64());
  EXPECT_EQ(server->getVersion().extra(), "beta");
  EXPECT_EQ(server->getId(), "KXISS");
  EXPECT_EQ(server->getRemoteAddress(), "127.0.0.1");
  EXPECT_EQ(server->getRemotePort(), remote.port());

  // Read without waiting, which holds connect(false) to having listed the instruments by the time
  // it returns.
  EXPECT_EQ(list.getCount(), 2u);
  ASSERT_NE(listed(1001), nullptr);
  EXPECT_EQ(listed(1001)->getName(), "Scope one");
  EXPECT_EQ(listed(1002)->getTypes(), 2u);
  EXPECT_EQ(listed(1002)->getServer(), server);
  EXPECT_FALSE(listed(1001)->isRemovable());
}

TEST_F(KXISSServerConnect, OnlyADisconnectedServerStartsAnAttempt) {
  ScriptedKXISSServer remote;
  makeServer(remote.url());
  ASSERT_TRUE(server->connect(true));
  ASSERT_TRUE(connected());
  // The event count taken here shows that a turned-down connect tells nothing, not even a change
  // to connecting and back.
  const std::size_t seen = eventCount();
  EXPECT_FALSE(server->connect(true));
  EXPECT_FALSE(server->connect(false));
  EXPECT_EQ(server->getStatus(), Server::Connected);
  EXPECT_EQ(eventCount(), seen);

  // Stuck while connecting: the device list is never answered.
  ScriptedKXISSServer silent;
  silent.on(KXISSSrvGetDeviceList, Reply::none());
  makeServer(silent.url());
  ASSERT_TRUE(server->connect(true));
  // The fifth request is the one for the device list, so from here on the attempt can only wait
  // for the reply.
  ASSERT_TRUE(silent.waitForRequests(0, 5, 5s));
  EXPECT_EQ(server->getStatus(), Server::Connecting);
  EXPECT_FALSE(server->connect(true));
  // An attempt still under way counts as something to disconnect, so the result is true, unlike
  // after a failed attempt.
  EXPECT_TRUE(server->disconnect(true));
}

TEST_F(KXISSServerConnect, AFailedAttemptLeavesTheServerDisconnectedWithTheError) {
  makeServer(refusedUrl());
  EXPECT_FALSE(server->connect(false));
  EXPECT_EQ(server->getStatus(), Server::Disconnected);
  EXPECT_EQ(server->getLastError(), Server::ConnectionFailed);
  // Connecting, then straight to disconnected. An attempt that fails after the connection was made
  // tells disconnecting in between, three events in all.
  EXPECT_EQ(seenEvents(), (std::vector<Event>{Event::ServerStatusChanged, Event::ServerStatusChanged}));

  // The asynchronous call returns true because the attempt has started. Its failure shows only
  // later, as two more events on top of the two from before.
  EXPECT_TRUE(server->connect(true));
  EXPECT_TRUE(waitUntil([&] { return eventCount() == 4; }));
  EXPECT_EQ(server->getStatus(), Server::Disconnected);
  EXPECT_EQ(server->getLastError(), Server::ConnectionFailed);
  // Never connected, so nothing to disconnect and nothing told.
  EXPECT_FALSE(server->disconnect(true));
  EXPECT_EQ(eventCount(), 4u);
}

TEST_F(KXISSServerConnect, AnInfoReplyWithoutItsLastByteLacksOnlyStandaloneSupport) {
  ServerInfo info;
  info.standaloneSupport.reset();
  ScriptedKXISSServer remote({}, info);
  makeServer(remote.url());
  ASSERT_TRUE(server->connect(false));
  EXPECT_EQ(server->getName(), "Bench server");
  // Starts at a value that is neither 0 nor 1, so the 0 read below proves that the missing byte is
  // answered as false and not left unwritten.
  uint8_t flag = 0xEE;
  uint32_t size = 1;
  EXPECT_EQ(server->objectIo(0x9000C, nullptr, 0, &flag, &size), kIoDone);
  EXPECT_EQ(flag, 0);
  // Another flag still reads 1, so the shorter reply was not thrown away as a whole.
  EXPECT_EQ(server->objectIo(0x90003, nullptr, 0, &flag, &size), kIoDone);
  EXPECT_EQ(flag, 1);
}

TEST_F(KXISSServerConnect, ErrorRepliesToTheFirstRequestsEndTheConnection) {
  for (const uint32_t refused : {KXISSSrvHello, KXISSSrvGetInfo, KXISSSrvGetDeviceList}) {
    ScriptedKXISSServer remote(kTwoInstruments);
    // Replaces the reply that the constructor set for this one command; the others still answer
    // normally.
    remote.on(refused, Reply::error(3));
    makeServer(remote.url());
    EXPECT_FALSE(server->connect(false)) << refused;
    EXPECT_EQ(server->getStatus(), Server::Disconnected) << refused;
    // Polled, since the items may leave the list later than connect returns.
    EXPECT_TRUE(waitUntil([&] { return list.getCount() == 0; })) << refused;
    // The fixture's server would otherwise outlive the remote of this round, which goes at the end
    // of the loop body.
    server.reset();
  }
  // A refused WLAN question is no reason to go.
  ScriptedKXISSServer remote;
  remote.on(KXISSSrvHasWiFi, Reply::error(3));
  makeServer(remote.url());
  EXPECT_TRUE(server->connect(false));
}

TEST_F(KXISSServerConnect, ADeviceListThatRunsPastItsEndEndsTheAttempt) {
  // The first tail announces 0x40, that is 64, bytes and brings three. The second stops in the
  // middle of the four-byte length itself.
  for (const auto& broken : {std::vector<uint8_t>{0x40, 0, 0, 0, 1, 2, 3}, std::vector<uint8_t>{0x10, 0}}) {
    // Two sound records come before the broken tail, so the list must end up empty although part
    // of the reply could be read.
    auto payload = packDeviceList(kTwoInstruments);
    payload.insert(payload.end(), broken.begin(), broken.end());
    ScriptedKXISSServer remote;
    remote.on(KXISSSrvGetDeviceList, Reply::data(payload));
    makeServer(remote.url());
    ASSERT_TRUE(server->connect(true));
    ASSERT_TRUE(remote.waitForRequests(0, 5, 5s));
    // Otherwise it would stay connecting for ever.
    EXPECT_TRUE(waitUntil([&] { return server->getStatus() == Server::Disconnected; }, 3s));
    EXPECT_TRUE(waitUntil([&] { return list.getCount() == 0; }));
    server.reset();
  }
}

TEST_F(KXISSServerConnect, ASynchronousConnectGivesUpOnAServerThatNeverListsItsInstruments) {
  // Half a second in place of the normal request timeout. TearDown sets it back to 0, so it does
  // not reach the next test.
  setRequestTimeoutOverrideForTesting(0.5);
  ScriptedKXISSServer remote;
  remote.on(KXISSSrvGetDeviceList, Reply::none());
  makeServer(remote.url());
  // Run on a thread of its own, so that a connect that hangs becomes a failure after five seconds
  // and does not block the test.
  auto attempt = std::async(std::launch::async, [&] { return server->connect(false); });
  if (attempt.wait_for(5s) != std::future_status::ready) {
    ADD_FAILURE() << "still waiting for the device list";
    // Ends the hanging attempt; without this attempt.get() below would block for as long as
    // connect does.
    server->disconnect(true);
  }
  EXPECT_FALSE(attempt.get());
  EXPECT_EQ(server->getStatus(), Server::Disconnected);
  EXPECT_EQ(server->getLastError(), Server::ConnectionFailed);
}

TEST_F(KXISSServerConnect, AnAsynchronousConnectGivesUpOnAServerThatNeverListsItsInstruments) {
  setRequestTimeoutOverrideForTesting(0.5);
  ScriptedKXISSServer remote(kTwoInstruments);
  remote.on(KXISSSrvGetDeviceList, Reply::none());
  makeServer(remote.url());
  ASSERT_TRUE(server->connect(true));
  // No call is waiting for this attempt, so the time limit has to take effect by itself and bring
  // the status back to disconnected.
  EXPECT_TRUE(waitUntil([&] { return server->getStatus() == Server::Disconnected; }));
  EXPECT_EQ(server->getLastError(), Server::ConnectionFailed);
  // Free to try again, and this time the server answers.
  remote.on(KXISSSrvGetDeviceList, Reply::data(packDeviceList(kTwoInstruments)));
  // The same server object is used again: a timed-out attempt must leave nothing behind that turns
  // down the next one.
  ASSERT_TRUE(server->connect(true));
  EXPECT_TRUE(connected());
  EXPECT_TRUE(waitUntil([&] { return list.getCount() == 2; }));
}

TEST_F(KXISSServerConnect, ASynchronousConnectReturnsOnceTheStatusEventsOfItsAttemptHaveBeenTold) {
  struct Case {
    const char* name;
    std::optional<uint32_t> refused;
    uint32_t status;
    std::size_t events;  // connecting, then connected, or disconnecting and disconnected
  };
  for (const Case& c : {Case{"answered", std::nullopt, Server::Connected, 2},
                        Case{"refused", KXISSSrvHello, Server::Disconnected, 3}}) {
    ScriptedKXISSServer remote(kTwoInstruments);
    if (c.refused) remote.on(*c.refused, Reply::error(3));
    // Shared with the callback, so the counter lives as long as the callback may still run.
    const auto told = std::make_shared<std::atomic<std::size_t>>(0);
    const auto attempt = std::make_shared<KXISSServer>(remote.url(), list);
    // The callback holds the server by a plain pointer. A shared one would make the server own
    // itself through its callback and never be destroyed.
    attempt->setEventCallback([told, self = attempt.get()](Event event, uint32_t) {
      if (event != Event::ServerStatusChanged) return;
      // A listener that takes its time over the events told on the network library's thread.
      if (self->getStatus() != Server::Connecting) std::this_thread::sleep_for(200ms);
      ++*told;
    });
    EXPECT_EQ(attempt->connect(false), c.status == Server::Connected) << c.name;
    EXPECT_EQ(attempt->getStatus(), c.status) << c.name;
    // Read right after connect returns. With the 200 ms pause in the callback, a connect that
    // returned before its last event was told would find the count too low.
    EXPECT_EQ(told->load(), c.events) << c.name;
    // Taken off first, so that the events of this disconnect no longer reach the callback.
    attempt->setEventCallback({});
    attempt->disconnect(true);
  }
}

// Its attempt loses its first requests while the server's connected event is being told on the
// network library's thread, and the owner lets go of the server meanwhile.
class ServerLostWhileTellingItsEvent : public KXISSServer {
 public:
  using KXISSServer::KXISSServer;
  // Two signals tie the threads together. The test's callback sets eventTold while it is telling
  // the connected event, which lets the attempt fail; the attempt sets attemptReleasing once it
  // starts to give up its connection, which lets the test drop its reference.
  std::promise<void> eventTold;
  std::promise<void> attemptReleasing;

 protected:
  // The base class does its part first. The attempt then holds still until the connected event is
  // being told, and the exception makes it fail at just that moment.
  void afterConnect() override {
    KXISSServer::afterConnect();
    eventTold.get_future().wait();
    throw std::runtime_error("The connection was lost");
  }
  void releaseConnection() override {
    // A promise throws when it is set a second time, and releaseConnection may run more than once,
    // so only the first call signals. It does so before the base class releases the connection.
    std::call_once(releasing_, [this] { attemptReleasing.set_value(); });
    KXISSServer::releaseConnection();
  }

 private:
  std::once_flag releasing_;
};

TEST_F(KXISSServerConnect, AServerLetGoOfWhileItsFailingAttemptWaitsForItsEventIsDestroyed) {
  // No instruments, whose items would hold the server too.
  ScriptedKXISSServer remote;
  auto owned = std::make_shared<ServerLostWhileTellingItsEvent>(remote.url(), list);
  // Watches the server without keeping it alive; a shared pointer here would defeat the check at
  // the end.
  const std::weak_ptr<ServerLostWhileTellingItsEvent> watched = owned;
  const auto letGo = std::make_shared<std::promise<void>>();
  // Neither the plain pointer nor the other captures own the server. The once_flag is held by
  // pointer because it can be neither copied nor moved.
  owned->setEventCallback(
      [letGo, self = owned.get(), once = std::make_shared<std::once_flag>()](Event event, uint32_t) {
        // Only the change to connected matters. The events for connecting and for the later
        // failure pass through without waiting.
        if (event != Event::ServerStatusChanged || self->getStatus() != Server::Connected) return;
        std::call_once(*once, [&] {
          self->eventTold.set_value();
          letGo->get_future().wait();
          // Time for the attempt to start waiting for this callback to end, so that the callback
          // holds the last reference then.
          std::this_thread::sleep_for(50ms);
        });
      });
  const auto releasing = owned->attemptReleasing.get_future();
  ASSERT_TRUE(owned->connect(true));
  ASSERT_EQ(releasing.wait_for(60s), std::future_status::ready);
  // The order matters: the attempt is already releasing, the callback is still held up by letGo,
  // and only now does the test give up its reference. Setting letGo earlier could end the callback
  // while the test still owned the server.
  owned.reset();
  letGo->set_value();
  // Expires only when the last reference is gone, so a failing attempt and a callback that wait
  // for each other would show here as a timeout.
  EXPECT_TRUE(waitUntil([&] { return watched.expired(); }));
}

// The library started by the test itself, so that its shut-down ends the network library too.
class KXISSServerInTheLibrary : public ::testing::Test {
 protected:
  // A failed ASSERT leaves a test before its own korvex_hw_fini, so this goes on until the library
  // reports that it is no longer initialised.
  void TearDown() override {
    while (korvex_hw_is_initialized()) korvex_hw_fini();
  }

  static std::shared_ptr<AbstractKXIPServer> listedServer(const std::string& url) {
    return getLibraryContext()->getKXIPManager()->getServers().getByUrl(url);
  }
  // EXPECT and not ASSERT, since ASSERT may only be used in functions that return void.
  static korvex_hw_handle addServer(const std::string& url) {
    korvex_hw_handle handle = 0;
    EXPECT_TRUE(korvex_hw_network_servers_add(url.c_str(), uint32_t(url.size()), &handle)) << url;
    return handle;
  }
};

TEST_F(KXISSServerInTheLibrary, AnAttemptOnASilentServerEndsWithTheServerOrTheLibrary) {
  // Far below the attempt's own time limit, which a server let go of must not wait for.
  constexpr auto kPromptly = 15s;
  // Both rounds leave an attempt waiting for a device list that never comes. In the first the
  // server is given up before the shut-down; in the second the shut-down alone has to end the
  // attempt, with the server listed and its handle open.
  for (const bool letGoFirst : {true, false}) {
    const char* const name = letGoFirst ? "let go of, then shut down" : "shut down while listed";
    ScriptedKXISSServer silent(kTwoInstruments);
    silent.on(KXISSSrvGetDeviceList, Reply::none());
    korvex_hw_init();
    const korvex_hw_handle handle = addServer(silent.url());
    // The shared pointer returned by listedServer goes at the end of this statement, so the test
    // itself does not keep the server.
    const std::weak_ptr<AbstractKXIPServer> watched = listedServer(silent.url());
    ASSERT_TRUE(korvex_hw_server_connect(handle, true)) << name;
    ASSERT_TRUE(silent.waitForRequests(0, 5, 60s)) << name;
    EXPECT_EQ(korvex_hw_server_get_status(handle), Server::Connecting) << name;
    if (letGoFirst) {
      // Forced, as the attempt is still running. The handle is closed next, so that neither the
      // list nor the caller holds the server any more.
      ASSERT_TRUE(korvex_hw_network_servers_remove(silent.url().c_str(), uint32_t(silent.url().size()), true));
      korvex_hw_object_close(handle);
      EXPECT_TRUE(waitUntil([&] { return watched.expired(); }, kPromptly)) << name << ": the attempt keeps it";
    }
    korvex_hw_fini();
    EXPECT_TRUE(waitUntil([&] { return watched.expired(); }, kPromptly)) << name << ": the attempt keeps it";

    // Started again, the library lists a server that answers.
    ScriptedKXISSServer remote(kTwoInstruments);
    // The second start within a round shows that the ended attempt left nothing that stops the
    // library from connecting again.
    korvex_hw_init();
    EXPECT_TRUE(korvex_hw_server_connect(addServer(remote.url()), false)) << name;
    EXPECT_TRUE(waitUntil([] { return korvex_hw_devicelist_get_count() == 2; })) << name;
    korvex_hw_fini();
  }
}

using KXISSServerNotifications = KXISSServerFixture;

TEST_F(KXISSServerNotifications, InstrumentsComeGoAndChangeTheirOpenState) {
  ScriptedKXISSServer remote(kTwoInstruments);
  makeServer(remote.url());
  ASSERT_TRUE(server->connect(false));

  remote.deviceAdded({.serialNumber = 1003, .name = "Late"});
  ASSERT_TRUE(waitUntil([&] { return list.getCount() == 3; }));
  // Known already: nothing new.
  remote.deviceAdded({.serialNumber = 1003, .name = "Again"});
  // Notifications are handled in the order sent, so this also marks the end of the repeated one.
  // The count goes 3, stays 3, then falls to 2; had the repeat been listed, it would stay at 3.
  remote.deviceRemoved(1002);
  ASSERT_TRUE(waitUntil([&] { return list.getCount() == 2; }));
  EXPECT_EQ(listed(1003)->getName(), "Late");
  // No instrument has this serial number. The steps after it show that the server carries on.
  remote.deviceRemoved(4242);

  const std::string other = "Lab PC";
  const auto item = listed(1001);
  struct Case {
    uint32_t mask;
    bool available;
    bool inUse;
  };
  // Two bits, bit 3 and a type the item lacks change nothing.
  const Case cases[] = {{0b11, false, false}, {0b1000, false, false}, {0b10, false, false},
                        {0b1, false, true},   {0b1, false, true},     {0b1, true, false}};
  // The rows build on each other, as all act on the same item: the fourth marks it in use, the
  // fifth repeats that and the last frees it.
  for (const Case& c : cases) {
    remote.openChanged(1001, c.mask, c.available, &other);
    // Instrument 1003 is free already, so this changes nothing there.
    remote.openChanged(1003, 1, true);  // marks the end of the previous one
    // A change is waited for however slow the machine; the pause lets a wrong change show.
    waitUntil([&] { return item->isInUse(DeviceType::Oscilloscope) == c.inUse; }, 10s);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(item->isInUse(DeviceType::Oscilloscope), c.inUse) << c.mask;
  }
  remote.openChanged(1001, 1, false, &other);
  EXPECT_TRUE(waitUntil([&] { return item->getOpenedBy(DeviceType::Oscilloscope) == other; }));

  // Malformed notifications are dropped and the server goes on.
  remote.notify(0, KXISSSrvDeviceAdded, {1, 2, 3});
  // Serial number, mask and flag take nine bytes; the last four then announce a text of 0xFFFFFFFF
  // bytes, of which none follows.
  remote.notify(0, KXISSSrvDeviceOpenChanged, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xFF, 0xFF, 0xFF, 0xFF});
  remote.deviceAdded({.serialNumber = 1004});
  // Instruments 1001, 1003 and now 1004. The last was sent after the malformed ones, so it proves
  // that they were passed over.
  EXPECT_TRUE(waitUntil([&] { return list.getCount() == 3; }));
  EXPECT_EQ(server->getStatus(), Server::Connected);
}

TEST_F(KXISSServerNotifications, AServerListsABoundedNumberOfInstrumentsAndSaysSoOnce) {
  ScriptedKXISSServer remote(kTwoInstruments);
  makeServer(remote.url());
  ASSERT_TRUE(server->connect(false));
  ::testing::internal::CaptureStderr();
  // With the two from the start, 254 of these 1000 fit, serial numbers 5000 to 5253. The other 746
  // are turned away.
  for (uint32_t serial = 5000; serial < 6000; ++serial) remote.deviceAdded({.serialNumber = serial});
  // Removing one makes room for one more; the marker shows that all came through.
  remote.deviceRemoved(1001);
  remote.deviceAdded({.serialNumber = 9999, .name = "Marker"});
  const bool markerListed = waitUntil([&] { return listed(9999) != nullptr && listed(1001) == nullptr; });
  // Fetched before the ASSERT, which might leave the test with standard error still being
  // captured.
  const std::string reported = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(markerListed);
  // Taking out 1001 left 255, and the marker filled the last place.
  EXPECT_EQ(list.getCount(), 256u);
  EXPECT_EQ(listed(5999), nullptr);
  EXPECT_NE(reported.find("lists more than 256 instruments"), std::string::npos) << reported;
  // Looks for the word again behind its first occurrence. Finding none means one report, although
  // hundreds of instruments were turned away.
  EXPECT_EQ(reported.find("instruments", reported.find("instruments") + 1), std::string::npos) << reported;
  EXPECT_EQ(server->getStatus(), Server::Connected);
}

TEST_F(KXISSServerNotifications, ALostConnectionRemovesTheInstrumentsAndMayRemoveTheServer) {
  ScriptedKXISSServer remote(kTwoInstruments);
  makeServer(remote.url());
  ASSERT_TRUE(server->connect(false));
  const uint8_t on = 1;
  // Switches on the removal of the server when its connection is lost. The same flag is read back
  // through 0x9000A before the connection is closed.
  EXPECT_EQ(server->objectIo(0x9000B, &on, 1, nullptr, nullptr), kIoDone);
  uint8_t flag = 0;
  uint32_t size = 1;
  EXPECT_EQ(server->objectIo(0x9000A, nullptr, 0, &flag, &size), kIoDone);
  EXPECT_EQ(flag, 1);

  // Connection 0 is the server's own, so this is the loss that the flag acts on.
  remote.close(0);
  EXPECT_TRUE(waitUntil([&] { return server->isRemoved(); }));
  EXPECT_EQ(server->getStatus(), Server::Disconnected);
  EXPECT_TRUE(waitUntil([&] { return list.getCount() == 0; }));
}

using KXISSServerOpen = KXISSServerFixture;

TEST_F(KXISSServerOpen, OpeningAnInstrumentMakesAConnectionOfItsOwn) {
  FakeNetworkInstruments fakes;
  ScriptedKXISSServer remote(kTwoInstruments);
  makeServer(remote.url());
  ASSERT_TRUE(server->connect(false));

  const auto scope = server->openOscilloscope(1001);
  ASSERT_NE(scope, nullptr);
  // Connection 0 belongs to the server and connection 1 to the oscilloscope, which has sent
  // nothing but its open request.
  ASSERT_EQ(remote.connectionCount(), 2u);
  const auto requests = remote.requests(1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].command, KXISSSrvOpenScp);
  // The serial number comes first with its low byte in front: 1001 is 0x3E9, hence 0xE9, 0x03, 0,
  // 0.
  EXPECT_EQ(requests[0].payload, (std::vector<uint8_t>{0xE9, 0x03, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_NE(server->openGenerator(1002), nullptr);
  EXPECT_EQ(remote.requests(2).at(0).command, KXISSSrvOpenGen);

  // Every failure is an empty result.
  remote.on(KXISSSrvOpenScp, Reply::error(9));
  EXPECT_EQ(server->openOscilloscope(1001), nullptr);
  remote.on(KXISSSrvOpenScp, Reply::empty());
  // With no factories the remote still accepts the open request, but nothing can build the
  // instrument, so the result is empty again.
  setKXISSHardwareFactories({});
  EXPECT_EQ(server->openOscilloscope(1001), nullptr);
  auto unreachable = std::make_shared<KXISSServer>(refusedUrl(), list);
  EXPECT_EQ(unreachable->openOscilloscope(1001), nullptr);
}

TEST_F(KXISSServerOpen, AnOpenInstrumentKeepsTheServerUnlessForced) {
  FakeNetworkInstruments fakes;
  ScriptedKXISSServer remote(kTwoInstruments);
  makeServer(remote.url());
  ASSERT_TRUE(server->connect(false));
  // Opened through the list item, and held in scope so that the server counts as in use for the
  // refusals below.
  auto scope = listed(1001)->openOscilloscope(false);
  ASSERT_NE(scope, nullptr);
  EXPECT_TRUE(server->isInUse());
  EXPECT_FALSE(server->disconnect(false));
  EXPECT_FALSE(server->remove(false));
  EXPECT_EQ(server->getStatus(), Server::Connected);

  // Forced, this works while scope still holds the instrument, and the items leave the list all
  // the same.
  EXPECT_TRUE(server->disconnect(true));
  EXPECT_EQ(server->getStatus(), Server::Disconnected);
  EXPECT_TRUE(waitUntil([&] { return list.getCount() == 0; }));
  scope.reset();
  // The server is free once the instrument is destroyed, so removing it now needs no force.
  EXPECT_FALSE(server->isInUse());
  EXPECT_TRUE(server->remove(false));
  EXPECT_TRUE(server->isRemoved());
}

using KXISSServerIo = KXISSServerFixture;

// Two texts and then twenty bytes of one value, so that a test can tell from any of those bytes
// which record it came from.
std::vector<uint8_t> accessPoint(const std::string& ssid, const std::string& bssid, uint8_t fill) {
  DataPacker p;
  p.writeString(ssid);
  p.writeString(bssid);
  for (int i = 0; i < 20; ++i) p.writeU8(fill);
  return p.data();
}

// A scan reply puts a length before each access point. The status reply holds a single one and
// goes without.
std::vector<uint8_t> withLength(const std::vector<uint8_t>& record) {
  DataPacker p;
  p.writeBytes(record.data(), uint32_t(record.size()));
  return p.data();
}

TEST_F(KXISSServerIo, AnswersItsPropertiesAndChecksTheirShapes) {
  ScriptedKXISSServer remote;
  makeServer(remote.url());
  ASSERT_TRUE(server->connect(false));
  uint8_t out[16] = {};
  // The size is the room in the buffer on the way in and the number of bytes written on the way
  // out, so it is set again whenever the next property needs a different one.
  uint32_t size = 8;
  EXPECT_EQ(server->objectIo(0x90001, nullptr, 0, out, &size), kIoDone);
  uint64_t packed = 0;
  std::memcpy(&packed, out, 8);
  EXPECT_EQ(packed, Version(1, 5, 6, 3).toUInt64());
  // Exactly the three letters of "lib": the text comes without a terminator, and its length is
  // read from size.
  size = 3;
  EXPECT_EQ(server->objectIo(0x90002, nullptr, 0, out, &size), kIoDone);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size), "lib");
  size = 1;
  EXPECT_EQ(server->objectIo(0x90004, nullptr, 0, out, &size), kIoDone);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(server->objectIo(0x90009, nullptr, 0, out, &size), kIoDone);
  EXPECT_EQ(out[0], 0);

  const uint8_t one = 1;
  struct Case {
    uint32_t code;
    const void* input;
    uint32_t inputSize;
    bool withOutput;
    uint32_t capacity;
    uint32_t result;
  };
  // An output that is too small or missing, or an input where none belongs, is a bad argument. A
  // buffer passed to a request that returns nothing is a bad output. For 0x90007 one byte over 84
  // is refused too, while 0x90006 needs room for at least one entry.
  const Case cases[] = {
      {0x90002, nullptr, 0, true, 2, kIoBadArguments},  // shorter than the text
      {0x90001, nullptr, 0, true, 7, kIoBadArguments},  {0x90001, &one, 1, true, 8, kIoBadArguments},
      {0x90003, nullptr, 0, false, 0, kIoBadArguments}, {0x9000B, &one, 1, true, 1, kIoBadOutput},
      {0x9000B, nullptr, 0, false, 0, kIoBadArguments}, {0x9000A, nullptr, 0, true, 0, kIoBadArguments},
      {0x90008, nullptr, 0, true, 1, kIoBadOutput},     {0x90008, &one, 1, false, 0, kIoBadArguments},
      {0x90007, nullptr, 0, true, 85, kIoBadArguments}, {0x90006, nullptr, 0, true, 83, kIoBadArguments},
      {0x90010, nullptr, 0, false, 0, kIoUnknownCode},
  };
  for (const Case& c : cases) {
    // A copy, since objectIo may write to the size it is given and the table is constant.
    uint32_t capacity = c.capacity;
    EXPECT_EQ(server->objectIo(c.code, c.input, c.inputSize, c.withOutput ? out : nullptr,
                               c.withOutput ? &capacity : nullptr),
              c.result)
        << std::hex << c.code;
  }
}

TEST_F(KXISSServerIo, JoinsScansAndLeavesAWirelessNetwork) {
  ScriptedKXISSServer remote;
  const std::string longName(40, 'L');
  std::vector<uint8_t> scan;
  for (const auto& record :
       {accessPoint("first", "aa:bb", 1), accessPoint(longName, "cc:dd", 2), accessPoint("third", "ee:ff", 3)}) {
    const auto framed = withLength(record);
    scan.insert(scan.end(), framed.begin(), framed.end());
  }
  remote.on(KXISSSrvWiFiScan, Reply::data(scan));
  remote.on(KXISSSrvWiFiGetStatus, Reply::empty());
  remote.on(KXISSSrvWiFiConnect, Reply::empty());
  remote.on(KXISSSrvWiFiDisconnect, Reply::error(1));
  makeServer(remote.url());
  ASSERT_TRUE(server->connect(false));

  // Each entry takes 84 bytes: 32 for the first text, 32 for the second and 20 for the rest.
  uint8_t out[3 * 84] = {};
  // Room for 178 bytes holds two whole entries, so 168 are written. The third access point is
  // dropped and the ten spare bytes stay unused.
  uint32_t size = 2 * 84 + 10;
  ASSERT_EQ(server->objectIo(0x90006, nullptr, 0, out, &size), kIoDone);
  EXPECT_EQ(size, 168u);
  EXPECT_STREQ(reinterpret_cast<char*>(out), "first");
  EXPECT_STREQ(reinterpret_cast<char*>(out + 32), "aa:bb");
  // Bytes 64 and 83 are the first and last of the twenty fill bytes, so both ends of that part are
  // checked.
  EXPECT_EQ(out[64], 1);
  EXPECT_EQ(out[83], 1);
  // A 40-byte name keeps its first 32 bytes, without a terminator.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 84), 32), longName.substr(0, 32));
  EXPECT_STREQ(reinterpret_cast<char*>(out + 84 + 32), "cc:dd");

  // The length says 0x30, that is 48, bytes but only one follows, so the scan as a whole counts as
  // not available.
  remote.on(KXISSSrvWiFiScan, Reply::data({0x30, 0, 0, 0, 1}));
  size = 84;
  EXPECT_EQ(server->objectIo(0x90006, nullptr, 0, out, &size), kIoNotAvailable);

  size = 84;
  EXPECT_EQ(server->objectIo(0x90007, nullptr, 0, out, &size), kIoDone);
  // An empty status reply is no error: the request is done and a size of 0 tells that there is no
  // network to describe.
  EXPECT_EQ(size, 0u);
  remote.on(KXISSSrvWiFiGetStatus, Reply::data(accessPoint("home", "11:22", 9)));
  size = 84;
  EXPECT_EQ(server->objectIo(0x90007, nullptr, 0, out, &size), kIoDone);
  EXPECT_EQ(size, 84u);
  EXPECT_STREQ(reinterpret_cast<char*>(out), "home");

  // The input is an array of two text pointers, not the characters themselves, so its size is that
  // of two pointers.
  const char* texts[2] = {"home", "secret"};
  uint8_t joined = 0;
  size = 1;
  EXPECT_EQ(server->objectIo(0x90005, texts, sizeof texts, &joined, &size), kIoDone);
  EXPECT_EQ(joined, 1);
  DataPacker expected;
  expected.writeString("home");
  expected.writeString("secret");
  // Wireless requests travel on the server's own connection, where this is the latest one.
  const auto requests = remote.requests(0);
  EXPECT_EQ(requests.back().command, KXISSSrvWiFiConnect);
  EXPECT_EQ(requests.back().payload, expected.data());
  // The array has the right size, but one text is null, and the request is refused for that.
  const char* missing[2] = {"home", nullptr};
  EXPECT_EQ(server->objectIo(0x90005, missing, sizeof missing, &joined, &size), kIoBadArguments);

  // The remote still answers with the error set at the start. Once it accepts, the same call
  // succeeds.
  EXPECT_EQ(server->objectIo(0x90008, nullptr, 0, nullptr, nullptr), kIoNotAvailable);
  remote.on(KXISSSrvWiFiDisconnect, Reply::empty());
  EXPECT_EQ(server->objectIo(0x90008, nullptr, 0, nullptr, nullptr), kIoDone);
}

}  // namespace
}  // namespace korvex::hw::test
