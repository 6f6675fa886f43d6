// Exports of data streams.
#include "handle.h"
#include "libkorvex-usb.h"

using namespace korvex::usb;

namespace {

// The checks every stream call after start makes, in their order.
void requireStreamCall(korvex_usb_handle handle, bool pointersGiven, bool needsActive) {
  requireInit();
  require(pointersGiven && handle != nullptr, kInvalidParameters);
  requireCanStream(handle);
  if (needsActive) require(deviceOf(handle).dataStreamActive, kStreamNotActive);
  requireNotRemoved(handle);
}

}  // namespace

extern "C" KORVEX_EXPORT int32_t korvex_usb_data_stream_start(korvex_usb_handle handle, uint8_t endpoint,
                                                              uint64_t buffer_size, uint64_t buffer_count) {
  return guarded([&] {
    requireInit();
    require(buffer_size != 0 && buffer_count != 0 && handle != nullptr, kInvalidParameters);
    require((endpoint & 0x80) != 0, kInvalidEndpointDirection);
    requireCanStream(handle);
    require(!deviceOf(handle).dataStreamActive, kStreamActive);
    requireNotRemoved(handle);
    return deviceOf(handle).dataStreamStart(endpoint, buffer_size, buffer_count);
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_data_stream_stop(korvex_usb_handle handle) {
  return guarded([&] {
    requireStreamCall(handle, true, true);
    return deviceOf(handle).dataStreamStop();
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_data_stream_buffer_lock(korvex_usb_handle handle, void** data,
                                                                    uint64_t* length) {
  return guarded([&] {
    requireStreamCall(handle, data != nullptr && length != nullptr, true);
    return deviceOf(handle).dataStreamBufferLock(*data, *length);
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_data_stream_buffer_unlock(korvex_usb_handle handle) {
  return guarded([&] {
    requireStreamCall(handle, true, true);
    return deviceOf(handle).dataStreamBufferUnlock();
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_data_stream_memory_size_max(korvex_usb_handle handle, uint64_t* size) {
  return guarded([&] {
    requireStreamCall(handle, size != nullptr, false);
    *size = deviceOf(handle).dataStreamMemoryLimit;
    return kSuccess;
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_data_stream_rate_max(korvex_usb_handle handle,
                                                                 uint64_t* bytes_per_second) {
  return guarded([&] {
    requireStreamCall(handle, bytes_per_second != nullptr, false);
    *bytes_per_second = deviceOf(handle).dataStreamRateLimit;
    return kSuccess;
  });
}
