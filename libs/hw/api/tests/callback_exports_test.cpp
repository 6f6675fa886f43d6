/*
 * Checks that callbacks registered through the C interface arrive with the right values, off the
 * caller's thread, and can be replaced or switched off. The tests hand a Calls object to the
 * library as user data, cause a change, then poll its count until the call has come in. Because
 * the calls come from another thread, entries are looked at only after the count shows that they
 * exist. A Calls object must live as long as it is registered.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "api/tests/api_fixture.h"
#include "libkorvex-hw.h"

namespace korvex::hw::testing {
namespace {

// Entry i of seen and entry i of threads belong to the same call, as record appends to both under
// the one lock. The lock is needed because the library thread writes while the test thread counts.
struct Calls {
  std::mutex lock;
  std::vector<std::pair<uint32_t, uint32_t>> seen;
  std::vector<std::thread::id> threads;

  void record(uint32_t first, uint32_t second) {
    std::lock_guard guard(lock);
    seen.emplace_back(first, second);
    threads.push_back(std::this_thread::get_id());
  }
  size_t count() {
    std::lock_guard guard(lock);
    return seen.size();
  }
};

// A plain function with the callback's signature; the user data pointer carries the Calls object
// that gets the entry.
void recordCall(void* data, uint32_t first, uint32_t second) { static_cast<Calls*>(data)->record(first, second); }

TEST_F(ApiTest, DeviceListCallbacksRunOnTheLibraryThread) {
  Calls added;
  Calls removed;
  Calls canOpen;
  korvex_hw_devicelist_set_callback_device_added(recordCall, &added);
  korvex_hw_devicelist_set_callback_device_removed(recordCall, &removed);
  korvex_hw_devicelist_set_callback_device_can_open_changed(recordCall, &canOpen);
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_SUCCESS);

  // With a generator beside the oscilloscope, the added and removed callbacks are expected to
  // report types 3, while the can-open callback names only the type whose availability changed.
  addItem(21, [](ItemSpec& s) { s.generator = true; });
  ASSERT_TRUE(eventually([&] { return added.count() == 1; }));
  EXPECT_EQ(added.seen[0], std::make_pair(3u, 21u));
  EXPECT_NE(added.threads[0], std::this_thread::get_id());

  const korvex_hw_handle item = itemHandle(21);
  const korvex_hw_handle generator = korvex_hw_devicelistitem_open_generator(item);
  ASSERT_TRUE(eventually([&] { return canOpen.count() == 1; }));
  EXPECT_EQ(canOpen.seen[0], std::make_pair(KORVEX_HW_DEVICETYPE_GENERATOR, 21u));
  korvex_hw_object_close(generator);
  // Opening the generator gave the first notification; closing it makes it available again and
  // gives the second.
  ASSERT_TRUE(eventually([&] { return canOpen.count() == 2; }));

  korvex_hw_devicelist_remove_device(21, false);
  ASSERT_TRUE(eventually([&] { return removed.count() == 1; }));
  EXPECT_EQ(removed.seen[0], std::make_pair(3u, 21u));

  // Switched off: later changes call nothing.
  korvex_hw_devicelist_set_callback_device_added(nullptr, nullptr);
  addItem(22);
  // Shutting down before counting keeps the check from racing with a notification for serial 22
  // that is still on its way.
  korvex_hw_fini();
  EXPECT_EQ(added.count(), 1u);
  korvex_hw_object_close(item);
}

// Replaces itself from inside, on the library thread.
Calls gReplacement;
void replaceSelf(void* data, uint32_t types, uint32_t serial) {
  recordCall(data, types, serial);
  // The library is still inside its call to this function here, so registering must not wait for
  // that call to end.
  korvex_hw_devicelist_set_callback_device_added(recordCall, &gReplacement);
}

TEST_F(ApiTest, DeviceListCallbackMayReplaceItself) {
  Calls first;
  korvex_hw_devicelist_set_callback_device_added(replaceSelf, &first);
  addItem(31);
  ASSERT_TRUE(eventually([&] { return first.count() == 1; }));
  addItem(32);
  // Serial 32 must reach the replacement, and the count of the first object must stay at one.
  ASSERT_TRUE(eventually([&] { return gReplacement.count() == 1; }));
  EXPECT_EQ(first.count(), 1u);
  EXPECT_EQ(gReplacement.seen[0].second, 32u);
}

TEST_F(ApiTest, DeviceEventsReachTheEventCallback) {
  auto listed = addItem(41);
  const korvex_hw_handle item = itemHandle(41);
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  ASSERT_NE(scope, 0u);

  Calls events;
  korvex_hw_object_set_event_callback(scope, recordCall, &events);
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_SUCCESS);
  // Raised on the fake instrument itself, so the event has to travel through the library to reach
  // the callback.
  listed->oscilloscope->raise(Event::BatteryChanged, 0);
  ASSERT_TRUE(eventually([&] { return events.count() == 1; }));
  EXPECT_EQ(events.seen[0].first, KORVEX_HW_EVENT_BATTERY_CHANGED);

  listed->oscilloscope->setRemoved();
  ASSERT_TRUE(eventually([&] { return events.count() == 2; }));
  EXPECT_EQ(events.seen[1], std::make_pair(KORVEX_HW_EVENT_REMOVED, 0u));

  // Neither the zero handle nor a device list item takes an event callback; it belongs to an
  // opened device.
  korvex_hw_object_set_event_callback(0, recordCall, &events);
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  korvex_hw_object_set_event_callback(item, recordCall, &events);
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  korvex_hw_object_close(item);
}

// Covers registration only: setting and clearing must both succeed, and no server is added to make
// the callback run.
TEST_F(ApiTest, ServerAddedCallbackIsKept) {
  int data = 0;
  korvex_hw_network_servers_set_callback_added([](void*, korvex_hw_handle) {}, &data);
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_SUCCESS);
  korvex_hw_network_servers_set_callback_added(nullptr, nullptr);
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_SUCCESS);
}

}  // namespace
}  // namespace korvex::hw::testing
