#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "kxiss_server_fixture.h"
#include "network/kxip_manager.h"

namespace korvex::hw::test {
namespace {

using namespace std::chrono_literals;
using nw::sim::LoopbackServer;
using Server = AbstractKXIPServer;
using nw::sim::Reply;

class ServerList : public KXISSServerFixture {
 protected:
  std::shared_ptr<KXISSServer> unconnected(const std::string& url) { return std::make_shared<KXISSServer>(url, list); }
};

TEST_F(ServerList, ListsEachUrlOnceAndTellsEachAddition) {
  KXIPServers servers;
  std::vector<std::string> added;
  servers.addedSignal().connect([&](const KXIPServers::Server& s) { added.push_back(s->getUrl()); });
  const auto first = unconnected("a:1");
  EXPECT_TRUE(servers.add(first));
  EXPECT_FALSE(servers.add(unconnected("a:1")));
  EXPECT_TRUE(servers.add(unconnected("A:1")));
  EXPECT_EQ(added, (std::vector<std::string>{"a:1", "A:1"}));
  EXPECT_EQ(servers.getCount(), 2u);
  EXPECT_EQ(servers.getByIndex(0), first);
  EXPECT_EQ(servers.getByIndex(2), nullptr);
  EXPECT_EQ(servers.getByUrl("a:1"), first);
  EXPECT_EQ(servers.getByUrl("a:"), nullptr);

  // A server that reports itself removed leaves the list.
  first->setRemoved();
  EXPECT_EQ(servers.getCount(), 1u);
  EXPECT_EQ(servers.getByUrl("a:1"), nullptr);
  EXPECT_TRUE(servers.add(unconnected("a:1")));
  EXPECT_TRUE(servers.removeByUrl("a:1", false));
  EXPECT_FALSE(servers.removeByUrl("a:1", false));
  EXPECT_EQ(servers.getCount(), 1u);
}

TEST_F(ServerList, GoingAwayLetsEveryServerGo) {
  ScriptedKXISSServer remote(std::vector<DeviceRecord>{{.serialNumber = 77}});
  const auto connected = unconnected(remote.url());
  ASSERT_TRUE(connected->connect(false));
  {
    KXIPServers servers;
    servers.add(connected);
    servers.add(unconnected("b:2"));
  }
  EXPECT_TRUE(connected->isRemoved());
  EXPECT_EQ(connected->getStatus(), Server::Disconnected);
  EXPECT_TRUE(waitUntil([&] { return list.getCount() == 0; }));
}

class Discovery : public KXISSServerFixture {
 protected:
  void SetUp() override {
    LoopbackServer::useOwnDiscoveryPort();
    KXISSServerFixture::SetUp();
  }
  // Announces again until the condition holds: a datagram may be lost. Gives up after a
  // minute of tries, which only a hang takes.
  bool announceUntil(const nw::Announcement& announcement, const std::function<bool()>& condition) {
    for (int i = 0; i < 600; ++i) {
      LoopbackServer::announce(announcement);
      if (waitUntil(condition, 100ms)) return true;
    }
    return false;
  }
};

TEST_F(Discovery, IsSwitchedOnOnceAndOff) {
  KXIPManager manager(list);
  EXPECT_FALSE(manager.isAutoDetectEnabled());
  manager.setAutoDetectEnabled(true);
  manager.setAutoDetectEnabled(true);
  EXPECT_TRUE(manager.isAutoDetectEnabled());
  manager.setAutoDetectEnabled(false);
  EXPECT_FALSE(manager.isAutoDetectEnabled());
  manager.setAutoDetectEnabled(false);
  EXPECT_FALSE(manager.isAutoDetectEnabled());
}

// A search waits for announcements while the discovery is on; switching it off from another
// thread ends that wait rather than letting it run its time.
TEST_F(Discovery, SwitchingOffEndsAWaitForAnnouncements) {
  KXIPManager manager(list);
  EXPECT_FALSE(manager.waitWhileAutoDetecting(1h));
  manager.setAutoDetectEnabled(true);
  auto waiting = std::async(std::launch::async, [&] { return manager.waitWhileAutoDetecting(24h); });
  manager.setAutoDetectEnabled(false);
  ASSERT_EQ(waiting.wait_for(1min), std::future_status::ready);
  EXPECT_FALSE(waiting.get());
}

TEST_F(Discovery, AddsAnnouncedServersByHostAndPort) {
  KXIPManager manager(list);
  manager.setAutoDetectEnabled(true);
  for (const uint16_t port : {5025, 80}) {
    const std::string url = "127.0.0.1:" + std::to_string(port);
    EXPECT_TRUE(announceUntil({0, port, "KXISS", "127.0.0.1"}, [&] {
      return manager.getServers().getByUrl(url) != nullptr;
    })) << url;
  }
  // Another kind or another service is no instrument server.
  LoopbackServer::announce({2, 81, "KXISS", "127.0.0.1"});
  EXPECT_FALSE(manager.addServer("OTHER", "127.0.0.1:82"));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(manager.getServers().getByUrl("127.0.0.1:81"), nullptr);
  EXPECT_EQ(manager.getServers().getCount(), 2u);
}

TEST_F(Discovery, ReconnectsAKnownServerOnlyWhenDisconnected) {
  ScriptedKXISSServer remote(std::vector<DeviceRecord>{{.serialNumber = 501}});
  KXIPManager manager(list);
  makeServer(remote.url());
  ASSERT_TRUE(manager.getServers().add(server));
  manager.setAutoDetectEnabled(true);
  const nw::Announcement announcement{0, remote.port(), "KXISS", "127.0.0.1"};
  ASSERT_TRUE(announceUntil(announcement, [&] { return server->getStatus() == Server::Connected; }));
  ASSERT_TRUE(remote.waitForConnections(1, 1s));

  // Connected: an announcement changes nothing.
  LoopbackServer::announce(announcement);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(remote.connectionCount(), 1u);
  EXPECT_EQ(list.getCount(), 1u);
}

// The clock of the reconnect waits, moved on by the test; its reads tell that an
// announcement has been handled.
class ManualClock {
 public:
  DiscoveryThrottle::Clock::time_point now() {
    ++reads_;
    return DiscoveryThrottle::Clock::time_point{} + std::chrono::hours(1) + std::chrono::milliseconds(elapsed_.load());
  }
  void set(std::chrono::milliseconds elapsed) { elapsed_ = elapsed.count(); }
  int reads() const { return reads_.load(); }

 private:
  std::atomic<int64_t> elapsed_{0};
  std::atomic<int> reads_{0};
};

TEST_F(Discovery, BacksOffFromAServerThatDropsEveryConnection) {
  ScriptedKXISSServer remote;
  remote.on(KXISSSrvHello, Reply::error(1));
  ManualClock clock;
  KXIPManager manager(list, [&] { return clock.now(); });
  manager.setAutoDetectEnabled(true);
  const nw::Announcement announcement{0, remote.port(), "KXISS", "127.0.0.1"};
  const std::string url = "127.0.0.1:" + std::to_string(remote.port());
  // Each wait is twice the one before: attempts at 0 s, 1 s, 3 s and 7 s.
  const struct {
    std::chrono::milliseconds at;
    std::size_t attempts;
  } steps[] = {{0ms, 1},    {500ms, 1},  {999ms, 1},  {1000ms, 2}, {1500ms, 2},
               {2999ms, 2}, {3000ms, 3}, {6999ms, 3}, {7000ms, 4}};
  for (const auto& step : steps) {
    clock.set(step.at);
    // The discovery thread handles one record after the other: a second read of the
    // clock shows that the first announcement read has been handled to its end.
    const int before = clock.reads();
    ASSERT_TRUE(announceUntil(announcement, [&] { return clock.reads() >= before + 2; })) << step.at.count();
    const auto server = manager.getServers().getByUrl(url);
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(waitUntil([&] { return server->getStatus() == Server::Disconnected; })) << step.at.count();
    EXPECT_EQ(remote.connectionCount(), step.attempts) << step.at.count();
  }
}

TEST_F(Discovery, AddsABoundedNumberOfServers) {
  KXIPManager manager(list);
  manager.setAutoDetectEnabled(true);
  // Ports below 1024 where nothing listens: every attempt is refused.
  for (uint16_t port = 1; port <= 100; ++port) {
    LoopbackServer::announce({0, port, "KXISS", "127.0.0.1"});
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(waitUntil([&] { return manager.getServers().getCount() == 64; }));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(manager.getServers().getCount(), 64u);
  // A server that left the list makes room for another.
  ASSERT_TRUE(manager.getServers().removeByUrl(manager.getServers().getByIndex(0)->getUrl(), true));
  const nw::Announcement another{0, 200, "KXISS", "127.0.0.1"};
  EXPECT_TRUE(announceUntil(another, [&] { return manager.getServers().getByUrl("127.0.0.1:200") != nullptr; }));
}

}  // namespace
}  // namespace korvex::hw::test
