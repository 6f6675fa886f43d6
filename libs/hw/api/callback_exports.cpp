// SPDX-License-Identifier: GPL-3.0-or-later
// The application's device-list and server-added callbacks.
#include "api/export_frame.h"
#include "devicemodel/device_list_callbacks.h"

using namespace korvex::hw;

namespace {

// A null callback turns into an empty Callback, so the setter receives an empty function instead
// of a wrapper around a null pointer.
DeviceListCallbacks::Callback deviceListFunction(korvex_hw_devicelist_callback callback, void* data) {
  if (callback == nullptr) return {};
  // The data pointer is kept as given and handed back as the first argument, so it must stay
  // usable for as long as the callback is installed.
  return [callback, data](uint32_t types, uint32_t serialNumber) { callback(data, types, serialNumber); };
}

// The setter is a member function pointer, which lets the three device-list exports share one body
// and differ in the event they name.
template <typename Setter>
void setDeviceListCallback(Setter setter, korvex_hw_devicelist_callback callback, void* data) {
  guardedVoid([&] {
    // The parentheses around the ->* expression are needed, since a call binds tighter than ->*.
    const auto context = requireContext();
    (context->getDeviceListCallbacks()->*setter)(deviceListFunction(callback, data));
  });
}

}  // namespace

extern "C" KORVEX_EXPORT void korvex_hw_devicelist_set_callback_device_added(korvex_hw_devicelist_callback callback,
                                                                             void* data) {
  setDeviceListCallback(&DeviceListCallbacks::setDeviceAdded, callback, data);
}

extern "C" KORVEX_EXPORT void korvex_hw_devicelist_set_callback_device_removed(korvex_hw_devicelist_callback callback,
                                                                               void* data) {
  setDeviceListCallback(&DeviceListCallbacks::setDeviceRemoved, callback, data);
}

extern "C" KORVEX_EXPORT void korvex_hw_devicelist_set_callback_device_can_open_changed(
    korvex_hw_devicelist_callback callback, void* data) {
  setDeviceListCallback(&DeviceListCallbacks::setDeviceCanOpenChanged, callback, data);
}

extern "C" KORVEX_EXPORT void korvex_hw_network_servers_set_callback_added(korvex_hw_handle_callback callback,
                                                                           void* data) {
  guardedVoid([&] {
    NetworkServersCallbacks::Callback stored;
    // Assigned just for a non-null callback; otherwise the empty function is what gets passed to
    // setAdded.
    if (callback != nullptr) stored = [callback, data](uint32_t handle) { callback(data, handle); };
    requireContext()->getNetworkServersCallbacks()->setAdded(std::move(stored));
  });
}
