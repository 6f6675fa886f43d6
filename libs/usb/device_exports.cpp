// Exports of device access: open, close, descriptors, transfers, event pipe.
#include <cstring>

#include "handle.h"
#include "item_record.h"
#include "libkorvex-usb.h"

using namespace korvex::usb;

namespace {

constexpr uint8_t kDirectionIn = 0x80;

int32_t pipeRead(korvex_usb_handle handle, uint8_t endpoint, void* buffer, uint64_t length) {
  return guarded([&] {
    requireInit();
    require(buffer != nullptr && length != 0 && handle != nullptr, kInvalidParameters);
    require((endpoint & kDirectionIn) != 0, kInvalidEndpointDirection);
    requireNotRemoved(handle);
    return deviceOf(handle).bulkRead(endpoint, buffer, length);
  });
}

int32_t pipeWrite(korvex_usb_handle handle, uint8_t endpoint, const void* data, uint64_t length) {
  return guarded([&] {
    requireInit();
    require(data != nullptr && length != 0 && handle != nullptr, kInvalidParameters);
    require((endpoint & kDirectionIn) == 0, kInvalidEndpointDirection);
    requireNotRemoved(handle);
    return deviceOf(handle).bulkWrite(endpoint, data, length);
  });
}

}  // namespace

extern "C" KORVEX_EXPORT int32_t korvex_usb_open(const korvex_usb_device_list_item* item,
                                                 korvex_usb_device_event_callback callback, void* user_data,
                                                 korvex_usb_handle* handle) {
  return guarded([&] {
    requireInit();
    require(callback != nullptr && handle != nullptr && item != nullptr, kInvalidParameters);
    DeviceListItemPtr entry = lockItemRecord(*item);
    require(entry != nullptr, kUnknownError);
    auto record = std::make_unique<korvex_usb_handle_s>();
    const int32_t status = entry->open(record->device, [callback, user_data](korvex_usb_device_event event) {
      callback(event, user_data);
    });
    if (status == kSuccess) *handle = record.release();
    return status;
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_close(korvex_usb_handle handle) {
  return guarded([&] {
    requireInit();
    require(handle != nullptr, kInvalidParameters);
    delete handle;
    return kSuccess;
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_get_kernel_driver_version(korvex_usb_handle handle, uint64_t* version) {
  return guarded([&] {
    requireInit();
    require(handle != nullptr && version != nullptr, kInvalidParameters);
    requireNotRemoved(handle);
    return deviceOf(handle).getKernelDriverVersion(*version);
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_get_device_descriptor(korvex_usb_handle handle, void* buffer,
                                                                  uint32_t size) {
  return guarded([&] {
    requireInit();
    require(buffer != nullptr && size >= sizeof(korvex_usb_device_descriptor) && handle != nullptr,
            kInvalidParameters);
    requireNotRemoved(handle);
    korvex_usb_device_descriptor descriptor{};
    deviceOf(handle).getDeviceDescriptor(descriptor);
    std::memcpy(buffer, &descriptor, sizeof descriptor);
    return kSuccess;
  });
}

// Answers also after the last fini: it reads only the open device's own tables.
extern "C" KORVEX_EXPORT int32_t korvex_usb_get_max_packet_size(korvex_usb_handle handle, uint8_t endpoint,
                                                                uint16_t* max_packet_size) {
  return guarded([&] {
    require(max_packet_size != nullptr && handle != nullptr, kInvalidParameters);
    requireNotRemoved(handle);
    return deviceOf(handle).getMaxPacketSize(endpoint, *max_packet_size);
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_control_transfer(korvex_usb_handle handle, uint8_t direction,
                                                             uint8_t type, uint8_t recipient, uint8_t request,
                                                             uint16_t value, uint16_t index, void* data,
                                                             uint32_t length) {
  return guarded([&] {
    requireInit();
    require(handle != nullptr && (data != nullptr || length == 0), kInvalidParameters);
    requireNotRemoved(handle);
    return deviceOf(handle).controlTransfer(direction, type, recipient, request, value, index, data, length);
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_interrupt_read(korvex_usb_handle handle, uint8_t endpoint,
                                                           void* buffer, uint64_t length) {
  return pipeRead(handle, endpoint, buffer, length);
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_bulk_read(korvex_usb_handle handle, uint8_t endpoint, void* buffer,
                                                      uint64_t length) {
  return pipeRead(handle, endpoint, buffer, length);
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_interrupt_write(korvex_usb_handle handle, uint8_t endpoint,
                                                            const void* data, uint64_t length) {
  return pipeWrite(handle, endpoint, data, length);
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_bulk_write(korvex_usb_handle handle, uint8_t endpoint,
                                                       const void* data, uint64_t length) {
  return pipeWrite(handle, endpoint, data, length);
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_event_pipe_enable(korvex_usb_handle handle, uint8_t endpoint) {
  return guarded([&] {
    requireInit();
    require(handle != nullptr, kInvalidParameters);
    require((endpoint & kDirectionIn) != 0, kInvalidEndpointDirection);
    require(deviceOf(handle).eventPipeSupported, kNotSupported);
    require(!deviceOf(handle).eventPipeActive, kEventPipeActive);
    requireNotRemoved(handle);
    return deviceOf(handle).eventPipeEnable(endpoint);
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_event_pipe_disable(korvex_usb_handle handle) {
  return guarded([&] {
    requireInit();
    require(handle != nullptr, kInvalidParameters);
    require(deviceOf(handle).eventPipeSupported, kNotSupported);
    require(deviceOf(handle).eventPipeActive, kEventPipeNotActive);
    requireNotRemoved(handle);
    return deviceOf(handle).eventPipeDisable();
  });
}
