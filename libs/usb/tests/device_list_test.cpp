// SPDX-License-Identifier: GPL-3.0-or-later
// Device list: enumeration, hot-plug events and their callbacks.
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "sim_fixture.h"

namespace {

class DeviceList : public SimTest {
 protected:
  std::vector<korvex_usb_device_list_item> listed() {
    korvex_usb_device_list_item** list = nullptr;
    uint64_t count = 0;
    EXPECT_EQ(korvex_usb_get_device_list(&list, &count), 0);
    std::vector<korvex_usb_device_list_item> items;
    for (korvex_usb_device_list_item** item = list; *item; ++item) items.push_back(**item);
    EXPECT_EQ(items.size(), count);
    EXPECT_EQ(korvex_usb_free_device_list(list), 0);
    return items;
  }

  // Events are released on the delivery thread once handled; one more event
  // through the same thread shows that the earlier ones are gone.
  void passAnotherEvent(Recorder<ListEvent>& recorder, size_t seen) {
    static int plugged = 0;
    const std::string path = "9-" + std::to_string(++plugged);
    const korvex_usb_sim_device device = simDevice(path.c_str(), 0x0999);
    ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
    ASSERT_EQ(recorder.waitFor(seen + 1).size(), seen + 1);
  }

  uint32_t listen(Recorder<ListEvent>& recorder) {
    uint32_t id = 0;
    EXPECT_EQ(korvex_usb_register_device_list_event_callback(recordListEvent, &recorder, &id), 0);
    return id;
  }
};

TEST_F(DeviceList, EmptyListHoldsOnlyTheTerminator) {
  korvex_usb_device_list_item** list = nullptr;
  uint64_t count = 7;
  ASSERT_EQ(korvex_usb_get_device_list(&list, &count), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(list[0], nullptr);
  EXPECT_EQ(korvex_usb_free_device_list(list), 0);
}

TEST_F(DeviceList, AListFreedOnceOrNeverGivenIsRefusedLikeNull) {
  plug(simDevice(kPath));
  korvex_usb_device_list_item** list = nullptr;
  ASSERT_EQ(korvex_usb_get_device_list(&list, nullptr), 0);
  ASSERT_NE(list[0], nullptr);
  ASSERT_EQ(korvex_usb_free_device_list(list), 0);
  EXPECT_EQ(korvex_usb_free_device_list(list), -5);
  korvex_usb_device_list_item item{};
  korvex_usb_device_list_item* madeUp[] = {&item, nullptr};
  EXPECT_EQ(korvex_usb_free_device_list(madeUp), -5);
  EXPECT_EQ(listed().size(), 1u);
}

TEST_F(DeviceList, RescanListsOnlyTheInstrumentsOnceInOrderOfDiscovery) {
  Recorder<ListEvent> added;
  listen(added);
  korvex_usb_sim_device other = simDevice("1-9", 0x0002);
  other.vendor_id = 0x1234;
  ASSERT_EQ(korvex_usb_sim_plug(&other), 0);
  const korvex_usb_sim_device first = simDevice("1-2", 0x0010);
  const korvex_usb_sim_device second = simDevice("2-1.4", 0x0020);
  ASSERT_EQ(korvex_usb_sim_plug(&first), 0);
  ASSERT_EQ(korvex_usb_sim_plug(&second), 0);
  ASSERT_EQ(korvex_usb_update_device_list(), 0);
  ASSERT_EQ(korvex_usb_update_device_list(), 0);  // everything listed already: no event
  const auto items = listed();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].vendor_id, kInstrumentVendor);
  EXPECT_EQ(items[0].product_id, 0x0010);
  EXPECT_EQ(items[1].product_id, 0x0020);
  EXPECT_LT(items[0].id, items[1].id);
  EXPECT_EQ(deliveredListEvents(added), (std::vector<ListEvent>{{1, items[0].id, 0x0010}, {1, items[1].id, 0x0020}}));
}

TEST_F(DeviceList, HotPlugAddsAndRemovesWithEvents) {
  Recorder<ListEvent> events;
  listen(events);
  const korvex_usb_sim_device device = simDevice(kPath, 0x0042);
  ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
  auto seen = events.waitFor(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, KORVEX_USB_DEVICE_LIST_EVENT_ADDED);
  EXPECT_EQ(seen[0].product, 0x0042);
  // A rescan after the arrival notice lists it only once.
  ASSERT_EQ(korvex_usb_update_device_list(), 0);
  ASSERT_EQ(listed().size(), 1u);

  ASSERT_EQ(korvex_usb_sim_unplug(kPath), 0);
  seen = events.waitFor(2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], (ListEvent{KORVEX_USB_DEVICE_LIST_EVENT_REMOVED, seen[0].id, 0x0042}));
  EXPECT_TRUE(listed().empty());

  // Plugged again, it is a new entry with a higher id.
  ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
  seen = events.waitFor(3);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_GT(seen[2].id, seen[0].id);
}

TEST_F(DeviceList, AFlushReturnsOnceTheCallbacksHeardOfEveryPlugAndUnplug) {
  // A callback slower than the test: without the flush its events would still be queued.
  std::atomic<int> heard{0};
  uint32_t id = 0;
  const auto slowCallback = [](korvex_usb_device_list_event, const korvex_usb_device_list_item*, void* user) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ++*static_cast<std::atomic<int>*>(user);
  };
  ASSERT_EQ(korvex_usb_register_device_list_event_callback(slowCallback, &heard, &id), 0);
  const char* const paths[] = {"5-1", "5-2", "5-3"};
  for (const char* path : paths) {
    const korvex_usb_sim_device device = simDevice(path);
    ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
  }
  ASSERT_EQ(korvex_usb_sim_unplug(paths[0]), 0);
  korvex_usb_sim_flush();
  EXPECT_EQ(heard.load(), 4);
  korvex_usb_deregister_device_list_event_callback(id);
}

// A rescan that runs while the hot-plug thread still holds notices of the same bus path.
class DeviceListRescanRace : public DeviceList {
 protected:
  void SetUp() override {
    DeviceList::SetUp();
    listen(heard);
    plug(simDevice(kPath, kProduct));
    const auto before = listed();
    ASSERT_EQ(before.size(), 1u);
    stale = before[0].id;
  }

  void TearDown() override {
    korvex_usb_sim_hold_notices(false);
    DeviceList::TearDown();
  }

  static void replug() {
    const korvex_usb_sim_device device = simDevice(kPath, kProduct);
    ASSERT_EQ(korvex_usb_sim_unplug(kPath), 0);
    ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
  }

  static constexpr uint16_t kProduct = 0x0042;
  Recorder<ListEvent> heard;
  uint64_t stale = 0;
};

TEST_F(DeviceListRescanRace, AReplugStillQueuedListsTheInstrumentOnceAsItsNewEntry) {
  korvex_usb_sim_hold_notices(true);
  replug();
  ASSERT_EQ(korvex_usb_update_device_list(), 0);  // finds the path listed: adds nothing
  korvex_usb_sim_hold_notices(false);
  const auto events = deliveredListEvents(heard);
  const auto items = listed();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_GT(items[0].id, stale);
  EXPECT_EQ(events, (std::vector<ListEvent>{{KORVEX_USB_DEVICE_LIST_EVENT_ADDED, stale, kProduct},
                                            {KORVEX_USB_DEVICE_LIST_EVENT_REMOVED, stale, kProduct},
                                            {KORVEX_USB_DEVICE_LIST_EVENT_ADDED, items[0].id, kProduct}}));
  korvex_usb_handle handle = nullptr;
  ASSERT_EQ(korvex_usb_open(&items[0], recordDeviceEvent, &this->events, &handle), 0);
  EXPECT_EQ(korvex_usb_close(handle), 0);
}

// The rescan reads the bus, the instrument leaves and its notice is handled, and only then
// does the rescan compare what it read with the list.
TEST_F(DeviceListRescanRace, AnInstrumentThatLeavesWhileARescanReadsTheBusIsNotListedAgain) {
  korvex_usb_sim_after_next_scan(
      [](void*) {
        ASSERT_EQ(korvex_usb_sim_unplug(kPath), 0);
        korvex_usb_sim_flush();
      },
      nullptr);
  ASSERT_EQ(korvex_usb_update_device_list(), 0);
  EXPECT_TRUE(listed().empty());
  EXPECT_EQ(deliveredListEvents(heard),
            (std::vector<ListEvent>{{KORVEX_USB_DEVICE_LIST_EVENT_ADDED, stale, kProduct},
                                    {KORVEX_USB_DEVICE_LIST_EVENT_REMOVED, stale, kProduct}}));
  // Back again, its arrival lists it.
  const korvex_usb_sim_device device = simDevice(kPath, kProduct);
  ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
  korvex_usb_sim_flush();
  ASSERT_EQ(listed().size(), 1u);
}

// The same with a replug: the rescan read the old device, the new one arrives after it.
TEST_F(DeviceListRescanRace, AReplugWhileARescanReadsTheBusListsTheInstrumentOnce) {
  korvex_usb_sim_after_next_scan(
      [](void*) {
        replug();
        korvex_usb_sim_flush();
      },
      nullptr);
  ASSERT_EQ(korvex_usb_update_device_list(), 0);
  const auto items = listed();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_GT(items[0].id, stale);
  EXPECT_EQ(deliveredListEvents(heard).size(), 3u);
}

TEST_F(DeviceList, CallbackIdsCountUpAndDeregisteredCallbacksHearNothing) {
  Recorder<ListEvent> kept, dropped;
  const uint32_t first = listen(kept);
  const uint32_t second = listen(dropped);
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(korvex_usb_deregister_device_list_event_callback(second), 0);
  EXPECT_EQ(korvex_usb_deregister_device_list_event_callback(second), 0);
  Recorder<ListEvent> third;
  EXPECT_EQ(listen(third), second + 1);
  plug(simDevice(kPath));
  EXPECT_EQ(kept.waitFor(1).size(), 1u);
  EXPECT_EQ(third.waitFor(1).size(), 1u);
  EXPECT_TRUE(deliveredListEvents(dropped).empty());
}

TEST_F(DeviceList, CallbacksRunOnTheListThreadAndMayCallTheLibrary) {
  struct Seen {
    Recorder<std::string> names;
    Recorder<int32_t> results;
  } seen;
  uint32_t id = 0;
  ASSERT_EQ(korvex_usb_register_device_list_event_callback(
                [](korvex_usb_device_list_event, const korvex_usb_device_list_item*, void* user) {
                  auto* s = static_cast<Seen*>(user);
                  char name[16] = {};
                  pthread_getname_np(pthread_self(), name, sizeof name);
                  s->names.add(name);
                  uint32_t inner = 0;
                  // Registering from inside a callback must not deadlock.
                  s->results.add(korvex_usb_register_device_list_event_callback(recordListEvent, nullptr, &inner));
                  korvex_usb_deregister_device_list_event_callback(inner);
                },
                &seen, &id),
            0);
  plug(simDevice(kPath));
  EXPECT_EQ(seen.names.waitFor(1), std::vector<std::string>{"usb-devicelist"});
  EXPECT_EQ(seen.results.waitFor(1), std::vector<int32_t>{0});
}

TEST_F(DeviceList, OpeningACopiedRecordOfARemovedEntryFails) {
  Recorder<ListEvent> events;
  listen(events);
  plug(simDevice(kPath));
  korvex_usb_device_list_item** list = nullptr;
  ASSERT_EQ(korvex_usb_get_device_list(&list, nullptr), 0);
  ASSERT_NE(list[0], nullptr);
  ASSERT_EQ(korvex_usb_sim_unplug(kPath), 0);
  ASSERT_EQ(events.waitFor(2).size(), 2u);
  passAnotherEvent(events, 2);
  korvex_usb_handle handle = nullptr;
  EXPECT_EQ(korvex_usb_open(list[0], recordDeviceEvent, nullptr, &handle), -1);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(korvex_usb_free_device_list(list), 0);
}

// Callers keep records as plain copies after the list that handed them out is freed.
TEST_F(DeviceList, ACopiedRecordOpensItsEntryUntilTheEntryLeaves) {
  Recorder<ListEvent> events;
  listen(events);
  plug(simDevice(kPath));
  const korvex_usb_device_list_item copy = listed().at(0);
  korvex_usb_handle handle = nullptr;
  ASSERT_EQ(korvex_usb_open(&copy, recordDeviceEvent, nullptr, &handle), 0);
  EXPECT_EQ(korvex_usb_close(handle), 0);
  ASSERT_EQ(korvex_usb_sim_unplug(kPath), 0);
  ASSERT_EQ(events.waitFor(2).size(), 2u);
  passAnotherEvent(events, 2);  // the entry itself is gone now
  handle = nullptr;
  EXPECT_EQ(korvex_usb_open(&copy, recordDeviceEvent, nullptr, &handle), -1);
  EXPECT_EQ(handle, nullptr);
}

TEST_F(DeviceList, ListCopiesOutliveTheLibrary) {
  Recorder<ListEvent> events;
  listen(events);
  plug(simDevice(kPath));
  ASSERT_EQ(events.waitFor(1).size(), 1u);
  passAnotherEvent(events, 1);  // only the list holds the entry now
  korvex_usb_device_list_item** list = nullptr;
  ASSERT_EQ(korvex_usb_get_device_list(&list, nullptr), 0);
  korvex_usb_fini();
  ASSERT_TRUE(korvex_usb_init());
  korvex_usb_handle handle = nullptr;
  EXPECT_EQ(korvex_usb_open(list[0], recordDeviceEvent, nullptr, &handle), -1);
  EXPECT_EQ(korvex_usb_free_device_list(list), 0);
}

}  // namespace
