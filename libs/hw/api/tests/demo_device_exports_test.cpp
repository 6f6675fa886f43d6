#include <gtest/gtest.h>

#include <future>
#include <string>

#include "api/tests/api_fixture.h"
#include "drivers/demo/demo_devices.h"
#include "libkorvex-hw.h"

namespace korvex::hw::testing {
namespace {

using DemoDeviceExports = ApiTest;

std::string itemName(korvex_hw_handle item, uint32_t (*get)(korvex_hw_handle, char*, uint32_t)) {
  char text[64] = {};
  get(item, text, sizeof text);
  return text;
}

// Leaves a failure behind, so that a following success has to set its status.
void failSomething() {
  korvex_hw_object_close(0);
  ASSERT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
}

TEST(DemoDeviceInfo, TableNeedsNoLibraryAndEndsWithAnEmptyRecord) {
  ASSERT_FALSE(korvex_hw_is_initialized());
  const korvex_hw_demo_info* info = korvex_hw_devicelist_get_demo_device_info();
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(sizeof(korvex_hw_demo_info), 24u);
  EXPECT_EQ(info[0].product_id, 18u);
  EXPECT_STREQ(info[0].name, "Stilvan PD3");
  EXPECT_STREQ(info[0].name_short, "PD3");
  EXPECT_EQ(info[18].product_id, 19u);
  EXPECT_STREQ(info[18].name, "Tavrin KX450");
  EXPECT_EQ(info[19].product_id, 0u);
  EXPECT_EQ(info[19].name, nullptr);
  EXPECT_EQ(info[19].name_short, nullptr);
  EXPECT_EQ(korvex_hw_devicelist_get_demo_device_info(), info);
}

TEST(DemoDeviceCreation, NeedsTheLibrary) {
  ASSERT_FALSE(korvex_hw_is_initialized());
  EXPECT_EQ(korvex_hw_devicelist_create_demo_device(19), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_LIBRARY_NOT_INITIALIZED);
  EXPECT_FALSE(korvex_hw_devicelistitem_is_demo(1));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_LIBRARY_NOT_INITIALIZED);
}

TEST_F(DemoDeviceExports, EveryModelOfTheTableCanBeCreated) {
  for (const korvex_hw_demo_info* info = korvex_hw_devicelist_get_demo_device_info(); info->product_id != 0; ++info) {
    failSomething();
    const uint32_t serial = korvex_hw_devicelist_create_demo_device(info->product_id);
    EXPECT_NE(serial, 0u) << info->name;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS) << info->name;
    const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(serial);
    EXPECT_EQ(korvex_hw_devicelistitem_get_product_id(item), info->product_id);
    EXPECT_EQ(itemName(item, korvex_hw_devicelistitem_get_name_shortest), std::string("DI ") + info->name_short);
    EXPECT_TRUE(korvex_hw_devicelistitem_is_demo(item));
    korvex_hw_object_close(item);
  }
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 19u);
}

TEST_F(DemoDeviceExports, UnknownModelsCreateNothing) {
  for (const uint32_t productId : {0u, 14u, 0xFFFFFFFFu}) {
    EXPECT_EQ(korvex_hw_devicelist_create_demo_device(productId), 0u) << productId;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_PRODUCT_ID) << productId;
  }
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 0u);
}

TEST_F(DemoDeviceExports, ADemoInstrumentIsAnOrdinaryItemOfItsModel) {
  const uint32_t serial = korvex_hw_devicelist_create_demo_device(13);
  ASSERT_EQ(serial, 1u);
  const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(serial);
  EXPECT_EQ(korvex_hw_devicelistitem_get_types(item),
            KORVEX_HW_DEVICETYPE_OSCILLOSCOPE | KORVEX_HW_DEVICETYPE_GENERATOR);
  EXPECT_EQ(itemName(item, korvex_hw_devicelistitem_get_name), "Demo Tavrin QV3-D");
  EXPECT_EQ(itemName(item, korvex_hw_devicelistitem_get_name_short), "DI QV3-D");
  EXPECT_EQ(korvex_hw_devicelistitem_get_calibration_date(item), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);

  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  const korvex_hw_handle generator = korvex_hw_devicelistitem_open_generator(item);
  EXPECT_NE(scope, 0u);
  EXPECT_NE(generator, 0u);
  EXPECT_EQ(korvex_hw_device_get_serial_number(scope), serial);
  EXPECT_FALSE(korvex_hw_device_has_battery(scope));
  // Opened devices are no list items.
  EXPECT_FALSE(korvex_hw_devicelistitem_is_demo(scope));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  korvex_hw_object_close(scope);
  korvex_hw_object_close(generator);
  korvex_hw_object_close(item);

  // A battery model without a generator, and one without a model suffix.
  const korvex_hw_handle rz6 =
      korvex_hw_devicelist_get_item_by_serial_number(korvex_hw_devicelist_create_demo_device(34));
  EXPECT_EQ(korvex_hw_devicelistitem_get_types(rz6), KORVEX_HW_DEVICETYPE_OSCILLOSCOPE);
  const korvex_hw_handle rz6Scope = korvex_hw_devicelistitem_open_oscilloscope(rz6);
  EXPECT_TRUE(korvex_hw_device_has_battery(rz6Scope));
  EXPECT_EQ(korvex_hw_device_get_battery_charge(rz6Scope), 75);
  const korvex_hw_handle zrm =
      korvex_hw_devicelist_get_item_by_serial_number(korvex_hw_devicelist_create_demo_device(42));
  EXPECT_EQ(itemName(zrm, korvex_hw_devicelistitem_get_name), "Demo ZRM5004");
  for (const korvex_hw_handle h : {rz6Scope, rz6, zrm}) korvex_hw_object_close(h);
}

TEST_F(DemoDeviceExports, ASerialNumberReturnsWhenItsItemIsGone) {
  EXPECT_EQ(korvex_hw_devicelist_create_demo_device(19), 1u);
  EXPECT_EQ(korvex_hw_devicelist_create_demo_device(19), 2u);
  EXPECT_EQ(korvex_hw_devicelist_create_demo_device(19), 3u);

  // A removed item's handle is erased on the library's event loop; once that
  // and the caller's close have happened, the number is free again.
  const auto drainEventLoop = [] {
    std::promise<void> drained;
    getLibraryContext()->getEventLoop()->post([&] { drained.set_value(); });
    drained.get_future().wait();
  };
  const korvex_hw_handle held = korvex_hw_devicelist_get_item_by_serial_number(1);
  korvex_hw_devicelist_remove_device(2, false);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  drainEventLoop();
  EXPECT_EQ(korvex_hw_devicelist_create_demo_device(19), 2u);

  korvex_hw_devicelist_remove_device(1, false);
  korvex_hw_object_close(held);
  drainEventLoop();
  EXPECT_EQ(korvex_hw_devicelist_create_demo_device(19), 1u);
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 3u);
}

TEST_F(DemoDeviceExports, NumbersStartAgainInANewLibraryContext) {
  EXPECT_EQ(korvex_hw_devicelist_create_demo_device(18), 1u);
  korvex_hw_fini();
  korvex_hw_init();
  EXPECT_EQ(korvex_hw_devicelist_create_demo_device(18), 1u);
}

TEST_F(DemoDeviceExports, NoItemIsListedOnceEverySerialNumberIsInUse) {
  DemoIdRegistry& registry = *getLibraryContext()->getDemoDevices();
  for (uint32_t id = 1; id < DemoIdRegistry::kIdMax; ++id) ASSERT_EQ(registry.allocate(), id);
  EXPECT_EQ(korvex_hw_devicelist_create_demo_device(19), DemoIdRegistry::kIdMax);

  EXPECT_EQ(korvex_hw_devicelist_create_demo_device(19), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 1u);
  EXPECT_EQ(korvex_hw_devicelist_get_item_by_serial_number(0), 0u);

  // The number comes free once the removed item is gone; its last reference may still be on
  // the library's event thread.
  korvex_hw_devicelist_remove_unused_devices();
  EXPECT_TRUE(eventually([] { return korvex_hw_devicelist_create_demo_device(19) == DemoIdRegistry::kIdMax; }));
}

TEST_F(DemoDeviceExports, OnlyDemoItemsAreDemo) {
  addItem(7);
  const korvex_hw_handle plain = itemHandle(7);
  EXPECT_FALSE(korvex_hw_devicelistitem_is_demo(plain));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_FALSE(korvex_hw_devicelistitem_is_demo(0));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  // A handle that is not listed leaves SUCCESS.
  EXPECT_FALSE(korvex_hw_devicelistitem_is_demo(999));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  korvex_hw_object_close(plain);
}

}  // namespace
}  // namespace korvex::hw::testing
