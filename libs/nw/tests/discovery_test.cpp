#include <gtest/gtest.h>

#include <thread>

#include "loopback_server.h"
#include "nw_test_support.h"

namespace korvex::nw::test {
namespace {

struct Records {
  std::mutex lock;
  std::condition_variable arrived;
  std::vector<Announcement> seen;

  static void callback(void* user, const korvex_nw_discovery_client_callback_data* record) {
    auto* self = static_cast<Records*>(user);
    std::lock_guard guard(self->lock);
    self->seen.push_back({record->kind, record->port, record->service, record->host});
    self->arrived.notify_all();
  }
  bool waitFor(std::size_t count) {
    std::unique_lock guard(lock);
    return arrived.wait_for(guard, kWait, [&] { return seen.size() >= count; });
  }
};

class Discovery : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::LoopbackServer::useOwnDiscoveryPort();
    korvex_nw_init();
  }
  void TearDown() override { korvex_nw_fini(); }
};

TEST_F(Discovery, ReportsAnnouncementsOfItsServicesOnly) {
  const char* services[] = {"KXISS", nullptr};
  korvex_nw_discovery_client* client = nullptr;
  ASSERT_EQ(korvex_nw_discovery_client_new(services, &client), 0);
  Records records;
  ASSERT_EQ(korvex_nw_discovery_client_set_callback(client, Records::callback, &records), 0);
  sim::LoopbackServer::announce({0, 5025, "OTHER", ""});
  auto broken = encodeAnnouncement({0, 1, "KXISS", ""});
  broken.push_back(0);
  sim::LoopbackServer::announceRaw(broken);
  sim::LoopbackServer::announceRaw({'K', 'X', 'D', 'A'});
  sim::LoopbackServer::announce({1, 80, "KXISS", "server.local"});
  sim::LoopbackServer::announce({0, 5025, "KXISS", ""});
  ASSERT_TRUE(records.waitFor(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(records.seen.size(), 2u);
  EXPECT_EQ(records.seen[0].service, "KXISS");
  EXPECT_EQ(records.seen[0].host, "server.local");
  EXPECT_EQ(records.seen[0].port, 80);
  EXPECT_EQ(records.seen[0].kind, 1u);
  EXPECT_EQ(records.seen[1].host, "127.0.0.1");
  EXPECT_EQ(records.seen[1].port, 5025);
  EXPECT_EQ(korvex_nw_discovery_client_set_callback(client, nullptr, nullptr), 0);
  sim::LoopbackServer::announce({0, 5025, "KXISS", ""});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(records.seen.size(), 2u);
  EXPECT_EQ(korvex_nw_discovery_client_delete(client), 0);
  EXPECT_EQ(korvex_nw_discovery_client_delete(client), KORVEX_NW_ERROR_INVALID_HANDLE);
}

TEST(AnnouncementDecoding, RefusesEveryMalformedDatagram) {
  const auto good = encodeAnnouncement({3, 5025, "KXISS", "h"});
  ASSERT_TRUE(decodeAnnouncement(good.data(), good.size()));
  for (std::size_t size = 0; size < good.size(); ++size) EXPECT_FALSE(decodeAnnouncement(good.data(), size)) << size;
  auto longer = good;
  longer.push_back(0);
  EXPECT_FALSE(decodeAnnouncement(longer.data(), longer.size()));
  auto overlong = good;
  overlong[11] = 200;  // service length beyond the datagram
  EXPECT_FALSE(decodeAnnouncement(overlong.data(), overlong.size()));
}

}  // namespace
}  // namespace korvex::nw::test
