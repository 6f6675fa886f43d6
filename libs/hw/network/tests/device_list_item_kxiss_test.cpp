#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "fake_network_instruments.h"
#include "kxiss_server_fixture.h"
#include "network/data_unpacker.h"
#include "network/device_list_item_kxiss.h"

namespace korvex::hw::test {
namespace {

using namespace std::chrono_literals;
using nw::sim::Reply;

class NetworkListItem : public KXISSServerFixture {
 protected:
  std::shared_ptr<DeviceListItemKXISS> itemOf(const DeviceRecord& record) {
    if (!server) makeServer("127.0.0.1:1");
    const auto bytes = packDeviceRecord(record);
    DataUnpacker reader(bytes.data(), bytes.size());
    return std::make_shared<DeviceListItemKXISS>(server, reader);
  }
  // A connected server that lists the record.
  std::shared_ptr<DeviceListItemKXISS> listedBy(ScriptedKXISSServer& remote, uint32_t serialNumber) {
    makeServer(remote.url());
    EXPECT_TRUE(server->connect(false));
    return listed(serialNumber);
  }
};

TEST_F(NetworkListItem, ShowsTheInstrumentAsTheServerDescribedIt) {
  const auto item = itemOf({.serialNumber = 31337,
                            .productId = 0x24,
                            .identificationWord = 5,
                            .name = "Tavrin QV6",
                            .nameShort = "QV6",
                            .nameShortest = "-6",
                            .version = {3, 4, 5, 6},
                            .calibrationDate = 0x07E80A0B,
                            .types = 0b111});
  EXPECT_EQ(item->getSerialNumber(), 31337u);
  EXPECT_EQ(item->getProductId(), 0x24u);
  EXPECT_EQ(item->getInfoWord(), 5u);
  EXPECT_EQ(item->getName(), "Tavrin QV6");
  EXPECT_EQ(item->getNameShort(), "QV6");
  EXPECT_EQ(item->getNameSuffix(), "-6");
  EXPECT_EQ(item->getFirmwareVersion().toUInt64(), Version(3, 4, 5, 6).toUInt64());
  EXPECT_EQ(item->getCalibrationDate(), 0x07E80A0Bu);
  // Types above the generator are not offered.
  EXPECT_EQ(item->getTypes(), 0b11u);
  EXPECT_EQ(item->getServer(), server);
  EXPECT_EQ(item->getConnectedServer(), server);
  EXPECT_FALSE(item->isCombined());
}

TEST_F(NetworkListItem, TellsWhoElseHoldsADeviceType) {
  struct Case {
    std::vector<std::string> openedBy;
    std::string generatorOpenedBy;
  };
  for (const Case& c : {Case{{"Lab PC"}, "Lab PC"}, Case{{}, "Unknown"}}) {
    const auto item = itemOf({.serialNumber = 1, .types = 0b11, .availableTypes = 0b01, .openedBy = c.openedBy});
    EXPECT_FALSE(item->isInUse(DeviceType::Oscilloscope));
    EXPECT_TRUE(item->isInUse(DeviceType::Generator));
    EXPECT_EQ(item->getOpenedBy(DeviceType::Generator), c.generatorOpenedBy);
  }
}

TEST_F(NetworkListItem, ACombinedInstrumentCarriesItsMembers) {
  DeviceRecord record{.serialNumber = 20001, .productId = 2};
  record.members = {{.serialNumber = 11, .productId = 24, .name = "First", .oscilloscopeChannelCount = 2},
                    {.serialNumber = 12,
                     .productId = 25,
                     .name = "Second",
                     .nameShort = "2nd",
                     .nameShortest = "-2",
                     .version = {1, 1, 1, 1},
                     .calibrationDate = 0x07E70101,
                     .oscilloscopeChannelCount = 4}};
  const auto item = itemOf(record);
  ASSERT_TRUE(item->isCombined());
  ASSERT_EQ(item->getMembers().size(), 2u);
  const CombinedMemberInfo* second = item->findMember(12);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->oscilloscopeChannelCount, 4);
  EXPECT_EQ(second->nameShortest, "-2");
  EXPECT_EQ(second->calibrationDate, 0x07E70101u);
  EXPECT_EQ(second->version.toUInt64(), Version(1, 1, 1, 1).toUInt64());
  EXPECT_EQ(item->findMember(13), nullptr);
  // Member data of other instruments is skipped.
  record.productId = 3;
  EXPECT_TRUE(itemOf(record)->getMembers().empty());
}

TEST_F(NetworkListItem, ARecordThatEndsEarlyMakesNoItem) {
  const auto whole = packDeviceRecord({.serialNumber = 9, .types = 0b11, .availableTypes = 0});
  // Everything up to the member data is required; the opened-by texts are not.
  const std::size_t required = whole.size() - 4;
  for (const std::size_t size : {std::size_t{0}, std::size_t{3}, std::size_t{30}, required - 1}) {
    DataUnpacker reader(whole.data(), size);
    EXPECT_THROW(DeviceListItemKXISS(server ? server : makeServer("127.0.0.1:1"), reader), std::out_of_range) << size;
  }
  // A member count far beyond the bytes there.
  DeviceRecord combined{.serialNumber = 9, .productId = 2};
  auto bytes = packDeviceRecord(combined);
  const uint8_t countOnly[] = {4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  bytes.resize(bytes.size() - 4);
  bytes.insert(bytes.end(), std::begin(countOnly), std::end(countOnly));
  DataUnpacker reader(bytes.data(), bytes.size());
  EXPECT_THROW(DeviceListItemKXISS(server, reader), std::out_of_range);
}

TEST_F(NetworkListItem, FollowsTheServersOpenStateOnlyOnChange) {
  const auto item = itemOf({.serialNumber = 1, .types = 0b11, .availableTypes = 0b11});
  int changes = 0;
  item->canOpenChangedSignal().connect([&](const AbstractDeviceListItem&, DeviceType) { ++changes; });
  item->updateOpened(1, true, "");
  EXPECT_EQ(changes, 0);
  item->updateOpened(1, false, "Lab PC");
  item->updateOpened(1, false, "Other");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(item->getOpenedBy(DeviceType::Generator), "Lab PC");
  item->updateOpened(1, true, "");
  EXPECT_FALSE(item->isInUse(DeviceType::Generator));
  item->updateOpened(2, false, "x");
  EXPECT_EQ(changes, 2);
}

TEST_F(NetworkListItem, OpensTheOscilloscopeOnceUnlessForced) {
  FakeNetworkInstruments fakes;
  ScriptedKXISSServer remote(std::vector<DeviceRecord>{{.serialNumber = 4001, .types = 0b11, .availableTypes = 0b11}});
  const auto item = listedBy(remote, 4001);
  ASSERT_NE(item, nullptr);
  auto first = item->openOscilloscope(false);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(item->hasOpenDevice());
  EXPECT_EQ(item->getOpenedBy(DeviceType::Oscilloscope), "Local");
  EXPECT_EQ(item->openOscilloscope(false), nullptr);
  EXPECT_EQ(item->openOscilloscope(true), first);
  item->releaseOscilloscope();
  EXPECT_TRUE(item->isInUse(DeviceType::Oscilloscope));
  EXPECT_EQ(remote.connectionCount(), 2u);

  // Every generator open is a new one.
  const auto generator = item->openGenerator();
  const auto another = item->openGenerator();
  ASSERT_NE(generator, nullptr);
  ASSERT_NE(another, nullptr);
  EXPECT_NE(generator, another);
  EXPECT_EQ(remote.connectionCount(), 4u);

  // A failed open leaves the counts alone.
  first.reset();
  item->releaseOscilloscope();
  EXPECT_FALSE(item->isInUse(DeviceType::Oscilloscope));
  remote.on(KXISSSrvOpenScp, Reply::error(2));
  EXPECT_EQ(item->openOscilloscope(false), nullptr);
  EXPECT_FALSE(item->isInUse(DeviceType::Oscilloscope));
}

TEST_F(NetworkListItem, ConcurrentOpensOfOneTypeGiveOneOscilloscope) {
  FakeNetworkInstruments fakes;
  ScriptedKXISSServer remote(std::vector<DeviceRecord>{{.serialNumber = 4002}});
  // Long enough for both opens to be under way at once.
  remote.on(KXISSSrvOpenScp, Reply::empty().after(300ms));
  const auto item = listedBy(remote, 4002);
  ASSERT_NE(item, nullptr);
  std::shared_ptr<AbstractHardwareOscilloscope> opened[2];
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (auto& result : opened) {
    threads.emplace_back([&] {
      ++ready;
      while (ready.load() < 2) std::this_thread::yield();
      result = item->openOscilloscope(false);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_NE(opened[0] == nullptr, opened[1] == nullptr);
}

TEST_F(NetworkListItem, GoingAwayMarksItsLiveHardwareRemoved) {
  FakeNetworkInstruments fakes;
  ScriptedKXISSServer remote(std::vector<DeviceRecord>{{.serialNumber = 4003}});
  auto item = listedBy(remote, 4003);
  ASSERT_NE(item, nullptr);
  const auto scope = item->openOscilloscope(false);
  ASSERT_NE(scope, nullptr);
  EXPECT_TRUE(server->disconnect(true));
  item.reset();
  ASSERT_TRUE(waitUntil([&] { return list.getCount() == 0; }));
  EXPECT_TRUE(waitUntil([&] { return scope->isRemoved(); }));
}

}  // namespace
}  // namespace korvex::hw::test
