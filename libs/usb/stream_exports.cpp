// SPDX-License-Identifier: GPL-3.0-or-later
// Exports of data streams.
#include "handle.h"
#include "libkorvex-usb.h"

using namespace korvex::usb;

namespace {

// The checks every stream call after start makes, in their order.
void requireStreamCall(const DevicePtr& device, bool pointersGiven, bool needsActive) {
  // Checked first, so a call without initialisation reports -3 even when its pointers are null
  // too.
  requireInit();
  // Must come before the lines below, which dereference device.
  require(pointersGiven && device != nullptr, kInvalidParameters);
  requireCanStream(*device);
  // Comes before the removal check: an unplugged device reports -12 only while its stream is still
  // marked active, otherwise -9.
  if (needsActive) require(device->dataStreamActive, kStreamNotActive);
  requireNotRemoved(*device);
}

}  // namespace

// Makes its own checks instead of using requireStreamCall, because it needs the stream to be
// inactive and tests sizes and endpoint direction before the device's capability.
extern "C" KORVEX_EXPORT int32_t korvex_usb_data_stream_start(korvex_usb_handle handle, uint8_t endpoint,
                                                              uint64_t buffer_size, uint64_t buffer_count) {
  return guarded([&] {
    const DevicePtr device = deviceOf(handle);
    requireInit();
    require(buffer_size != 0 && buffer_count != 0 && device != nullptr, kInvalidParameters);
    // Bit 7 of a USB endpoint address marks IN: 0x86 passes, 0x02 gives -11.
    require((endpoint & 0x80) != 0, kInvalidEndpointDirection);
    requireCanStream(*device);
    // A stream that ended by itself, after an overrun for example, stays active until stopped, so
    // starting again gives -8.
    require(!device->dataStreamActive, kStreamActive);
    requireNotRemoved(*device);
    return device->dataStreamStart(endpoint, buffer_size, buffer_count);
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_data_stream_stop(korvex_usb_handle handle) {
  return guarded([&] {
    const DevicePtr device = deviceOf(handle);
    requireStreamCall(device, true, true);
    return device->dataStreamStop();
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_data_stream_buffer_lock(korvex_usb_handle handle, void** data,
                                                                    uint64_t* length) {
  return guarded([&] {
    const DevicePtr device = deviceOf(handle);
    requireStreamCall(device, data != nullptr && length != nullptr, true);
    // The references are formed only after both pointers passed the null check. With no full
    // buffer the result is 1, a positive status and not a failure.
    return device->dataStreamBufferLock(*data, *length);
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_data_stream_buffer_unlock(korvex_usb_handle handle) {
  return guarded([&] {
    const DevicePtr device = deviceOf(handle);
    requireStreamCall(device, true, true);
    return device->dataStreamBufferUnlock();
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_data_stream_memory_size_max(korvex_usb_handle handle, uint64_t* size) {
  return guarded([&] {
    const DevicePtr device = deviceOf(handle);
    // Passes false, so the limit can be asked before any stream starts. A failed check throws,
    // leaving *size unwritten.
    requireStreamCall(device, size != nullptr, false);
    *size = device->dataStreamMemoryLimit;
    return kSuccess;
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_data_stream_rate_max(korvex_usb_handle handle, uint64_t* bytes_per_second) {
  return guarded([&] {
    const DevicePtr device = deviceOf(handle);
    requireStreamCall(device, bytes_per_second != nullptr, false);
    *bytes_per_second = device->dataStreamRateLimit;
    return kSuccess;
  });
}
