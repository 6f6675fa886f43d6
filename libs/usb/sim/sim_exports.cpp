// SPDX-License-Identifier: GPL-3.0-or-later
// The test-only hooks of usb_sim.h.
#include <algorithm>
#include <cstring>

#include "dfu_loader.h"
#include "handle.h"
#include "sim_backend.h"

using namespace korvex::usb;
using namespace korvex::usb::sim;

namespace {

// Runs body on the named device under the simulator's mutex; fallback when absent.
template <typename Result, typename Body>
Result withDevice(const char* path, Result fallback, Body body) {
  // A null path gets the same answer as a device that is not plugged in, and the mutex is not
  // touched for it.
  if (path == nullptr) return fallback;
  // The lock covers both the lookup and the body, because the members of SimDevice may only be
  // used under it. std::mutex is not recursive, so a body that calls another hook going through
  // withDevice would deadlock.
  std::lock_guard lock(simMutex());
  const auto device = SimBackend::instance().find(path);
  return device ? body(*device) : fallback;
}

template <typename Body>
void withDevice(const char* path, Body body) {
  // The dummy 0 makes Result an int and selects the three-argument overload. A hook built on this
  // one has no way to report an absent device; its request is simply dropped.
  withDevice(path, 0, [&](SimDevice& device) {
    body(device);
    return 0;
  });
}

// The item is moved into the device's script. That is fine because the body runs at most once;
// when the device is absent the item is discarded with this call.
void scriptEndpoint(const char* path, uint8_t endpoint, EndpointScript item) {
  withDevice(path, [&](SimDevice& device) { device.script(endpoint, std::move(item)); });
}

}  // namespace

// The DFU busy limit belongs to no device, so clearing the backend would not restore it. It has to
// be put back here, or a limit set by one test would carry over into the next.
extern "C" KORVEX_EXPORT void korvex_usb_sim_reset(void) {
  selectBackend(&SimBackend::instance());
  SimBackend::instance().reset();
  setDfuBusyLimit(defaultDfuBusyLimit());
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_fail_hot_plug_start(bool fail) { SimBackend::instance().failStart(fail); }

extern "C" KORVEX_EXPORT int32_t korvex_usb_sim_plug(const korvex_usb_sim_device* device) {
  // A null endpoint array is accepted only together with a count of zero. The result is -1 both
  // for bad arguments and when the backend refuses the device.
  if (device == nullptr || (device->endpoint_count > 0 && device->endpoints == nullptr)) return -1;
  return SimBackend::instance().plug(*device) ? 0 : -1;
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_sim_unplug(const char* path) {
  // The && binds tighter than the conditional, so a null path gives -1 without reaching the
  // backend.
  return path != nullptr && SimBackend::instance().unplug(path) ? 0 : -1;
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_flush(void) { SimBackend::instance().flush(); }

extern "C" KORVEX_EXPORT void korvex_usb_sim_hold_notices(bool hold) { SimBackend::instance().holdNotices(hold); }

extern "C" KORVEX_EXPORT void korvex_usb_sim_after_next_scan(void (*action)(void*), void* user) {
  // A null action becomes an empty std::function, which can be tested for, instead of a lambda
  // that would call a null pointer. The user pointer is captured as it is, so what it points to
  // must outlive the action.
  SimBackend::instance().afterNextScan(action == nullptr ? std::function<void()>{} : [action, user] { action(user); });
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_flush_device_events(korvex_usb_handle handle) {
  if (const DevicePtr device = deviceOf(handle)) device->drainEvents();
}

extern "C" KORVEX_EXPORT uint64_t korvex_usb_sim_control_count(const char* path) {
  // Result is named explicitly because a plain 0 would deduce int and narrow the count.
  return withDevice<uint64_t>(path, 0, [](SimDevice& device) { return device.controls.size(); });
}

// Both outputs are optional. At most size bytes are copied: a 10-byte record read with size 4
// gives its first 4 bytes, and with size 64 it gives 10 and leaves the other 54 untouched. False
// means a null path, an absent device or an index past the last record, and nothing is written
// then.
extern "C" KORVEX_EXPORT bool korvex_usb_sim_control_get(const char* path, uint64_t index,
                                                         korvex_usb_sim_control* setup, uint8_t* data, uint32_t size) {
  return withDevice(path, false, [&](SimDevice& device) {
    if (index >= device.controls.size()) return false;
    const ControlRecord& record = device.controls[index];
    if (setup != nullptr) *setup = record.setup;
    // An empty vector may return a null data(), which memcpy must not be given even for zero
    // bytes.
    if (data != nullptr && !record.data.empty())
      std::memcpy(data, record.data.data(), std::min<size_t>(size, record.data.size()));
    return true;
  });
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_control_fail(const char* path, uint64_t skip, bool short_transfer) {
  // There is one failure slot per device, so a second call replaces the first instead of queueing
  // behind it.
  withDevice(path, [&](SimDevice& device) { device.controlFailure = std::make_pair(skip, short_transfer); });
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_control_reply(const char* path, const uint8_t* data, uint32_t length) {
  // Null with a length of zero passes and queues an empty reply, which is still an entry in the
  // queue.
  if (data == nullptr && length > 0) return;
  withDevice(path, [&](SimDevice& device) { device.replies.emplace_back(data, data + length); });
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_endpoint_data(const char* path, uint8_t endpoint, const uint8_t* data,
                                                           uint32_t length) {
  if (data == nullptr && length > 0) return;
  // The bytes are copied into the item here, before the lock is taken, so the caller may reuse its
  // buffer as soon as the hook returns.
  scriptEndpoint(path, endpoint, {EndpointScript::Data, std::vector<uint8_t>(data, data + length), 0});
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_endpoint_pattern(const char* path, uint8_t endpoint, uint64_t length) {
  // Only the length is stored, not the bytes, so a pattern of many gigabytes costs no memory here.
  // A length of zero adds nothing to the script.
  if (length > 0) scriptEndpoint(path, endpoint, {EndpointScript::Pattern, {}, length});
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_endpoint_short(const char* path, uint8_t endpoint, uint32_t length) {
  scriptEndpoint(path, endpoint, {EndpointScript::Short, {}, length});
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_endpoint_stall(const char* path, uint8_t endpoint) {
  scriptEndpoint(path, endpoint, {EndpointScript::Stall, {}, 0});
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_endpoint_timeout(const char* path, uint8_t endpoint) {
  scriptEndpoint(path, endpoint, {EndpointScript::Timeout, {}, 0});
}

extern "C" KORVEX_EXPORT uint64_t korvex_usb_sim_transfer_count(const char* path, uint8_t endpoint) {
  return withDevice<uint64_t>(path, 0, [&](SimDevice& device) {
    const auto found = device.pipes.find(endpoint);
    // An endpoint without an entry and one that has moved nothing both count as 0.
    return found == device.pipes.end() ? 0 : found->second.transfers;
  });
}

// Returns how many bytes are held, not how many were copied, so a call with null data tells the
// caller what buffer it needs. With 10 bytes held and size 4, the 4 oldest are copied and 10 is
// returned. The count stops growing at WrittenRecord::kLimit, however much was sent.
extern "C" KORVEX_EXPORT uint64_t korvex_usb_sim_written(const char* path, uint8_t endpoint, uint8_t* data,
                                                         uint64_t size) {
  return withDevice<uint64_t>(path, 0, [&](SimDevice& device) {
    const auto found = device.pipes.find(endpoint);
    // Both returns spell out uint64_t because a lambda with a deduced return type needs the same
    // type from each.
    if (found == device.pipes.end()) return uint64_t{0};
    const WrittenRecord& written = found->second.written;
    if (data != nullptr) written.copyTo(data, static_cast<size_t>(std::min<uint64_t>(size, written.size())));
    return uint64_t{written.size()};
  });
}

// Bytes that were never stored read as 0, and only the returned count tells them from stored
// zeros. If 3 of 8 addresses are known, 8 bytes are filled and 3 is returned.
extern "C" KORVEX_EXPORT uint64_t korvex_usb_sim_memory(const char* path, uint32_t address, uint8_t* data,
                                                        uint64_t size) {
  return withDevice<uint64_t>(path, 0, [&](SimDevice& device) {
    uint64_t known = 0;
    for (uint64_t i = 0; i < size; ++i) {
      // The sum is 32 bits wide, so a range wraps at the top: from 0xFFFFFFFE, the third byte is
      // looked up at address 0.
      const auto found = device.memory.find(address + static_cast<uint32_t>(i));
      if (data != nullptr) data[i] = found == device.memory.end() ? 0 : found->second;
      known += found != device.memory.end();
    }
    return known;
  });
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_dfu_fail_block(const char* path, uint32_t block, uint8_t status) {
  withDevice(path, [&](SimDevice& device) {
    device.dfuFailBlock = block;
    device.dfuFailStatus = status;
  });
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_dfu_poll_timeout(const char* path, uint32_t milliseconds) {
  withDevice(path, [&](SimDevice& device) { device.dfuPollTimeout = milliseconds; });
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_dfu_stay_busy(const char* path, bool busy) {
  withDevice(path, [&](SimDevice& device) { device.dfuStaysBusy = busy; });
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_dfu_busy_limit(uint32_t milliseconds) {
  // This limit is shared by all devices and takes no simulator lock. It stays in force until it is
  // set again or korvex_usb_sim_reset restores the default.
  setDfuBusyLimit(std::chrono::milliseconds(milliseconds));
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_imx7_fail_jump(const char* path, bool fail) {
  withDevice(path, [&](SimDevice& device) { device.failJump = fail; });
}

extern "C" KORVEX_EXPORT bool korvex_usb_sim_jumped(const char* path, uint32_t* address) {
  return withDevice(path, false, [&](SimDevice& device) {
    // Without a jump the caller's address is left as it was, so it must not be read when the
    // result is false.
    if (!device.jumped) return false;
    if (address != nullptr) *address = *device.jumped;
    return true;
  });
}
