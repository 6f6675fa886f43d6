#include <gtest/gtest.h>

#include <cstring>

#include "api/tests/api_fixture.h"
#include "libkorvex-hw.h"

namespace korvex::hw::testing {
namespace {

class DeviceInfoTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    listed = addItem(12345, [](ItemSpec& s) { s.generator = true; });
    DeviceInfo& info = listed->oscilloscope->getDeviceInfo();
    info.calibrationDate = 0x04030201;
    item = itemHandle(12345);
    scope = korvex_hw_devicelistitem_open_oscilloscope(item);
    generator = korvex_hw_devicelistitem_open_generator(item);
    ASSERT_NE(scope, 0u);
    ASSERT_NE(generator, 0u);
  }
  void TearDown() override {
    korvex_hw_object_close(generator);
    korvex_hw_object_close(scope);
    korvex_hw_object_close(item);
    ApiTest::TearDown();
  }

  std::shared_ptr<ApiItem> listed;
  korvex_hw_handle item = 0;
  korvex_hw_handle scope = 0;
  korvex_hw_handle generator = 0;
};

TEST_F(DeviceInfoTest, IdentityOfAnOpenedDevice) {
  EXPECT_EQ(korvex_hw_device_get_serial_number(scope), 12345u);
  EXPECT_EQ(korvex_hw_device_get_product_id(scope), 0x33u);
  EXPECT_EQ(korvex_hw_device_get_calibration_date(scope), 0x01020403u);
  EXPECT_EQ(korvex_hw_device_get_type(scope), KORVEX_HW_DEVICETYPE_OSCILLOSCOPE);
  EXPECT_EQ(korvex_hw_device_get_type(generator), KORVEX_HW_DEVICETYPE_GENERATOR);

  char name[8];
  std::memset(name, 'z', sizeof name);
  EXPECT_EQ(korvex_hw_device_get_name(scope, nullptr, 0), 12u);
  EXPECT_EQ(korvex_hw_device_get_name(scope, name, sizeof name), 12u);
  EXPECT_STREQ(name, "Fake sc");
  EXPECT_EQ(korvex_hw_device_get_name_short(scope, name, sizeof name), 4u);
  EXPECT_STREQ(name, "FS-X");
  EXPECT_EQ(korvex_hw_device_get_name_shortest(scope, name, sizeof name), 2u);
  EXPECT_STREQ(name, "FS");

  EXPECT_EQ(korvex_hw_device_get_ip_port(scope), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(korvex_hw_device_get_ip_address(scope, name, sizeof name), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);

  EXPECT_EQ(korvex_hw_device_get_type(item), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
}

TEST_F(DeviceInfoTest, MissingIdentityIsNotSupported) {
  listed->oscilloscope->getDeviceInfo().calibrationDate = 0;
  listed->oscilloscope->getDeviceInfo().productId = 0;
  EXPECT_EQ(korvex_hw_device_get_calibration_date(scope), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(korvex_hw_device_get_product_id(scope), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
}

TEST_F(DeviceInfoTest, BatteryAnswersOnlyWithKnownValues) {
  EXPECT_FALSE(korvex_hw_device_has_battery(scope));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_EQ(korvex_hw_device_get_battery_charge(scope), -1);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_FALSE(korvex_hw_device_is_battery_charging(scope));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);

  BatteryState& battery = listed->oscilloscope->battery();
  battery.hasBattery = true;
  battery.charge = 80;
  battery.timeToEmpty = 95;
  battery.timeToFull = -1;
  battery.chargerConnected = true;
  EXPECT_TRUE(korvex_hw_device_has_battery(scope));
  EXPECT_EQ(korvex_hw_device_get_battery_charge(scope), 80);
  EXPECT_EQ(korvex_hw_device_get_battery_time_to_empty(scope), 95);
  EXPECT_EQ(korvex_hw_device_get_battery_time_to_full(scope), -1);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_TRUE(korvex_hw_device_is_battery_charger_connected(scope));
  EXPECT_FALSE(korvex_hw_device_is_battery_broken(scope));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);

  // The _ex forms with the device's own serial number read the same battery.
  EXPECT_EQ(korvex_hw_device_get_battery_charge_ex(scope, 12345), 80);
  EXPECT_EQ(korvex_hw_device_get_battery_time_to_empty_ex(scope, 12345), 95);
  // Any other serial number needs a combined device.
  EXPECT_EQ(korvex_hw_device_get_battery_charge_ex(scope, 777), -1);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  korvex_hw_devicelist_remove_device(12345, true);
  EXPECT_FALSE(korvex_hw_device_has_battery_ex(scope, 777));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_DEVICE_SERIALNUMBER);
}

}  // namespace
}  // namespace korvex::hw::testing
