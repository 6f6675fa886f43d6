#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "api/tests/api_fixture.h"
#include "devicemodel/hardware_exceptions.h"
#include "libkorvex-hw.h"

namespace korvex::hw::testing {
namespace {

TEST_F(ApiTest, FindingItemsGivesOneHandlePerItemWithCountedUses) {
  addItem(0);
  addItem(42, [&](ItemSpec& s) { s.productId = 0x33; });
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 2u);

  EXPECT_EQ(korvex_hw_devicelist_get_item_by_index(2), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_DEVICE_INDEX);
  // 0 never matches, not even an item that carries it.
  EXPECT_EQ(korvex_hw_devicelist_get_item_by_serial_number(0), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_DEVICE_SERIALNUMBER);
  EXPECT_EQ(korvex_hw_devicelist_get_item_by_product_id(0), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_PRODUCT_ID);

  const korvex_hw_handle byIndex = korvex_hw_devicelist_get_item_by_index(1);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_NE(byIndex, 0u);
  EXPECT_EQ(korvex_hw_devicelist_get_item_by_serial_number(42), byIndex);
  EXPECT_EQ(korvex_hw_devicelist_get_item_by_product_id(0x33), byIndex);

  korvex_hw_object_close(byIndex);
  korvex_hw_object_close(byIndex);
  EXPECT_EQ(korvex_hw_devicelistitem_get_serial_number(byIndex), 42u);
  korvex_hw_object_close(byIndex);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_TRUE(korvex_hw_object_is_removed(byIndex));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  korvex_hw_object_close(byIndex);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
}

TEST_F(ApiTest, HandleZeroAndUnlistedHandlesFollowTheFrame) {
  EXPECT_FALSE(korvex_hw_object_is_removed(0));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  EXPECT_EQ(korvex_hw_devicelistitem_get_serial_number(0), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);

  // Never issued: the neutral result, and SUCCESS.
  char text[4] = "abc";
  EXPECT_EQ(korvex_hw_devicelistitem_get_name(77, text, sizeof text), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(korvex_hw_object_get_interfaces(77), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_TRUE(korvex_hw_object_is_removed(77));
}

TEST_F(ApiTest, OpeningAnOscilloscopeHoldsItsItemUntilTheDeviceCloses) {
  addItem(5);
  const korvex_hw_handle item = itemHandle(5);
  EXPECT_EQ(korvex_hw_object_get_interfaces(item), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);

  char by[16] = "junk";
  EXPECT_EQ(korvex_hw_devicelistitem_opened_by(item, KORVEX_HW_DEVICETYPE_OSCILLOSCOPE, by, sizeof by), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_STREQ(by, "");

  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  ASSERT_NE(scope, 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_EQ(korvex_hw_object_get_interfaces(scope), KORVEX_HW_INTERFACE_DEVICE | KORVEX_HW_INTERFACE_OSCILLOSCOPE);
  EXPECT_FALSE(korvex_hw_devicelistitem_can_open(item, KORVEX_HW_DEVICETYPE_OSCILLOSCOPE));
  EXPECT_EQ(korvex_hw_devicelistitem_opened_by(item, KORVEX_HW_DEVICETYPE_OSCILLOSCOPE, by, sizeof by), 5u);
  EXPECT_STREQ(by, "Local");

  EXPECT_EQ(korvex_hw_devicelistitem_open_oscilloscope(item), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);

  korvex_hw_object_close(scope);
  EXPECT_TRUE(korvex_hw_devicelistitem_can_open(item, KORVEX_HW_DEVICETYPE_OSCILLOSCOPE));
  const korvex_hw_handle again = korvex_hw_devicelistitem_open_device(item, KORVEX_HW_DEVICETYPE_OSCILLOSCOPE);
  EXPECT_NE(again, 0u);
  EXPECT_NE(again, scope);
  korvex_hw_object_close(again);
  korvex_hw_object_close(item);
}

TEST_F(ApiTest, DeviceTypeArgumentsAreChecked) {
  addItem(6);
  addItem(16, [&](ItemSpec& s) {
    s.oscilloscope = false;
    s.generator = true;
  });
  const korvex_hw_handle scopeOnly = itemHandle(6);

  struct Case {
    uint32_t type;
    bool canOpen;
    int32_t status;
  };
  const Case cases[] = {
      {1, true, KORVEX_HW_STATUS_SUCCESS},
      {2, false, KORVEX_HW_STATUS_SUCCESS},
      {3, false, KORVEX_HW_STATUS_INVALID_DEVICE_TYPE},
      {0, false, KORVEX_HW_STATUS_INVALID_DEVICE_TYPE},
      {4, false, KORVEX_HW_STATUS_INVALID_DEVICE_TYPE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(korvex_hw_devicelistitem_can_open(scopeOnly, c.type), c.canOpen) << c.type;
    EXPECT_EQ(status(), c.status) << c.type;
  }
  EXPECT_EQ(korvex_hw_devicelistitem_open_device(scopeOnly, 2), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  EXPECT_EQ(korvex_hw_devicelistitem_open_generator(scopeOnly), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);

  const korvex_hw_handle generatorItem = itemHandle(16);
  const korvex_hw_handle generator = korvex_hw_devicelistitem_open_generator(generatorItem);
  ASSERT_NE(generator, 0u);
  EXPECT_EQ(korvex_hw_object_get_interfaces(generator), KORVEX_HW_INTERFACE_DEVICE | KORVEX_HW_INTERFACE_GENERATOR);
  // Handles of the wrong kind.
  EXPECT_EQ(korvex_hw_devicelistitem_get_types(generator), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  korvex_hw_object_set_event_callback(generatorItem, nullptr, nullptr);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  korvex_hw_object_close(generator);
}

TEST_F(ApiTest, ItemTextsAndIdentity) {
  addItem(3, [&](ItemSpec& s) {
    s.generator = true;
    s.productId = 0x44;
    s.name = "Scope";
    s.nameShort = "SC";
    s.suffix = "-XL";
    s.calibrationDate = 0x44332211;
  });
  addItem(4);
  const korvex_hw_handle item = itemHandle(3);
  EXPECT_EQ(korvex_hw_devicelistitem_get_types(item), 3u);
  EXPECT_EQ(korvex_hw_devicelistitem_get_product_id(item), 0x44u);
  EXPECT_EQ(korvex_hw_devicelistitem_get_calibration_date(item), 0x11224433u);

  char buffer[16];
  std::memset(buffer, 'z', sizeof buffer);
  EXPECT_EQ(korvex_hw_devicelistitem_get_name(item, buffer, sizeof buffer), 8u);
  EXPECT_STREQ(buffer, "Scope-XL");
  EXPECT_EQ(korvex_hw_devicelistitem_get_name(item, buffer, 7), 8u);
  EXPECT_STREQ(buffer, "Scope-");
  EXPECT_EQ(korvex_hw_devicelistitem_get_name_short(item, buffer, 4), 5u);
  EXPECT_STREQ(buffer, "SC-");
  EXPECT_EQ(korvex_hw_devicelistitem_get_name_shortest(item, buffer, 1), 2u);
  EXPECT_STREQ(buffer, "");
  buffer[0] = 'q';
  EXPECT_EQ(korvex_hw_devicelistitem_get_name_shortest(item, buffer, 0), 2u);
  EXPECT_EQ(buffer[0], 'q');

  const korvex_hw_handle bare = itemHandle(4);
  EXPECT_EQ(korvex_hw_devicelistitem_get_name(bare, buffer, sizeof buffer), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(korvex_hw_devicelistitem_get_calibration_date(bare), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(korvex_hw_devicelistitem_get_product_id(bare), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  uint32_t serials[2];
  EXPECT_EQ(korvex_hw_devicelistitem_get_contained_serial_numbers(bare, serials, 2), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
}

TEST_F(ApiTest, ItemsThatCouldNotComeUpReportWhy) {
  struct Case {
    OpenError error;
    uint32_t code;
    int32_t status;
  };
  const Case cases[] = {
      {OpenError::None, 0, KORVEX_HW_STATUS_NOT_SUPPORTED},
      {OpenError::InvalidFirmware, 0, KORVEX_HW_STATUS_INVALID_FIRMWARE},
      {OpenError::InvalidEeprom, 0, KORVEX_HW_STATUS_INVALID_EEPROM},
      {OpenError::InvalidCombinedDevice, 0, KORVEX_HW_STATUS_INVALID_QV56_COMBINED_DEVICE},
      {OpenError::InitializationFailed, 10000, KORVEX_HW_STATUS_INITIALIZATION_FAILED},
      {OpenError::InitializationFailed, 10003, -10003},
      {OpenError::Other, 0, KORVEX_HW_STATUS_UNSUCCESSFUL},
  };
  for (const Case& c : cases) {
    // Without a serial number the item is reached by its position.
    addItem(0, [&](ItemSpec& s) {
      s.oscilloscope = false;
      s.openError = c.error;
      s.openErrorCode = c.code;
    });
    const korvex_hw_handle handle = korvex_hw_devicelist_get_item_by_index(korvex_hw_devicelist_get_count() - 1);
    EXPECT_EQ(korvex_hw_devicelistitem_get_serial_number(handle), 0u);
    EXPECT_EQ(status(), c.status) << static_cast<int>(c.error);
    EXPECT_EQ(korvex_hw_devicelistitem_open_oscilloscope(handle), 0u);
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
    korvex_hw_object_close(handle);
  }
}

// An item whose instrument fails while it is brought up for the open.
class FailingOpenItem : public ApiItem {
 public:
  FailingOpenItem(const ItemSpec& spec, std::exception_ptr failure) : ApiItem(spec), failure_(std::move(failure)) {}
  std::shared_ptr<AbstractHardwareOscilloscope> openOscilloscope(bool) override { std::rethrow_exception(failure_); }

 private:
  std::exception_ptr failure_;
};

TEST_F(ApiTest, AFailureWhileOpeningReportsItsKind) {
  const struct {
    std::exception_ptr failure;
    int32_t status;
  } cases[] = {
      {std::make_exception_ptr(EInitializationErrorInvalidPCBVersion("pcb")), -10003},
      {std::make_exception_ptr(EInvalidEeprom("eeprom")), KORVEX_HW_STATUS_INVALID_EEPROM},
      {std::make_exception_ptr(EInvalidQV56CombinedDevice("pair")), KORVEX_HW_STATUS_INVALID_QV56_COMBINED_DEVICE},
      {std::make_exception_ptr(ENoFirmware("none")), KORVEX_HW_STATUS_UNSUCCESSFUL},
      {std::make_exception_ptr(std::runtime_error("other")), KORVEX_HW_STATUS_UNSUCCESSFUL},
  };
  uint32_t serial = 70;
  for (const auto& c : cases) {
    ItemSpec spec;
    spec.serialNumber = ++serial;
    getLibraryContext()->getDeviceList()->add(std::make_shared<FailingOpenItem>(spec, c.failure));
    const korvex_hw_handle item = itemHandle(serial);
    EXPECT_EQ(korvex_hw_devicelistitem_open_oscilloscope(item), 0u);
    EXPECT_EQ(status(), c.status) << serial;
    korvex_hw_object_close(item);
  }
}

TEST_F(ApiTest, RemovingDevicesSparesOpenAndFixedOnes) {
  addItem(1);
  addItem(2, [&](ItemSpec& s) { s.removable = false; });
  addItem(3);
  addItem(4);
  const korvex_hw_handle item = itemHandle(1);
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  ASSERT_NE(scope, 0u);

  korvex_hw_devicelist_remove_device(99, false);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_DEVICE_SERIALNUMBER);
  korvex_hw_devicelist_remove_device(2, true);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  korvex_hw_devicelist_remove_device(1, false);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  korvex_hw_devicelist_remove_device(4, false);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 3u);

  korvex_hw_devicelist_get_item_by_index(99);
  korvex_hw_devicelist_remove_unused_devices();
  // Pruning keeps the status the thread had.
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_DEVICE_INDEX);
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 2u);
  EXPECT_EQ(korvex_hw_devicelist_get_item_by_serial_number(3), 0u);

  korvex_hw_devicelist_remove_device(1, true);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 1u);
  // The erased item lives on for the handles that still reach it.
  EXPECT_EQ(korvex_hw_devicelistitem_get_serial_number(item), 1u);
  korvex_hw_object_close(scope);
  korvex_hw_object_close(item);
}

TEST_F(ApiTest, HotPlugSwitchReadsBack) {
  EXPECT_FALSE(korvex_hw_devicelist_get_usb_hotplug_detect_enabled());
  EXPECT_TRUE(korvex_hw_devicelist_set_usb_hotplug_detect_enabled(true));
  EXPECT_TRUE(korvex_hw_devicelist_get_usb_hotplug_detect_enabled());
  EXPECT_FALSE(korvex_hw_devicelist_set_usb_hotplug_detect_enabled(false));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
}

TEST_F(ApiTest, RescanPutsTheHotPlugSwitchBack) {
  korvex_hw_devicelist_update();
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_FALSE(korvex_hw_devicelist_get_usb_hotplug_detect_enabled());
  korvex_hw_devicelist_set_usb_hotplug_detect_enabled(true);
  korvex_hw_devicelist_update();
  EXPECT_TRUE(korvex_hw_devicelist_get_usb_hotplug_detect_enabled());
}

TEST_F(ApiTest, RemovedObjectsLoseTheirHandles) {
  auto listed = addItem(11);
  const korvex_hw_handle item = itemHandle(11);
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  ASSERT_NE(scope, 0u);
  listed->oscilloscope->setRemoved();
  EXPECT_TRUE(eventually([&] { return korvex_hw_object_is_removed(scope); }));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  // The device is gone, so its item can open again.
  EXPECT_TRUE(eventually([&] { return korvex_hw_devicelistitem_can_open(item, 1); }));
  korvex_hw_object_close(item);
}

}  // namespace
}  // namespace korvex::hw::testing
