// SPDX-License-Identifier: GPL-3.0-or-later
// The device-list entry of a combination and its combined hardware: each
// marks the other removed, and only a member that is really gone ends them.
#include <gtest/gtest.h>

#include "api/combined_device_item.h"
#include "combined/tests/test_combined.h"

namespace korvex::hw::testing {
namespace {

// The callback builds the combined hardware from shared pointers to the fakes, so a removal a test
// makes on a fake happens on the very object the combination holds.
std::shared_ptr<DeviceListItemCombinedOscilloscope> itemOver(
    const std::vector<std::shared_ptr<FakeOscilloscope>>& fakes) {
  return std::make_shared<DeviceListItemCombinedOscilloscope>(
      CombinedMembers(fakes.begin(), fakes.end()),
      [](const CombinedMembers& members) { return TestCombined::over(members); }, false);
}

TEST(CombinedDeviceItem, AnnouncingAMemberToItsUsersLeavesTheCombination) {
  const auto fakes = makeFakes(3);
  const auto item = itemOver(fakes);
  ASSERT_NE(item->getOscilloscopeHardware(), nullptr);
  // emitRemoved leaves the combination and its entry standing, while setRemoved below is a real
  // removal and has to end both.
  fakes[1]->emitRemoved();
  EXPECT_FALSE(item->getOscilloscopeHardware()->isRemoved());
  EXPECT_FALSE(item->isRemoved());

  fakes[1]->setRemoved();
  EXPECT_TRUE(item->getOscilloscopeHardware()->isRemoved());
  EXPECT_TRUE(item->isRemoved()) << "the entry follows its combined hardware";
}

TEST(CombinedDeviceItem, AMemberAlreadyGoneLeavesTheCombinationRemoved) {
  const auto fakes = makeFakes(2);
  // The member goes before the combination exists, so no later signal can tell of it; its state
  // has to be looked at when the combination is made.
  fakes[0]->setRemoved();
  const auto item = itemOver(fakes);
  ASSERT_NE(item->getOscilloscopeHardware(), nullptr);
  EXPECT_TRUE(item->getOscilloscopeHardware()->isRemoved());
}

TEST(CombinedDeviceItem, DestroyingTheEntryRemovesItsCombinedHardware) {
  const auto fakes = makeFakes(2);
  auto item = itemOver(fakes);
  // This second reference keeps the hardware alive past the reset, so the check below reads a live
  // object.
  const std::shared_ptr<AbstractHardwareOscilloscope> hardware = item->getOscilloscopeHardware();
  ASSERT_NE(hardware, nullptr);
  item.reset();
  EXPECT_TRUE(hardware->isRemoved());
}

}  // namespace
}  // namespace korvex::hw::testing
