/*
 * Tests the battery classes in two ways: against demo devices opened through the library, and
 * against invented members whose values each test chooses. For the second way a fixture replaces
 * six library entries with local functions that look the answer up in one shared table by serial
 * number. A test fills the table while adding members to a combination, then reads the merged
 * values back from the combination. The last test follows change notifications from the members
 * through the combination to a listener.
 */
#include "binding/batteries.h"

#include "binding/tests/libkorvex_fixture.h"

#include <map>

namespace {
using BatteryTest = LibKorvexTest;

// Each getter has to give the same answer as the direct library call on the same handle. With
// handle 0 the battery has no device and is no longer available.
TEST_F(BatteryTest, ABatteryOfADemoInstrumentAsksTheLibrary) {
  for (const uint32_t model : {34u, 35u, 40u}) {
    const korvex_hw_handle device = OpenDemoScope(model);
    TLibKorvexBattery battery(device);
    EXPECT_TRUE(battery.IsAvailable()) << model;
    EXPECT_EQ(battery.Charge(), korvex_hw_device_get_battery_charge(device)) << model;
    EXPECT_EQ(battery.TimeToEmpty(), korvex_hw_device_get_battery_time_to_empty(device)) << model;
    EXPECT_EQ(battery.IsCharging(), korvex_hw_device_is_battery_charging(device)) << model;
    battery.SetHandle(0);
    EXPECT_FALSE(battery.IsAvailable());
  }
}

// Member values by serial number, standing in for a combined device.
struct TMember {
  int8_t charge;
  int32_t empty, full;
  bool charging, charger, broken;
};
// Shared by all tests of the fixture and not cleared between them. Looking up an unknown serial
// number creates a zeroed entry instead of failing.
std::map<uint32_t, TMember> gMembers;
int8_t Charge(korvex_hw_handle, uint32_t s) { return gMembers[s].charge; }
int32_t Empty(korvex_hw_handle, uint32_t s) { return gMembers[s].empty; }
int32_t Full(korvex_hw_handle, uint32_t s) { return gMembers[s].full; }
bool Charging(korvex_hw_handle, uint32_t s) { return gMembers[s].charging; }
bool Charger(korvex_hw_handle, uint32_t s) { return gMembers[s].charger; }
bool Broken(korvex_hw_handle, uint32_t s) { return gMembers[s].broken; }

class CombinedBatteryTest : public ::testing::Test {
 protected:
  TLibKorvexApi& api = LibKorvex();
  TLibKorvexApiOverride<decltype(api.device_get_battery_charge_ex)> o1{api.device_get_battery_charge_ex, &Charge};
  TLibKorvexApiOverride<decltype(api.device_get_battery_time_to_empty_ex)> o2{api.device_get_battery_time_to_empty_ex,
                                                                              &Empty};
  TLibKorvexApiOverride<decltype(api.device_get_battery_time_to_full_ex)> o3{api.device_get_battery_time_to_full_ex,
                                                                             &Full};
  TLibKorvexApiOverride<decltype(api.device_is_battery_charging_ex)> o4{api.device_is_battery_charging_ex, &Charging};
  TLibKorvexApiOverride<decltype(api.device_is_battery_charger_connected_ex)> o5{
      api.device_is_battery_charger_connected_ex, &Charger};
  TLibKorvexApiOverride<decltype(api.device_is_battery_broken_ex)> o6{api.device_is_battery_broken_ex, &Broken};

  // The table entry is written before the battery object is made, so a query finds its values from
  // the start. The replaced functions ignore the handle, here 1, and go by the serial number
  // alone.
  void AddMembers(TLibKorvexBatteryCombi& combi, std::initializer_list<std::pair<uint32_t, TMember>> members) {
    for (const auto& [serial, member] : members) {
      gMembers[serial] = member;
      combi.Add(std::make_unique<TLibKorvexBatteryEx>(1, serial));
    }
  }
};

TEST_F(CombinedBatteryTest, AnEmptyCombinationIsAFullIdleBattery) {
  TLibKorvexBatteryCombi combi;
  EXPECT_FALSE(combi.IsAvailable());
  EXPECT_EQ(combi.Charge(), 100);
  EXPECT_EQ(combi.TimeToEmpty(), 0);
  EXPECT_EQ(combi.TimeToFull(), 0);
  EXPECT_FALSE(combi.IsCharging());
  EXPECT_FALSE(combi.IsBatteryChargerConnected());
  EXPECT_FALSE(combi.IsBroken());
}

TEST_F(CombinedBatteryTest, AggregatesTheMembers) {
  TLibKorvexBatteryCombi combi;
  // Charge is the lowest, 35 of 80 and 35; time to empty is the lower of 120 and -1, so -1 wins;
  // time to full is the longest, 90. One member that is not charging makes the whole not charging,
  // while one broken member makes it broken.
  AddMembers(combi, {{11, {80, 120, 30, true, true, false}}, {12, {35, -1, 90, false, true, true}}});
  EXPECT_TRUE(combi.IsAvailable());
  EXPECT_EQ(combi.Charge(), 35);
  EXPECT_EQ(combi.TimeToEmpty(), -1);
  EXPECT_EQ(combi.TimeToFull(), 90);
  EXPECT_FALSE(combi.IsCharging());
  EXPECT_TRUE(combi.IsBatteryChargerConnected());
  EXPECT_TRUE(combi.IsBroken());
  TLibKorvexBatteryCombi single;
  AddMembers(single, {{13, {120, 5, 6, true, false, false}}});
  // A member's charge of 120 is reported as 100, the upper limit.
  EXPECT_EQ(single.Charge(), 100);
  EXPECT_TRUE(single.IsCharging());
  EXPECT_FALSE(single.IsBatteryChargerConnected());
}

struct TListener {
  int calls = 0;
  void Changed(TCustomLibKorvexBattery*) { ++calls; }
};

TEST_F(CombinedBatteryTest, FireChangedReachesSubscribersOncePerMemberAndOnce) {
  TLibKorvexBatteryCombi combi;
  AddMembers(combi, {{11, {}}, {12, {}}});
  TListener listener;
  combi.OnChanged().Add(&listener, &TListener::Changed);
  combi.FireChanged();
  // Two members each pass their change on and the combination adds its own: 2 + 1 = 3.
  EXPECT_EQ(listener.calls, 3);

  listener.calls = 0;
  // Extract hands over ownership and cuts the link: the removed member's change no longer arrives,
  // while the one left behind still counts once.
  std::unique_ptr<TLibKorvexBatteryEx> member = combi.Extract(0);
  member->FireChanged();
  EXPECT_EQ(listener.calls, 0);
  combi.Batteries()[0]->FireChanged();
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(combi.Extract(5), nullptr);
}
}  // namespace
