#include "handle.h"

#include "handle_registry.h"

namespace korvex::usb {

namespace {

HandleRegistry<korvex_usb_handle_s> g_handles;

}  // namespace

korvex_usb_handle makeHandle(DevicePtr device) {
  auto handle = std::make_unique<korvex_usb_handle_s>(korvex_usb_handle_s{std::move(device)});
  g_handles.add(handle.get());
  return handle.release();
}

DevicePtr deviceOf(korvex_usb_handle handle) {
  DevicePtr device;
  g_handles.read(handle, [&](const korvex_usb_handle_s& live) { device = live.device; });
  return device;
}

bool closeHandle(korvex_usb_handle handle) {
  if (!g_handles.remove(handle)) return false;
  // Outside the lock: a callback still running may call in. A device has one
  // handle, so its client hears nothing more even while a transfer elsewhere
  // (a removal, say) still holds the device.
  handle->device->closeEvents();
  // Closing the last handle stops the device's threads.
  delete handle;
  return true;
}

}  // namespace korvex::usb
