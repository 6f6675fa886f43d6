// SPDX-License-Identifier: GPL-3.0-or-later
// Exports of device access: open, close, descriptors, transfers, event pipe.
#include <cstring>

#include "handle.h"
#include "item_record.h"
#include "libkorvex-usb.h"

using namespace korvex::usb;

namespace {

// Bit 7 of a USB endpoint address gives the direction: 0x81 is an IN endpoint, 0x01 an OUT one.
constexpr uint8_t kDirectionIn = 0x80;

// Behind both the bulk and the interrupt read export. The connection is told only the endpoint, so
// the kind of transfer the client named is not passed on.
int32_t pipeRead(korvex_usb_handle handle, uint8_t endpoint, void* buffer, uint64_t length) {
  return guarded([&] {
    // This shared pointer keeps the device alive for the whole call, even if another thread closes
    // the handle meanwhile. A null result is judged only after requireInit, so a library that is
    // not initialised is reported first.
    const DevicePtr device = deviceOf(handle);
    requireInit();
    require(buffer != nullptr && length != 0 && device != nullptr, kInvalidParameters);
    require((endpoint & kDirectionIn) != 0, kInvalidEndpointDirection);
    requireNotRemoved(*device);
    return device->bulkRead(endpoint, buffer, length);
  });
}

// The mirror of pipeRead: the direction bit must be clear. A zero length is refused here, although
// pipeTransfer would answer it with success.
int32_t pipeWrite(korvex_usb_handle handle, uint8_t endpoint, const void* data, uint64_t length) {
  return guarded([&] {
    const DevicePtr device = deviceOf(handle);
    requireInit();
    require(data != nullptr && length != 0 && device != nullptr, kInvalidParameters);
    require((endpoint & kDirectionIn) == 0, kInvalidEndpointDirection);
    requireNotRemoved(*device);
    return device->bulkWrite(endpoint, data, length);
  });
}

}  // namespace

// The callback and user_data are kept as raw pointers, so the client must keep both valid for as
// long as the device can deliver events. The callback may run before *handle has been written.
extern "C" KORVEX_EXPORT int32_t korvex_usb_open(const korvex_usb_device_list_item* item,
                                                 korvex_usb_device_event_callback callback, void* user_data,
                                                 korvex_usb_handle* handle) {
  return guarded([&] {
    requireInit();
    require(callback != nullptr && handle != nullptr && item != nullptr, kInvalidParameters);
    // Holds the entry through the open. If it has meanwhile left the list and this is its last
    // reference, releasing it marks the new device as removed.
    DeviceListItemPtr entry = lockItemRecord(*item);
    require(entry != nullptr, kUnknownError);
    DevicePtr device;
    const int32_t status =
        entry->open(device, [callback, user_data](korvex_usb_device_event event) { callback(event, user_data); });
    // The handle takes over the reference here; on failure *handle is left as it was.
    if (status == kSuccess) *handle = makeHandle(std::move(device));
    return status;
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_close(korvex_usb_handle handle) {
  return guarded([&] {
    requireInit();
    // There is no requireNotRemoved before this, so a client can still close a device that has
    // been unplugged.
    require(closeHandle(handle), kInvalidParameters);
    return kSuccess;
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_get_kernel_driver_version(korvex_usb_handle handle, uint64_t* version) {
  return guarded([&] {
    const DevicePtr device = deviceOf(handle);
    requireInit();
    require(device != nullptr && version != nullptr, kInvalidParameters);
    requireNotRemoved(*device);
    // For a DeviceUsb this gives kNotSupported, as it keeps the base version.
    return device->getKernelDriverVersion(*version);
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_get_device_descriptor(korvex_usb_handle handle, void* buffer,
                                                                  uint32_t size) {
  return guarded([&] {
    const DevicePtr device = deviceOf(handle);
    requireInit();
    // The size is a minimum: a larger buffer is accepted and only its first part is written.
    require(buffer != nullptr && size >= sizeof(korvex_usb_device_descriptor) && device != nullptr, kInvalidParameters);
    requireNotRemoved(*device);
    korvex_usb_device_descriptor descriptor{};
    device->getDeviceDescriptor(descriptor);
    // Copied bytewise because the client's buffer need not be aligned for the struct.
    std::memcpy(buffer, &descriptor, sizeof descriptor);
    return kSuccess;
  });
}

// Answers also after the last fini: it reads only the open device's own tables.
extern "C" KORVEX_EXPORT int32_t korvex_usb_get_max_packet_size(korvex_usb_handle handle, uint8_t endpoint,
                                                                uint16_t* max_packet_size) {
  return guarded([&] {
    const DevicePtr device = deviceOf(handle);
    require(max_packet_size != nullptr && device != nullptr, kInvalidParameters);
    requireNotRemoved(*device);
    return device->getMaxPacketSize(endpoint, *max_packet_size);
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_control_transfer(korvex_usb_handle handle, uint8_t direction, uint8_t type,
                                                             uint8_t recipient, uint8_t request, uint16_t value,
                                                             uint16_t index, void* data, uint32_t length) {
  return guarded([&] {
    const DevicePtr device = deviceOf(handle);
    requireInit();
    // Null data is allowed only when there is nothing to transfer, that is with length 0.
    require(device != nullptr && (data != nullptr || length == 0), kInvalidParameters);
    // These bounds keep the three values in separate bits when controlTransfer packs them into one
    // byte: 1, 2 and 3 give 0xC3.
    require(direction <= 1 && type <= 2 && recipient <= 3, kInvalidParameters);
    requireNotRemoved(*device);
    return device->controlTransfer(direction, type, recipient, request, value, index, data, length);
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_interrupt_read(korvex_usb_handle handle, uint8_t endpoint, void* buffer,
                                                           uint64_t length) {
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

extern "C" KORVEX_EXPORT int32_t korvex_usb_bulk_write(korvex_usb_handle handle, uint8_t endpoint, const void* data,
                                                       uint64_t length) {
  return pipeWrite(handle, endpoint, data, length);
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_event_pipe_enable(korvex_usb_handle handle, uint8_t endpoint) {
  return guarded([&] {
    const DevicePtr device = deviceOf(handle);
    requireInit();
    require(device != nullptr, kInvalidParameters);
    require((endpoint & kDirectionIn) != 0, kInvalidEndpointDirection);
    require(device->eventPipeSupported, kNotSupported);
    // This also refuses when the reader thread has ended by itself: the client then has to disable
    // the pipe before enabling it again.
    require(!device->eventPipeActive, kEventPipeActive);
    requireNotRemoved(*device);
    return device->eventPipeEnable(endpoint);
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_event_pipe_disable(korvex_usb_handle handle) {
  return guarded([&] {
    const DevicePtr device = deviceOf(handle);
    requireInit();
    require(device != nullptr, kInvalidParameters);
    require(device->eventPipeSupported, kNotSupported);
    require(device->eventPipeActive, kEventPipeNotActive);
    // Once the device is removed this refuses, and ~DeviceUsb joins the reader when the last
    // reference goes.
    requireNotRemoved(*device);
    return device->eventPipeDisable();
  });
}
