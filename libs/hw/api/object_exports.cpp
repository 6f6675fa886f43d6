// SPDX-License-Identifier: GPL-3.0-or-later
// Exports that take a handle of any kind.
#include "api/export_frame.h"
#include "api/network_device_list_item.h"
#include "devicemodel/device.h"
#include "devicemodel/generator.h"
#include "devicemodel/handle_list.h"
#include "devicemodel/oscilloscope.h"

using namespace korvex::hw;

extern "C" KORVEX_EXPORT uint64_t korvex_hw_object_get_interfaces(korvex_hw_handle handle) {
  return guarded(uint64_t{0}, [&] {
    const auto context = requireContext();
    const auto object = lookupHandle(*context, handle);
    uint64_t interfaces = 0;
    if (std::dynamic_pointer_cast<AbstractDevice>(object)) interfaces |= KORVEX_HW_INTERFACE_DEVICE;
    if (std::dynamic_pointer_cast<Oscilloscope>(object)) interfaces |= KORVEX_HW_INTERFACE_OSCILLOSCOPE;
    if (std::dynamic_pointer_cast<Generator>(object)) interfaces |= KORVEX_HW_INTERFACE_GENERATOR;
    if (serverOf(object)) interfaces |= KORVEX_HW_INTERFACE_SERVER;
    return interfaces;
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_object_is_removed(korvex_hw_handle handle) {
  return guarded(false, [&] {
    const auto found = requireContext()->getHandleList()->find(handle);
    if (!found) fail(KORVEX_HW_STATUS_INVALID_HANDLE);
    return *found == nullptr;
  });
}

extern "C" KORVEX_EXPORT void korvex_hw_object_close(korvex_hw_handle handle) {
  guardedVoid([&] {
    if (!requireContext()->getHandleList()->close(handle)) fail(KORVEX_HW_STATUS_INVALID_HANDLE);
  });
}

extern "C" KORVEX_EXPORT void korvex_hw_object_set_event_callback(korvex_hw_handle handle,
                                                                  korvex_hw_event_callback callback, void* data) {
  guardedVoid([&] {
    const auto call = resolve<EventObject>(handle);
    EventObject::Callback stored;
    if (callback != nullptr) {
      stored = [callback, data](Event event, uint32_t value) { callback(data, static_cast<uint32_t>(event), value); };
    }
    call.object->setEventCallback(std::move(stored));
  });
}
