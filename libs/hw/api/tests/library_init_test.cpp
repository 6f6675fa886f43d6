#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "api/tests/api_fixture.h"
#include "libkorvex-hw.h"
#include "libkorvex-usb.h"
#include "usb_sim.h"

namespace korvex::hw::testing {
namespace {

void finishAll() {
  while (korvex_hw_is_initialized()) korvex_hw_fini();
}

TEST(LibraryInit, UseCountDecidesWhenTheLibraryStops) {
  finishAll();
  EXPECT_FALSE(korvex_hw_is_initialized());
  korvex_hw_init();
  EXPECT_TRUE(korvex_hw_is_initialized());
  korvex_hw_init();
  korvex_hw_fini();
  EXPECT_TRUE(korvex_hw_is_initialized());
  korvex_hw_fini();
  EXPECT_FALSE(korvex_hw_is_initialized());
}

TEST(LibraryInit, ShutDownWithoutStartUpIsIgnored) {
  finishAll();
  korvex_hw_fini();
  korvex_hw_fini();
  // Had the count wrapped, the library would look started without a context.
  EXPECT_FALSE(korvex_hw_is_initialized());
  korvex_hw_init();
  EXPECT_TRUE(korvex_hw_is_initialized());
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 0u);
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_SUCCESS);
  korvex_hw_fini();
  EXPECT_FALSE(korvex_hw_is_initialized());
}

TEST(LibraryInit, StartUpAndDescriptionsLeaveTheStatusAlone) {
  finishAll();
  korvex_hw_devicelist_get_count();
  ASSERT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_LIBRARY_NOT_INITIALIZED);
  korvex_hw_init();
  korvex_hw_is_initialized();
  korvex_hw_get_config(nullptr, 0);
  korvex_hw_get_version();
  korvex_hw_fini();
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_LIBRARY_NOT_INITIALIZED);
}

TEST(LibraryInit, ExportsOfAStoppedLibraryReportNotInitialized) {
  finishAll();
  char text[8] = "x";
  uint32_t serials[2] = {};
  const std::vector<std::function<void()>> calls = {
      [] { korvex_hw_devicelist_get_count(); },
      [] { korvex_hw_devicelist_get_item_by_index(0); },
      [] { korvex_hw_devicelist_get_item_by_serial_number(1); },
      [] { korvex_hw_devicelist_get_item_by_product_id(1); },
      [] { korvex_hw_devicelist_update(); },
      [] { korvex_hw_devicelist_remove_device(1, true); },
      [] { korvex_hw_devicelist_remove_unused_devices(); },
      [] { korvex_hw_devicelist_get_usb_hotplug_detect_enabled(); },
      [] { korvex_hw_devicelist_set_usb_hotplug_detect_enabled(true); },
      [] { korvex_hw_devicelistitem_get_serial_number(1); },
      [&] { korvex_hw_devicelistitem_get_name(1, text, sizeof text); },
      [] { korvex_hw_devicelistitem_can_open(1, 1); },
      [] { korvex_hw_devicelistitem_open_oscilloscope(1); },
      [&] { korvex_hw_devicelistitem_get_contained_serial_numbers(1, serials, 2); },
      [] { korvex_hw_object_get_interfaces(1); },
      [] { korvex_hw_object_is_removed(1); },
      [] { korvex_hw_object_close(1); },
      [] { korvex_hw_object_set_event_callback(1, nullptr, nullptr); },
      [] { korvex_hw_devicelist_set_callback_device_added(nullptr, nullptr); },
      [] { korvex_hw_network_servers_set_callback_added(nullptr, nullptr); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    korvex_hw_init();
    korvex_hw_fini();
    calls[i]();
    EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_LIBRARY_NOT_INITIALIZED) << "call " << i;
  }
  EXPECT_STREQ(text, "x");
}

TEST(LibraryInit, ConfigRecordIsCopiedAsFarAsTheBufferReaches) {
  EXPECT_EQ(korvex_hw_get_config(nullptr, 0), 22u);
  EXPECT_EQ(korvex_hw_get_config(nullptr, 100), 22u);

  uint8_t full[22];
  ASSERT_EQ(korvex_hw_get_config(full, sizeof full), 22u);

  uint8_t shortBuffer[8];
  std::memset(shortBuffer, 0xEE, sizeof shortBuffer);
  EXPECT_EQ(korvex_hw_get_config(shortBuffer, 5), 22u);
  EXPECT_EQ(std::memcmp(shortBuffer, full, 5), 0);
  EXPECT_EQ(shortBuffer[5], 0xEE);

  uint8_t longBuffer[100];
  std::memset(longBuffer, 0xEE, sizeof longBuffer);
  EXPECT_EQ(korvex_hw_get_config(longBuffer, sizeof longBuffer), 22u);
  EXPECT_EQ(std::memcmp(longBuffer, full, 22), 0);
  EXPECT_EQ(longBuffer[22], 0xEE);
  EXPECT_EQ(longBuffer[99], 0xEE);
}

TEST(LibraryInit, VersionNeedsNoStartUp) {
  finishAll();
  const korvex_hw_version* version = korvex_hw_get_version();
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version, korvex_hw_get_version());
  EXPECT_EQ(version->major, 1);
  EXPECT_EQ(version->minor, 5);
  EXPECT_EQ(version->patch, 6);
  EXPECT_EQ(version->build, 3);
  EXPECT_STREQ(version->extra, "");
}

// The USB library's use is shared with the application: a start-up whose USB
// start failed took none, so its shut-down must not give one back.
TEST(LibraryInit, ShutDownGivesBackOnlyTheUsbUseItTook) {
  finishAll();
  korvex_usb_sim_reset();
  korvex_usb_sim_fail_hot_plug_start(true);
  korvex_hw_init();
  ASSERT_TRUE(korvex_hw_is_initialized());
  ASSERT_EQ(korvex_usb_update_device_list(), KORVEX_USB_STATUS_NOT_INITIALIZED);
  korvex_usb_sim_fail_hot_plug_start(false);
  ASSERT_TRUE(korvex_usb_init());  // another client of the USB library
  korvex_hw_fini();
  EXPECT_EQ(korvex_usb_update_device_list(), KORVEX_USB_STATUS_SUCCESS);
  korvex_usb_fini();
  EXPECT_EQ(korvex_usb_update_device_list(), KORVEX_USB_STATUS_NOT_INITIALIZED);
  korvex_usb_sim_reset();
}

int gAddedCalls = 0;
void countAdded(void*, uint32_t, uint32_t) { ++gAddedCalls; }

TEST_F(ApiTest, RestartBeginsWithFreshHandlesAndNoCallbacks) {
  addItem(7);
  const korvex_hw_handle first = korvex_hw_devicelist_get_item_by_index(0);
  EXPECT_EQ(first, 1u);
  korvex_hw_devicelist_set_callback_device_added(countAdded, nullptr);
  korvex_hw_fini();

  korvex_hw_init();
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 0u);
  gAddedCalls = 0;
  addItem(8);
  EXPECT_EQ(korvex_hw_devicelist_get_item_by_index(0), 1u);
  korvex_hw_fini();
  EXPECT_EQ(gAddedCalls, 0);
}

// A callback that runs exports keeps a copy of the context; when the last
// shut-down happens meanwhile, that copy is the last and is let go on the
// library's own event thread.
struct HeldInCallback {
  std::atomic<bool> entered{false};
  std::atomic<bool> release{false};
  std::atomic<bool> done{false};
};

void holdContextInCallback(void* data, uint32_t, uint32_t) {
  auto* held = static_cast<HeldInCallback*>(data);
  auto context = getLibraryContext();
  held->entered = true;
  while (!held->release) std::this_thread::yield();
  context.reset();
  held->done = true;
}

TEST_F(ApiTest, LastContextReleasedOnItsOwnEventThreadStillTearsDown) {
  HeldInCallback held;
  korvex_hw_devicelist_set_callback_device_added(holdContextInCallback, &held);
  addItem(9);
  ASSERT_TRUE(eventually([&] { return held.entered.load(); }));
  korvex_hw_fini();
  EXPECT_FALSE(korvex_hw_is_initialized());
  held.release = true;
  EXPECT_TRUE(eventually([&] { return held.done.load(); }));
  korvex_hw_init();
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 0u);
}

}  // namespace
}  // namespace korvex::hw::testing
