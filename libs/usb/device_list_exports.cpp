// SPDX-License-Identifier: GPL-3.0-or-later
// Exports of the device list.
#include <new>

#include "device_list.h"
#include "handle_registry.h"
#include "item_record.h"
#include "libkorvex-usb.h"
#include "status.h"

using namespace korvex::usb;

namespace {

// The arrays that get_device_list handed out and free_device_list has not freed yet.
korvex::HandleRegistry<korvex_usb_device_list_item*> g_lists;

// The returned shared pointer keeps the list alive for the call even if the library is shut down
// meanwhile. That can also happen right after requireInit, hence the second check.
std::shared_ptr<DeviceList> requireList() {
  requireInit();
  auto list = publishedDeviceList();
  require(list != nullptr, kNotInitialized);
  return list;
}

}  // namespace

extern "C" KORVEX_EXPORT int32_t korvex_usb_update_device_list(void) {
  return guarded([] {
    requireList()->rescan();
    return kSuccess;
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_get_device_list(korvex_usb_device_list_item*** list, uint64_t* count) {
  return guarded([&] {
    auto deviceList = requireList();
    require(list != nullptr, kInvalidParameters);
    const auto entries = deviceList->entries();
    // One slot more for the closing null, by which the freeing export finds the end: 3 entries
    // take 4 slots. An empty list still gives an array that has to be freed.
    auto array = std::make_unique<korvex_usb_device_list_item*[]>(entries.size() + 1);
    size_t made = 0;
    try {
      for (; made < entries.size(); ++made) {
        array[made] = new korvex_usb_device_list_item;
        fillItemRecord(*array[made], entries[made]);
      }
      array[entries.size()] = nullptr;
      g_lists.add(array.get());
    } catch (...) {
      for (size_t i = 0; i < made; ++i) delete array[i];
      throw;
    }
    *list = array.release();
    if (count != nullptr) *count = entries.size();
    return kSuccess;
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_free_device_list(korvex_usb_device_list_item** list) {
  return guarded([&] {
    requireInit();
    // Taken out of the registry before the first delete, so a second free of the same list, or a
    // pointer never handed out, is refused without being read.
    require(list != nullptr && g_lists.remove(list), kInvalidParameters);
    for (korvex_usb_device_list_item** item = list; *item != nullptr; ++item) delete *item;
    delete[] list;
    return kSuccess;
  });
}

// The callback may run on the delivery thread before *id has been written. user_data is kept as a
// raw pointer and has to stay valid while deliveries are possible.
extern "C" KORVEX_EXPORT int32_t korvex_usb_register_device_list_event_callback(
    korvex_usb_device_list_callback callback, void* user_data, uint32_t* id) {
  return guarded([&] {
    auto deviceList = requireList();
    require(callback != nullptr && id != nullptr, kInvalidParameters);
    *id = deviceList->registerCallback(
        [callback, user_data](korvex_usb_device_list_event kind, const DeviceListItemPtr& item) {
          // Local to one delivery, so the client must not keep the pointer past its callback.
          korvex_usb_device_list_item record{};
          if (!item) {
            callback(kind, nullptr, user_data);
            return;
          }
          fillItemRecord(record, item);
          callback(kind, &record, user_data);
        });
    return kSuccess;
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_deregister_device_list_event_callback(uint32_t id) {
  return guarded([&] {
    // An id that is not registered is ignored and also gives kSuccess.
    requireList()->deregisterCallback(id);
    return kSuccess;
  });
}
