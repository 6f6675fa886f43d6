#include "handle.h"

#include <mutex>
#include <unordered_set>

namespace korvex::usb {

namespace {

std::mutex g_handlesMutex;
std::unordered_set<korvex_usb_handle> g_handles;

}  // namespace

korvex_usb_handle makeHandle(DevicePtr device) {
  auto handle = std::make_unique<korvex_usb_handle_s>(korvex_usb_handle_s{std::move(device)});
  std::lock_guard lock(g_handlesMutex);
  g_handles.insert(handle.get());
  return handle.release();
}

DevicePtr deviceOf(korvex_usb_handle handle) {
  std::lock_guard lock(g_handlesMutex);
  return g_handles.count(handle) != 0 ? handle->device : nullptr;
}

bool closeHandle(korvex_usb_handle handle) {
  {
    std::lock_guard lock(g_handlesMutex);
    if (g_handles.erase(handle) == 0) return false;
  }
  // Outside the lock: a callback still running may call in. A device has one
  // handle, so its client hears nothing more even while a transfer elsewhere
  // (a removal, say) still holds the device.
  handle->device->closeEvents();
  // Closing the last handle stops the device's threads.
  delete handle;
  return true;
}

}  // namespace korvex::usb
