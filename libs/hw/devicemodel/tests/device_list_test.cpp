#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "api/event_loop.h"
#include "devicemodel/device_list.h"
#include "devicemodel/device_list_callbacks.h"
#include "test_items.h"

namespace korvex::hw {
namespace {

// A time-out that only a wait that never ends reaches.
constexpr double kNeverSeconds = 3600;

class DeviceListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connections.emplace_back(list.changedSignal().connect([this] { log.push_back("changed"); }));
    connections.emplace_back(
        list.deviceAddedSignal().connect([this](const std::shared_ptr<const AbstractDeviceListItem>& item) {
          log.push_back("added " + std::to_string(item->getSerialNumber()));
        }));
    connections.emplace_back(list.deviceRemovedSignal().connect([this](uint32_t serial, uint32_t mask,
                                                                       uint32_t productId) {
      log.push_back("removed " + std::to_string(serial) + " " + std::to_string(mask) + " " + std::to_string(productId));
    }));
    connections.emplace_back(list.deviceCanOpenChangedSignal().connect([this](uint32_t serial, DeviceType type) {
      log.push_back("can-open " + std::to_string(serial) + " " + std::to_string(static_cast<int>(type)));
    }));
    loop.start();
  }
  void TearDown() override { loop.stop(); }

  // Waits until every job posted so far has run, and the jobs those posted
  // (a removal job posts its notification round); returns and clears the log.
  std::vector<std::string> drain() {
    std::promise<void> done;
    loop.post([&] { loop.post([&] { done.set_value(); }); });
    done.get_future().wait();
    return std::exchange(log, {});
  }

  EventLoop loop;
  DeviceList list{loop};
  std::vector<std::string> log;  // written on the loop thread only
  std::vector<ScopedConnection> connections;
};

using Log = std::vector<std::string>;

TEST_F(DeviceListTest, OneUpdateGivesOneRoundInListOrder) {
  list.beginUpdate();
  list.add(makeItem(11));
  list.add(makeItem(12));
  list.endUpdate();
  EXPECT_EQ(drain(), (Log{"changed", "added 11", "added 12"}));
  EXPECT_EQ(list.getCount(), 2u);
  EXPECT_EQ(list.getItemByIndex(1)->getSerialNumber(), 12u);
  EXPECT_EQ(list.getItemByIndex(2), nullptr);
}

TEST_F(DeviceListTest, AddedAndRemovedInsideOneUpdateIsNeverTold) {
  list.add(makeItem(1));
  drain();
  list.beginUpdate();
  auto passing = makeItem(2);
  list.add(passing);
  list.remove(passing);
  list.endUpdate();
  EXPECT_EQ(drain(), Log{"changed"});
}

TEST_F(DeviceListTest, MarkedRemovedLeavesAndIsToldWithItsLastValues) {
  auto item = makeItem(21, {kScope, kGenerator}, true, 0x0A15);
  list.add(item);
  drain();
  item->setRemoved();
  EXPECT_EQ(drain(), (Log{"changed", "removed 21 3 2581"}));
  EXPECT_EQ(list.getCount(), 0u);
}

TEST_F(DeviceListTest, AnItemThatComesBackIsANewDevice) {
  auto first = makeItem(5);
  list.add(first);
  drain();
  list.beginUpdate();
  list.remove(first);
  list.add(makeItem(5));
  list.endUpdate();
  EXPECT_EQ(drain(), (Log{"changed", "removed 5 1 0", "added 5"}));
}

// A server that goes takes its instruments out one by one; each is told, but in one round, not
// in one round each (each round walks the whole list).
TEST_F(DeviceListTest, InstrumentsLeavingTogetherAreToldInOneRound) {
  constexpr uint32_t kListed = 300;
  std::vector<std::shared_ptr<TestItem>> items;
  for (uint32_t serial = 1; serial <= kListed; ++serial) {
    items.push_back(makeItem(serial));
    list.add(items.back());
  }
  drain();
  // Held until every removal is queued, as a server marks its items while the loop is busy.
  std::promise<void> allMarked;
  loop.post([done = allMarked.get_future().share()] { done.wait(); });
  for (const auto& item : items) item->setRemoved();
  allMarked.set_value();
  const Log told = drain();
  EXPECT_EQ(std::count(told.begin(), told.end(), "changed"), 1);
  EXPECT_EQ(told.size(), kListed + 1);
  EXPECT_EQ(list.getCount(), 0u);
}

TEST_F(DeviceListTest, LookupsIgnoreZero) {
  auto zero = makeItem(0, {kScope}, true, 0);
  list.add(zero);
  list.add(makeItem(30, {kScope}, true, 0x100));
  list.add(makeItem(31, {kScope}, true, 0x100));
  EXPECT_EQ(list.getItemBySerialNumber(0), nullptr);
  EXPECT_EQ(list.getItemByProductId(0), nullptr);
  EXPECT_EQ(list.getItemBySerialNumber(31)->getSerialNumber(), 31u);
  EXPECT_EQ(list.getItemByProductId(0x100)->getSerialNumber(), 30u);
  EXPECT_EQ(list.getItemBySerialNumber(99), nullptr);
}

TEST_F(DeviceListTest, RemoveUnusedKeepsOpenAndFixedItems) {
  auto open = makeItem(1);
  auto fixed = makeItem(2, {kScope}, false);
  list.add(makeItem(3));
  list.add(open);
  list.add(makeItem(4));
  list.add(fixed);
  list.add(makeItem(5));
  open->openOscilloscope(false);
  drain();
  list.removeUnusedDevices();
  ASSERT_EQ(list.getCount(), 2u);
  EXPECT_EQ(list.getItemByIndex(0), open);
  EXPECT_EQ(list.getItemByIndex(1), fixed);
  EXPECT_EQ(drain(), (Log{"changed", "removed 3 1 0", "removed 4 1 0", "removed 5 1 0"}));
  list.removeAll();
  EXPECT_EQ(list.getCount(), 0u);
}

TEST_F(DeviceListTest, OpeningAndClosingIsToldAsCanOpenChanged) {
  auto item = makeItem(40, {kScope, kGenerator});
  list.add(item);
  drain();
  item->openOscilloscope(false);
  item->openGenerator();
  item->releaseOscilloscope();
  EXPECT_EQ(drain(), (Log{"can-open 40 0", "can-open 40 1", "can-open 40 0"}));
  // A taken-out item no longer reaches the list.
  list.remove(item);
  drain();
  item->releaseGenerator();
  EXPECT_EQ(drain(), Log{});
}

// The wait ends once the items it waits for were added, whenever that is: the adder goes on until
// it has, so that no speed of either thread decides the verdict.
TEST_F(DeviceListTest, WaitForAdditionsReturnsOnceAllArrived) {
  std::atomic<bool> waited{false};
  std::thread adder([&] {
    for (uint32_t serial = 1; !waited; ++serial) {
      list.add(makeItem(serial));
      std::this_thread::yield();
    }
  });
  list.waitForAdditions(2, kNeverSeconds);
  waited = true;
  adder.join();
  EXPECT_GE(list.getCount(), 2u);
  drain();
  // Nothing to wait for returns at once; a time-out of 0 ends the wait with nothing added.
  list.waitForAdditions(0, kNeverSeconds);
  const uint32_t count = list.getCount();
  list.waitForAdditions(1, 0);
  EXPECT_EQ(list.getCount(), count);
}

TEST_F(DeviceListTest, UsbHotPlugFlagIsExchanged) {
  EXPECT_FALSE(list.isUsbHotPlugDetectEnabled());
  EXPECT_FALSE(list.setUsbHotPlugDetectEnabled(true));
  EXPECT_TRUE(list.isUsbHotPlugDetectEnabled());
  EXPECT_TRUE(list.setUsbHotPlugDetectEnabled(false));
}

TEST_F(DeviceListTest, CallbacksGetMaskAndSerialNumber) {
  std::vector<std::string> calls;  // written on the loop thread only
  auto record = [&](const char* kind) {
    return [&calls, kind](uint32_t mask, uint32_t serial) {
      calls.push_back(std::string(kind) + " " + std::to_string(mask) + " " + std::to_string(serial));
    };
  };
  auto callbacks = std::make_unique<DeviceListCallbacks>(list);
  auto early = makeItem(50);
  list.add(early);
  drain();  // nothing set yet: dropped, and not told again later
  callbacks->setDeviceAdded(record("added"));
  callbacks->setDeviceRemoved(record("removed"));
  callbacks->setDeviceCanOpenChanged(record("can-open"));
  auto both = makeItem(51, {kScope, kGenerator});
  list.add(both);
  drain();
  both->openOscilloscope(false);
  both->openGenerator();
  drain();
  list.remove(both);
  drain();
  EXPECT_EQ(calls, (Log{"added 3 51", "can-open 1 51", "can-open 2 51", "removed 3 51"}));

  calls.clear();
  callbacks->setDeviceAdded(nullptr);
  list.add(makeItem(52));
  drain();
  EXPECT_TRUE(calls.empty());

  // Destroyed while the loop is stopped: the queued round later calls nothing.
  loop.stop();
  list.remove(early);
  callbacks.reset();
  loop.start();
  drain();
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace korvex::hw
