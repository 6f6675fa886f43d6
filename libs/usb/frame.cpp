// SPDX-License-Identifier: GPL-3.0-or-later
// Library start and stop, version and status texts.
#include <atomic>
#include <mutex>

#include "backend.h"
#include "device_list.h"
#include "libkorvex-usb.h"
#include "status.h"

namespace korvex::usb {

namespace {

std::atomic<int64_t> g_useCount{0};
// The first init and the last fini are serialised so that neither runs on a
// half-built or half-torn-down library.
std::mutex g_lifecycle;
std::mutex g_listMutex;
// Unloading the library while it is initialised destroys the list with it.
std::shared_ptr<DeviceList> g_deviceList;

void publish(std::shared_ptr<DeviceList> list) {
  std::shared_ptr<DeviceList> old;
  {
    std::lock_guard lock(g_listMutex);
    old = std::exchange(g_deviceList, std::move(list));
  }
  // Destroyed outside the lock: releasing entries marks open devices removed.
}

HotPlugSink sinkFor(const std::shared_ptr<DeviceList>& list) {
  std::weak_ptr<DeviceList> weak = list;
  return {[weak](const PresentDevice& device) {
            if (auto list = weak.lock()) list->addPresent(device);
          },
          [weak](const std::string& path) {
            if (auto list = weak.lock()) list->removeInterface(path);
          }};
}

const char* const kStatusTexts[] = {
    "Not all data has been transferred",  // -14
    "Operation timed out",
    "Device removed error",
    "Invalid endpoint direction error",
    "Endpoint not supported error",
    "Stream buffer not active error",
    "Stream buffer active error",
    "Event pipe active error",
    "Event pipe not active error",
    "Invalid parameters error",
    "No memory error",
    "Library not initialized error",
    "Not supported error",
    "Unknown error",
    "Success",  // 0
    "Data stream buffer empty",
};

}  // namespace

bool initialised() { return g_useCount.load() != 0; }

std::shared_ptr<DeviceList> publishedDeviceList() {
  std::lock_guard lock(g_listMutex);
  return g_deviceList;
}

}  // namespace korvex::usb

using namespace korvex::usb;

extern "C" KORVEX_EXPORT bool korvex_usb_init(void) {
  std::lock_guard lock(g_lifecycle);
  if (g_useCount.fetch_add(1) != 0) return true;
  bool ready = false;
  try {
    auto list = std::make_shared<DeviceList>();
    publish(list);
    ready = activeBackend().startHotPlug(sinkFor(list));
  } catch (...) {
    ready = false;
  }
  if (!ready) {
    // A failed start takes no use: the caller sees an uninitialised library.
    publish(nullptr);
    g_useCount = 0;
  }
  return ready;
}

extern "C" KORVEX_EXPORT void korvex_usb_fini(void) {
  std::lock_guard lock(g_lifecycle);
  int64_t count = g_useCount.load();
  do {
    if (count == 0) return;
  } while (!g_useCount.compare_exchange_weak(count, count - 1));
  if (count != 1) return;
  try {
    activeBackend().stopHotPlug();
  } catch (...) {
  }
  publish(nullptr);
}

extern "C" KORVEX_EXPORT const korvex_usb_version* korvex_usb_get_version(void) {
  static const korvex_usb_version version{0, 8, 5, 3, ""};
  return &version;
}

extern "C" KORVEX_EXPORT const char* korvex_usb_get_status_str(int32_t status) {
  if (status == kAccessDenied) return "Access denied error";
  if (status < -14 || status > 1) return "";
  return kStatusTexts[status + 14];
}
