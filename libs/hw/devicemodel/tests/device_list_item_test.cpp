/*
 * Checks how a device list item counts the openings of its oscilloscope and generator, names the
 * opener and signals changes. Opening or acquiring raises the count of one device type and
 * releasing lowers it. The can-open-changed signal goes out when a type becomes used or free, not
 * for openings in between. The last test ties a release to the destroyed signal of a device, as an
 * alternative to calling it directly.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "test_items.h"

namespace korvex::hw {
namespace {

// Records the can-open-changed signal of one item.
struct CanOpenLog {
  // The slot captures this, so a log must stay where it was built. The connection is declared
  // after the events and therefore cut before they are destroyed.
  explicit CanOpenLog(AbstractDeviceListItem& item)
      : connection(item.canOpenChangedSignal().connect([this](const AbstractDeviceListItem& changed, DeviceType type) {
          events.emplace_back(changed.getSerialNumber(), type);
        })) {}
  std::vector<std::pair<uint32_t, DeviceType>> events;
  ScopedConnection connection;
};

TEST(DeviceListItem, TypesAreReportedAsMasks) {
  EXPECT_EQ(makeItem(1, {})->getTypes(), 0u);
  EXPECT_EQ(makeItem(1, {kScope})->getTypes(), 1u);
  EXPECT_EQ(makeItem(1, {kGenerator})->getTypes(), 2u);
  EXPECT_EQ(makeItem(1, {kScope, kGenerator})->getTypes(), 3u);
  const auto item = makeItem(1, {kGenerator});
  EXPECT_TRUE(item->hasGenerator());
  EXPECT_FALSE(item->hasOscilloscope());
}

TEST(DeviceListItem, ScopeOnlyItemRefusesTheGenerator) {
  const auto item = makeItem(7, {kScope});
  CanOpenLog log(*item);
  EXPECT_EQ(item->openGenerator(), nullptr);
  EXPECT_FALSE(item->isInUse(kGenerator));
  // Acquiring a type that the item lacks has no effect: no count, no opener name and no signal.
  item->acquireDevice(kGenerator, "someone");
  EXPECT_FALSE(item->isInUse(kGenerator));
  EXPECT_EQ(item->getOpenedBy(kGenerator), "");
  EXPECT_TRUE(log.events.empty());
}

TEST(DeviceListItem, OpeningTwiceNeedsForceAndSignalsOnlyTheFirst) {
  const auto item = makeItem(7, {kScope});
  CanOpenLog log(*item);
  item->openOscilloscope(false);  // no hardware behind a test item: the count is what matters
  EXPECT_TRUE(item->isInUse(kScope));
  EXPECT_EQ(item->getOpenedBy(kScope), "Local");
  EXPECT_EQ(log.events.size(), 1u);
  EXPECT_EQ(item->openOscilloscope(false), nullptr);
  item->openOscilloscope(true);
  EXPECT_EQ(log.events.size(), 1u);
  // Two openings: the first release keeps the opener, the second clears it and signals.
  item->releaseOscilloscope();
  EXPECT_EQ(item->getOpenedBy(kScope), "Local");
  item->releaseOscilloscope();
  EXPECT_EQ(item->getOpenedBy(kScope), "");
  EXPECT_FALSE(item->isAnyInUse());
  // One event for the first opening and one for the last release; the forced opening and the first
  // release add none.
  EXPECT_EQ(log.events, (std::vector<std::pair<uint32_t, DeviceType>>{{7, kScope}, {7, kScope}}));
}

TEST(DeviceListItem, GeneratorIsNeverOpenedTwice) {
  const auto item = makeItem(3, {kScope, kGenerator});
  item->openGenerator();
  EXPECT_TRUE(item->isInUse(kGenerator));
  EXPECT_FALSE(item->isInUse(kScope));
  EXPECT_TRUE(item->isAnyInUse());
  // The refused opening adds nothing to the count, which is why the single release below frees the
  // item.
  EXPECT_EQ(item->openGenerator(), nullptr);
  item->releaseGenerator();
  EXPECT_FALSE(item->isAnyInUse());
}

TEST(DeviceListItem, OpenedByNames) {
  const auto item = makeItem(3, {kScope, kGenerator});
  item->acquireDevice(kScope, "");
  item->acquireDevice(kGenerator, "192.168.1.5");
  // The first opener's name is kept while the type is in use, and an empty name reads as
  // "Unknown".
  item->acquireDevice(kGenerator, "later client");
  EXPECT_EQ(item->getOpenedBy(kScope), "Unknown");
  EXPECT_EQ(item->getOpenedBy(kGenerator), "192.168.1.5");
}

TEST(DeviceListItem, ReleaseWithoutAcquireKeepsTheCountAtZero) {
  const auto item = makeItem(3, {kScope});
  CanOpenLog log(*item);
  item->releaseOscilloscope();
  // If these releases took the count below zero, the acquisition further down would not show the
  // item as in use.
  item->releaseOscilloscope();
  EXPECT_FALSE(item->isInUse(kScope));
  EXPECT_TRUE(log.events.empty());
  // One acquisition is undone by exactly one release.
  item->acquireDevice(kScope, "x");
  EXPECT_TRUE(item->isInUse(kScope));
  item->releaseOscilloscope();
  EXPECT_FALSE(item->isInUse(kScope));
  EXPECT_EQ(log.events.size(), 2u);
}

// An opened device gives its opening back when it is destroyed, through a
// slot that holds the item only weakly.
TEST(DeviceListItem, DeviceDestructionReleasesThroughAWeakSlot) {
  class Device : public AbstractRefCountObject {};
  const auto connectRelease = [](Device& device, const std::shared_ptr<TestItem>& item) {
    // The slot stores a raw item pointer, so the tracking is essential: the signal skips and drops
    // the slot once the item has expired, and holds the item during a call.
    device.destroyedSignal().connect(Signal<void()>::SlotType(&AbstractDeviceListItem::releaseOscilloscope, item.get())
                                         .track_foreign(std::weak_ptr<AbstractDeviceListItem>(item)));
  };
  auto item = makeItem(9, {kScope});
  auto device = std::make_shared<Device>();
  item->openOscilloscope(false);
  connectRelease(*device, item);
  // Dropping the last reference runs the destructor of Removable, which emits the destroyed signal
  // and so releases the item.
  device.reset();
  EXPECT_FALSE(item->isInUse(kScope));

  auto outlived = std::make_shared<Device>();
  item->openOscilloscope(false);
  connectRelease(*outlived, item);
  std::weak_ptr<TestItem> watch = item;
  // The opposite order: the item goes first, while the device still has the slot connected.
  item.reset();
  EXPECT_TRUE(watch.expired());  // the slot did not keep the item alive
  outlived.reset();              // and calls nothing now
}

}  // namespace
}  // namespace korvex::hw
