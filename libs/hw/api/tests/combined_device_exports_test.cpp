/*
 * Checks the combining of several opened oscilloscopes into one listed device: which members are
 * accepted, which serial number results, who holds the members and how one member is queried. The
 * fixture swaps the library's combined device support for lambdas, so a test can choose the module
 * probe results and make the factories fail. A request has to pass the handle, kind and trigger
 * module checks before a factory runs, and the built list shows whether it got that far. Many
 * expectations rely on demo instruments getting serial numbers 1, 2, 3 and so on in the order they
 * are opened.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/combined_device_builder.h"
#include "api/combined_device_item.h"
#include "api/tests/api_fixture.h"
#include "devicemodel/hardware_exceptions.h"
#include "libkorvex-hw.h"

namespace korvex::hw::testing {
namespace {

constexpr uint32_t kQV3 = 13;
constexpr uint32_t kQV4 = 15;
constexpr uint32_t kQV5 = 22;
constexpr uint32_t kQV6 = 24;

// Demo instruments stand in for the members: the wireless families by their
// product ids, the QV3 as the cable family. Modules are present with
// configuration 1 unless a test says otherwise; the factories make a fake
// combined oscilloscope unless told to fail.
class CombinedDeviceExports : public ApiTest {
 protected:
  // The lambdas capture this fixture and read its members at call time, so a test can change
  // modules or factoryFailure after set-up and the next call sees it.
  void SetUp() override {
    ApiTest::SetUp();
    CombinedDeviceSupport support;
    support.isCableCombinable = [](const AbstractHardwareOscilloscope& h) {
      return h.getDeviceInfo().productId == kQV3;
    };
    // Looks the serial number up in modules. A device without an entry counts as fitted with
    // configuration 1, so tests list only the exceptions.
    support.wirelessTriggerModule = [this](AbstractHardwareOscilloscope& h) {
      const auto found = modules.find(h.getDeviceInfo().serialNumber);
      return found != modules.end() ? found->second : WirelessModuleProbe{true, 1};
    };
    support.wirelessFactory = [this](const CombinedMembers& m) { return make(m, "wireless"); };
    support.cableFactory = [this](const CombinedMembers& m) { return make(m, "cable"); };
    // Installing a support object hands back the one it replaces, which is kept for TearDown.
    previous_ = setCombinedDeviceSupport(std::move(support));
  }
  // The previous support goes back in after the base tear-down, so no lambda that points to this
  // fixture stays installed once the test is over.
  void TearDown() override {
    ApiTest::TearDown();
    setCombinedDeviceSupport(std::move(previous_));
  }

  // The kind is recorded before the failure hook runs, so built also shows factories that were
  // reached and then threw. The fake gets four channels per member, for example 8 for two, and
  // takes its serial number from the same function the library's results are compared with.
  std::shared_ptr<AbstractHardwareOscilloscope> make(const CombinedMembers& members, const std::string& kind) {
    built.push_back(kind);
    if (factoryFailure) factoryFailure();
    auto combined = std::make_shared<FakeOscilloscope>(static_cast<uint16_t>(4 * members.size()));
    combined->getDeviceInfo() =
        DeviceInfo(combinedSerialNumber(members), members[0]->getDeviceInfo().productId, 2, "Combined", "C", "");
    return combined;
  }

  // A new demo instrument of the model, opened; returns the oscilloscope handle.
  korvex_hw_handle openDemo(uint32_t productId) {
    // The item handle is needed only to open the oscilloscope and is closed at once, so the caller
    // has a single handle to close.
    const korvex_hw_handle item =
        korvex_hw_devicelist_get_item_by_serial_number(korvex_hw_devicelist_create_demo_device(productId));
    const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
    korvex_hw_object_close(item);
    EXPECT_NE(scope, 0u);
    return scope;
  }
  // Asks through a short-lived item handle of its own, so the query leaves nothing open that could
  // affect later checks.
  bool canOpen(uint32_t serial) {
    const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(serial);
    const bool free = korvex_hw_devicelistitem_can_open(item, KORVEX_HW_DEVICETYPE_OSCILLOSCOPE);
    korvex_hw_object_close(item);
    return free;
  }

  // Probe results by serial number, for devices that differ from the default.
  std::map<uint32_t, WirelessModuleProbe> modules;
  // Called by the factories when set, and expected to throw; empty means that they succeed.
  std::function<void()> factoryFailure;
  // One entry, wireless or cable, per factory call. Empty means that the request was refused
  // before any factory.
  std::vector<std::string> built;

 private:
  CombinedDeviceSupport previous_;
};

// Uses no fixture, so the library is not initialized here and the arbitrary handles 1 and 2 never
// need to exist.
TEST(CombinedDeviceCreation, NeedsTheLibrary) {
  const korvex_hw_handle handles[] = {1, 2};
  EXPECT_EQ(korvex_hw_devicelist_create_combined_device(handles, 2), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_LIBRARY_NOT_INITIALIZED);
  EXPECT_EQ(korvex_hw_devicelist_create_and_open_combined_device(handles, 2), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_LIBRARY_NOT_INITIALIZED);
  // The member queries know no other failure than NOT_SUPPORTED.
  EXPECT_EQ(korvex_hw_devicelistitemcombined_get_product_id(1, 1), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
}

TEST_F(CombinedDeviceExports, MembersThatCannotCombineAreRefusedAndKeepWorking) {
  const korvex_hw_handle qv6 = openDemo(kQV6);
  const korvex_hw_handle qv5 = openDemo(kQV5);
  const korvex_hw_handle qv3 = openDemo(kQV3);
  const korvex_hw_handle qv4 = openDemo(kQV4);
  // The first demo instrument opened, the QV6, has serial number 1. This is its list item, which
  // later serves as a valid handle of the wrong sort.
  const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(1);
  struct Case {
    std::vector<korvex_hw_handle> handles;
    int32_t status;
  };
  // Too few members and repeated members are invalid values, even when the repeats are not
  // neighbours, as in QV6, QV5, QV6. Handles that are zero, unknown or not an oscilloscope, and
  // models that do not fit together, are invalid handles.
  const Case cases[] = {
      {{qv6}, KORVEX_HW_STATUS_INVALID_VALUE},           {{qv6, qv6}, KORVEX_HW_STATUS_INVALID_VALUE},
      {{qv6, qv5, qv6}, KORVEX_HW_STATUS_INVALID_VALUE}, {{qv6, 0}, KORVEX_HW_STATUS_INVALID_HANDLE},
      {{qv6, 4000}, KORVEX_HW_STATUS_INVALID_HANDLE},    {{qv6, item}, KORVEX_HW_STATUS_INVALID_HANDLE},
      {{qv6, qv3}, KORVEX_HW_STATUS_INVALID_HANDLE},  // one of each kind
      {{qv4, qv6}, KORVEX_HW_STATUS_INVALID_HANDLE},  // a model of neither kind
  };
  for (const Case& c : cases) {
    EXPECT_EQ(korvex_hw_devicelist_create_combined_device(c.handles.data(), static_cast<uint32_t>(c.handles.size())),
              0u);
    EXPECT_EQ(status(), c.status) << c.handles.size() << " members, first " << c.handles[0];
  }
  // A null array is refused as an invalid value even though the count claims members.
  EXPECT_EQ(korvex_hw_devicelist_create_combined_device(nullptr, 3), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  EXPECT_EQ(korvex_hw_devicelist_create_and_open_combined_device(nullptr, 2), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);

  // The refusals came before any factory call, added nothing to the four listed instruments and
  // left the callers' handles in working order.
  EXPECT_TRUE(built.empty());
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 4u);
  EXPECT_FALSE(korvex_hw_object_is_removed(qv6));
  EXPECT_EQ(korvex_hw_device_get_serial_number(qv6), 1u);
  for (const korvex_hw_handle h : {qv6, qv5, qv3, qv4, item}) korvex_hw_object_close(h);
  // With the handles closed the instrument can be opened again, so no refused attempt kept a use
  // of it.
  EXPECT_TRUE(canOpen(1));
}

TEST_F(CombinedDeviceExports, WirelessMembersNeedMatchingTriggerModules) {
  // The initializers run from left to right, so the QV6 gets serial number 1 and the QV5 serial
  // number 2. The entries for modules[2] below therefore concern the QV5.
  const korvex_hw_handle members[] = {openDemo(kQV6), openDemo(kQV5)};
  modules[2] = {false, 0};
  EXPECT_EQ(korvex_hw_devicelist_create_combined_device(members, 2), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_WIRELESSTRIGGERMODULENOTCONNECTED);
  // A missing module gets a message of its own that names the member and its serial number; the
  // configuration error below gives just the name of the status.
  EXPECT_STREQ(korvex_hw_get_last_status_str(), "Wireless trigger module not found in DI QV5(2)");

  // The module is present, but its configuration 2 differs from the default 1 of the other member.
  modules[2] = {true, 2};
  EXPECT_EQ(korvex_hw_devicelist_create_combined_device(members, 2), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_WIRELESSTRIGGER_INVALID_MODULE_CONFIGURATION);
  EXPECT_STREQ(korvex_hw_get_last_status_str(), "KORVEX_HW_STATUS_WIRELESSTRIGGER_INVALID_MODULE_CONFIGURATION");
  EXPECT_TRUE(built.empty());

  modules[2] = {true, 1};
  // The same two handles now combine, so the refusals above did not use them up. The serial number
  // is the lowest member's, 1, plus 10,000,000.
  EXPECT_EQ(korvex_hw_devicelist_create_combined_device(members, 2), 10'000'001u);
  EXPECT_STREQ(korvex_hw_get_last_status_str(), "SUCCESS");
  EXPECT_EQ(built, std::vector<std::string>{"wireless"});
}

TEST_F(CombinedDeviceExports, ACombinationListsItsMembersInSerialOrderAndTakesThemOver) {
  const korvex_hw_handle first = openDemo(kQV6);
  const korvex_hw_handle second = openDemo(kQV6);
  const korvex_hw_handle third = openDemo(kQV5);
  // Passed in falling serial order, so the rising order found below must come from the library and
  // not from the caller.
  const korvex_hw_handle descending[] = {third, second, first};
  korvex_hw_object_close(0);  // a failure the success has to clear
  const uint32_t serial = korvex_hw_devicelist_create_combined_device(descending, 3);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_EQ(serial, 10'000'001u);
  // The three members stay listed and the combination is the fourth entry.
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 4u);

  const korvex_hw_handle combined = korvex_hw_devicelist_get_item_by_serial_number(serial);
  EXPECT_EQ(korvex_hw_devicelistitem_get_types(combined), KORVEX_HW_DEVICETYPE_OSCILLOSCOPE);
  uint32_t serials[3] = {};
  EXPECT_EQ(korvex_hw_devicelistitem_get_contained_serial_numbers(combined, serials, 3), 3u);
  EXPECT_EQ(std::vector<uint32_t>(serials, serials + 3), (std::vector<uint32_t>{1, 2, 3}));
  // No buffer and a length of zero ask just for the number of members.
  EXPECT_EQ(korvex_hw_devicelistitem_get_contained_serial_numbers(combined, nullptr, 0), 3u);
  // With room for one entry, the total of 3 is still returned but a single number is written. The
  // 77 behind it shows that the write stops at the given length.
  uint32_t one[2] = {0, 77};
  EXPECT_EQ(korvex_hw_devicelistitem_get_contained_serial_numbers(combined, one, 1), 3u);
  EXPECT_EQ(one[0], 1u);
  EXPECT_EQ(one[1], 77u);

  // The caller's member devices are gone; their items stay held by the combination.
  for (const korvex_hw_handle member : descending) {
    // Polled, as the removal need not be visible on the caller's handles the moment the create
    // call returns.
    EXPECT_TRUE(eventually([&] { return korvex_hw_object_is_removed(member); }));
  }
  for (const uint32_t member : {1u, 2u, 3u}) EXPECT_FALSE(canOpen(member));

  korvex_hw_object_close(combined);
  // Removed without force, after the last item handle is closed. Dropping the combination is what
  // makes its members available again.
  korvex_hw_devicelist_remove_device(serial, false);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  for (const uint32_t member : {1u, 2u, 3u}) EXPECT_TRUE(canOpen(member));
}

TEST_F(CombinedDeviceExports, AFailedCombinationListsNothingAndGivesTheMembersBack) {
  // Lets the factory throw after the members have been taken, once for each way an exception
  // becomes a status.
  struct Case {
    const char* what;
    std::function<void()> failure;
    int32_t status;
  };
  const Case cases[] = {
      {"invalid two-model combination", [] { throw EInvalidQV56CombinedDevice("mixed"); },
       KORVEX_HW_STATUS_INVALID_QV56_COMBINED_DEVICE},
      {"any other failure", [] { throw std::runtime_error("no"); }, KORVEX_HW_STATUS_UNSUCCESSFUL},
  };
  for (const Case& c : cases) {
    const korvex_hw_handle members[] = {openDemo(kQV6), openDemo(kQV6)};
    // Counted after the two new members are listed, so a rise could come only from a combination
    // left in the list.
    const uint32_t count = korvex_hw_devicelist_get_count();
    // The hook stays set for both calls below, so creating and creating with opening must
    // translate the exception alike.
    factoryFailure = c.failure;
    EXPECT_EQ(korvex_hw_devicelist_create_combined_device(members, 2), 0u) << c.what;
    EXPECT_EQ(status(), c.status) << c.what;
    // Works on the same members again, which also shows that the first failure gave them back in a
    // usable state.
    EXPECT_EQ(korvex_hw_devicelist_create_and_open_combined_device(members, 2), 0u) << c.what;
    EXPECT_EQ(status(), c.status) << c.what;
    EXPECT_EQ(korvex_hw_devicelist_get_count(), count) << c.what;

    const uint32_t serial = korvex_hw_device_get_serial_number(members[0]);
    EXPECT_NE(serial, 0u) << c.what;
    EXPECT_FALSE(korvex_hw_object_is_removed(members[1])) << c.what;
    // Closing the caller's devices frees the items: the combination kept no use.
    for (const korvex_hw_handle member : members) korvex_hw_object_close(member);
    EXPECT_TRUE(canOpen(serial)) << c.what;
    // The two members were created one after the other, so the second has the next serial number.
    EXPECT_TRUE(canOpen(serial + 1)) << c.what;
  }
}

// An item whose instrument cannot be held by a combination.
class RefusingItem : public ApiItem {
 public:
  explicit RefusingItem(const ItemSpec& spec) : ApiItem(spec) {}
  // Only a forced opening is refused. The ordinary one still works, so the test can obtain a
  // member handle that passes the checks and then fails when the combination tries to take hold of
  // it.
  std::shared_ptr<AbstractHardwareOscilloscope> openOscilloscope(bool force) override {
    return force ? nullptr : ApiItem::openOscilloscope(force);
  }
};

TEST_F(CombinedDeviceExports, AMemberItemThatRefusesGivesTheUsesTakenSoFarBack) {
  const korvex_hw_handle demo = openDemo(kQV6);
  ItemSpec spec;
  spec.serialNumber = 900;
  auto refusing = std::make_shared<RefusingItem>(spec);
  // The instrument behind the item carries its own device information, which has to agree with the
  // list item. The QV6 product id lets it pass as a wireless model.
  refusing->oscilloscope->getDeviceInfo().serialNumber = 900;
  refusing->oscilloscope->getDeviceInfo().productId = kQV6;
  getLibraryContext()->getDeviceList()->add(refusing);
  const korvex_hw_handle item = itemHandle(900);
  // The demo instrument comes first, both in the array and by serial number (1 before 900), so its
  // use is already taken when the second member refuses.
  const korvex_hw_handle members[] = {demo, korvex_hw_devicelistitem_open_oscilloscope(item)};

  EXPECT_EQ(korvex_hw_devicelist_create_combined_device(members, 2), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  // Taking the members comes before building, so the factory was never called.
  EXPECT_TRUE(built.empty());
  EXPECT_FALSE(korvex_hw_object_is_removed(demo));
  korvex_hw_object_close(demo);
  // The use taken of the first member was returned, or closing the caller's handle would not free
  // it.
  EXPECT_TRUE(canOpen(1));
  for (const korvex_hw_handle h : {members[1], item}) korvex_hw_object_close(h);
}

TEST_F(CombinedDeviceExports, WithoutTheCombinedDriversNothingCombines) {
  // Empties all the hooks for this test; TearDown still puts back the support from before the
  // fixture.
  setCombinedDeviceSupport({});
  const korvex_hw_handle wireless[] = {openDemo(kQV6), openDemo(kQV6)};
  EXPECT_EQ(korvex_hw_devicelist_create_combined_device(wireless, 2), 0u);
  // With nothing to probe the module, a wireless member counts as having none. Cable members fail
  // differently below, since nothing recognizes them as combinable.
  EXPECT_EQ(status(), KORVEX_HW_STATUS_WIRELESSTRIGGERMODULENOTCONNECTED);
  const korvex_hw_handle cable[] = {openDemo(kQV3), openDemo(kQV3)};
  EXPECT_EQ(korvex_hw_devicelist_create_combined_device(cable, 2), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 4u);
}

TEST_F(CombinedDeviceExports, CreateAndOpenGivesTheCombinedOscilloscope) {
  const korvex_hw_handle members[] = {openDemo(kQV3), openDemo(kQV3)};
  const korvex_hw_handle scope = korvex_hw_devicelist_create_and_open_combined_device(members, 2);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  ASSERT_NE(scope, 0u);
  EXPECT_EQ(built, std::vector<std::string>{"cable"});
  // The handle is that of an opened oscilloscope, not of a list item, so it can be measured with
  // directly.
  EXPECT_EQ(korvex_hw_object_get_interfaces(scope), KORVEX_HW_INTERFACE_DEVICE | KORVEX_HW_INTERFACE_OSCILLOSCOPE);
  EXPECT_EQ(korvex_hw_device_get_serial_number(scope), 10'000'001u);
  // The new item is in use by the returned handle; closing that handle frees the item but leaves
  // it listed.
  EXPECT_FALSE(canOpen(10'000'001u));
  korvex_hw_object_close(scope);
  EXPECT_TRUE(canOpen(10'000'001u));
}

TEST_F(CombinedDeviceExports, ADeviceTellsWhetherItCarriesAWirelessModuleProbe) {
  const korvex_hw_handle fitted = openDemo(kQV6);
  const korvex_hw_handle bare = openDemo(kQV6);
  // Only the second instrument gets an entry, so the first one falls back to the default of a
  // fitted module.
  modules[korvex_hw_device_get_serial_number(bare)] = WirelessModuleProbe{false, 0};
  EXPECT_TRUE(korvex_hw_device_has_wireless_trigger_module(fitted));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_FALSE(korvex_hw_device_has_wireless_trigger_module(bare));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);

  // A module whose registers cannot be read counts as absent.
  const CombinedDeviceSupport fixture = setCombinedDeviceSupport({});
  // A changed copy is installed, so the fixture's own hooks stay intact and can be put back at the
  // end of the test.
  CombinedDeviceSupport unreadable = fixture;
  unreadable.wirelessTriggerModule = [](AbstractHardwareOscilloscope&) -> WirelessModuleProbe {
    throw std::runtime_error("no answer");
  };
  setCombinedDeviceSupport(std::move(unreadable));
  // The exception must not reach the caller: the same device that answered true above now answers
  // false, and the call still counts as successful.
  EXPECT_FALSE(korvex_hw_device_has_wireless_trigger_module(fitted));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  setCombinedDeviceSupport(fixture);
  korvex_hw_object_close(fitted);
  korvex_hw_object_close(bare);
}

TEST_F(CombinedDeviceExports, TheBatteryOfAMemberIsReadThroughTheCombination) {
  const korvex_hw_handle members[] = {openDemo(kQV3), openDemo(kQV3)};
  const korvex_hw_handle scope = korvex_hw_devicelist_create_and_open_combined_device(members, 2);
  ASSERT_NE(scope, 0u);
  // Reaches past the C interface to the listed item, as the battery state of a single member has
  // to be set from inside.
  const auto item = std::dynamic_pointer_cast<DeviceListItemCombinedOscilloscope>(
      getLibraryContext()->getDeviceList()->getItemBySerialNumber(10'000'001u));
  ASSERT_TRUE(item);
  BatteryState& battery = item->findMember(2)->battery();
  battery.hasBattery = true;
  battery.charge = 64;

  // The second argument is a member's serial number, not its position. Member 2 has the charge
  // just set, member 1 has no battery, which is a successful answer, and serial number 3 is not
  // contained and gives -1 with an error.
  EXPECT_EQ(korvex_hw_device_get_battery_charge_ex(scope, 2), 64);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_FALSE(korvex_hw_device_has_battery_ex(scope, 1));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_EQ(korvex_hw_device_get_battery_charge_ex(scope, 3), -1);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_CONTAINED_DEVICE_SERIALNUMBER);
  korvex_hw_object_close(scope);
}

TEST_F(CombinedDeviceExports, MemberQueriesDescribeOneContainedInstrument) {
  // The QV5 is opened first here, so it is member 1 and the QV6 is member 2.
  const korvex_hw_handle members[] = {openDemo(kQV5), openDemo(kQV6)};
  const korvex_hw_handle combined =
      korvex_hw_devicelist_get_item_by_serial_number(korvex_hw_devicelist_create_combined_device(members, 2));
  char text[32] = {};
  EXPECT_EQ(korvex_hw_devicelistitemcombined_get_product_id(combined, 2), kQV6);
  EXPECT_EQ(korvex_hw_devicelistitemcombined_get_oscilloscope_channel_count(combined, 1), 2u);
  EXPECT_EQ(korvex_hw_devicelistitemcombined_get_oscilloscope_channel_count(combined, 2), 4u);
  // The returned length leaves out the terminator: the name has 17 characters.
  EXPECT_EQ(korvex_hw_devicelistitemcombined_get_name(combined, 2, text, sizeof text), 17u);
  EXPECT_STREQ(text, "Demo Tavrin QV6-D");
  EXPECT_EQ(korvex_hw_devicelistitemcombined_get_name_short(combined, 1, text, sizeof text), 8u);
  EXPECT_STREQ(text, "DI QV5-D");
  // A buffer of 4 takes three characters and the terminator, while the return value remains the
  // full length of 6. A caller can tell from this that the text was cut.
  EXPECT_EQ(korvex_hw_devicelistitemcombined_get_name_shortest(combined, 1, text, 4), 6u);
  EXPECT_STREQ(text, "DI ");
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  // Demo instruments carry no calibration date.
  EXPECT_EQ(korvex_hw_devicelistitemcombined_get_calibration_date(combined, 1), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);

  EXPECT_EQ(korvex_hw_devicelistitemcombined_get_product_id(combined, 3), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_CONTAINED_DEVICE_SERIALNUMBER);
  // The serial number is checked even when no buffer is given, so a length query also reports an
  // unknown member.
  EXPECT_EQ(korvex_hw_devicelistitemcombined_get_name(combined, 3, nullptr, 0), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_CONTAINED_DEVICE_SERIALNUMBER);
  // Here an unknown member gives the same status as a missing date, unlike in the other member
  // queries.
  EXPECT_EQ(korvex_hw_devicelistitemcombined_get_calibration_date(combined, 3), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);

  // Anything but a combined item is not supported, whatever the frame would say.
  const korvex_hw_handle single =
      korvex_hw_devicelist_get_item_by_serial_number(korvex_hw_devicelist_create_demo_device(kQV6));
  // An ordinary item, the zero handle and an unknown handle all give the same status, where other
  // calls would report an invalid handle.
  for (const korvex_hw_handle h : {single, 0u, 4000u}) {
    EXPECT_EQ(korvex_hw_devicelistitemcombined_get_product_id(h, 1), 0u);
    EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED) << h;
  }
  EXPECT_EQ(korvex_hw_devicelistitem_get_contained_serial_numbers(single, nullptr, 0), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  korvex_hw_object_close(single);
  korvex_hw_object_close(combined);
}

TEST(CombinedSerialNumber, IsTheLowestMemberPlusTenMillion) {
  auto member = [](uint32_t serial) {
    auto hardware = std::make_shared<FakeOscilloscope>();
    hardware->getDeviceInfo().serialNumber = serial;
    return hardware;
  };
  // The order does not matter: 1234 is the lowest of the two, which gives 10,001,234.
  EXPECT_EQ(combinedSerialNumber({member(5678), member(1234)}), 10'001'234u);
  // Only the lowest number is added to, so a member with the largest 32-bit serial number does no
  // harm.
  EXPECT_EQ(combinedSerialNumber({member(0xFFFFFFFFu), member(1)}), 10'000'001u);
  // A member without a serial number is an error, not simply the lowest value.
  EXPECT_THROW(combinedSerialNumber({member(0), member(7)}), std::runtime_error);
  // 4,284,967,296 plus 10,000,000 is 4,294,967,296, one more than 32 bits can hold. It must throw
  // and not wrap round to 0.
  EXPECT_THROW(combinedSerialNumber({member(0xFFFFFFFFu - 9'999'999u)}), std::runtime_error);
}

}  // namespace
}  // namespace korvex::hw::testing
