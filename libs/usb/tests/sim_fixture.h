// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated bus under an initialised library, with recorders for the
// events the library delivers on its own threads.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "libkorvex-usb.h"
#include "usb_sim.h"

constexpr uint16_t kInstrumentVendor = 0x0E36;
constexpr const char* kPath = "1-2";
// Longer than any delivery takes on a loaded machine: only a hang reaches it.
constexpr auto kHangBound = std::chrono::seconds(60);

// Waits until the condition holds; false when it does not within the hang bound.
inline bool waitUntil(const std::function<bool()>& condition) {
  const auto giveUp = std::chrono::steady_clock::now() + kHangBound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Collects values posted from another thread and waits for them.
template <typename T>
class Recorder {
 public:
  void add(T value) {
    std::lock_guard lock(mutex_);
    values_.push_back(value);
    changed_.notify_all();
  }

  // Waits until at least count values arrived; fewer only after a hang.
  std::vector<T> waitFor(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kHangBound, [&] { return values_.size() >= count; });
    return values_;
  }

  // What arrived so far: everything, once what posts the values was flushed.
  std::vector<T> values() {
    std::lock_guard lock(mutex_);
    return values_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<T> values_;
};

struct ListEvent {
  korvex_usb_device_list_event kind;
  uint64_t id;
  uint16_t product;
  bool operator==(const ListEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ListEvent& e) {
  return out << "{kind " << e.kind << ", id " << e.id << ", product 0x" << std::hex << e.product << std::dec << "}";
}

inline void recordListEvent(korvex_usb_device_list_event kind, const korvex_usb_device_list_item* item, void* user) {
  static_cast<Recorder<ListEvent>*>(user)->add({kind, item ? item->id : 0, item ? item->product_id : uint16_t{0}});
}

inline void recordDeviceEvent(korvex_usb_device_event event, void* user) {
  static_cast<Recorder<uint32_t>*>(user)->add(event);
}

inline const korvex_usb_sim_endpoint kDefaultEndpoints[] = {
    {0x81, true, 64, 0},       // event pipe
    {0x82, false, 512, 4096},  // bulk in with a small transfer size
    {0x02, false, 512, 0},     // bulk out
    {0x86, false, 512, 0},     // stream
};

inline korvex_usb_sim_device simDevice(const char* path, uint16_t product = 0x0001, uint16_t bcdUsb = 0x0200,
                                       uint32_t protocol = KORVEX_USB_SIM_PLAIN) {
  korvex_usb_sim_device device{};
  device.path = path;
  device.vendor_id = kInstrumentVendor;
  device.product_id = product;
  device.bcd_usb = bcdUsb;
  device.bcd_device = 0x0123;
  device.max_packet_size0 = 64;
  device.protocol = protocol;
  device.endpoints = kDefaultEndpoints;
  device.endpoint_count = 4;
  return device;
}

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    korvex_usb_sim_reset();
    ASSERT_TRUE(korvex_usb_init());
  }

  void TearDown() override {
    for (korvex_usb_handle handle : handles_) korvex_usb_close(handle);
    korvex_usb_fini();
    korvex_usb_sim_reset();
  }

  // Plugs a device while nobody listens and lists it with a rescan.
  void plug(const korvex_usb_sim_device& device) {
    ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
    ASSERT_EQ(korvex_usb_update_device_list(), 0);
  }

  // Opens the listed entry of the given product, recording its events.
  korvex_usb_handle open(uint16_t product = 0x0001) { return openRecording(product, events); }

  korvex_usb_handle openRecording(uint16_t product, Recorder<uint32_t>& recorder) {
    korvex_usb_device_list_item** list = nullptr;
    EXPECT_EQ(korvex_usb_get_device_list(&list, nullptr), 0);
    korvex_usb_handle handle = nullptr;
    for (korvex_usb_device_list_item** item = list; list && *item; ++item)
      if ((*item)->product_id == product) {
        EXPECT_EQ(korvex_usb_open(*item, recordDeviceEvent, &recorder, &handle), 0);
      }
    korvex_usb_free_device_list(list);
    if (handle) handles_.push_back(handle);
    return handle;
  }

  // Closes a handle the fixture opened.
  void close(korvex_usb_handle handle) {
    std::erase(handles_, handle);
    EXPECT_EQ(korvex_usb_close(handle), 0);
  }

  korvex_usb_handle plugAndOpen(const korvex_usb_sim_device& device) {
    plug(device);
    return open(device.product_id);
  }

  std::vector<korvex_usb_sim_control> controls(const char* path = kPath) {
    std::vector<korvex_usb_sim_control> result(korvex_usb_sim_control_count(path));
    for (size_t i = 0; i < result.size(); ++i) korvex_usb_sim_control_get(path, i, &result[i], nullptr, 0);
    return result;
  }

  std::vector<uint8_t> controlData(uint64_t index, const char* path = kPath) {
    korvex_usb_sim_control setup{};
    korvex_usb_sim_control_get(path, index, &setup, nullptr, 0);
    std::vector<uint8_t> data(setup.length);
    korvex_usb_sim_control_get(path, index, &setup, data.data(), setup.length);
    return data;
  }

  // The device events of the handle: all of them posted so far.
  std::vector<uint32_t> deliveredEvents(korvex_usb_handle handle) { return deliveredEvents(handle, events); }

  static std::vector<uint32_t> deliveredEvents(korvex_usb_handle handle, Recorder<uint32_t>& recorder) {
    korvex_usb_sim_flush_device_events(handle);
    return recorder.values();
  }

  // The device-list events heard: all of the plugs, unplugs and rescans so far.
  static std::vector<ListEvent> deliveredListEvents(Recorder<ListEvent>& recorder) {
    korvex_usb_sim_flush();
    return recorder.values();
  }

  Recorder<uint32_t> events;
  // Recorders of further devices; they outlive every handle the fixture closes.
  std::list<Recorder<uint32_t>> moreEvents;
  std::vector<korvex_usb_handle> handles_;
};

inline bool operator==(const korvex_usb_sim_control& a, const korvex_usb_sim_control& b) {
  return a.request_type == b.request_type && a.request == b.request && a.value == b.value && a.index == b.index &&
         a.length == b.length;
}

inline std::ostream& operator<<(std::ostream& out, const korvex_usb_sim_control& c) {
  return out << "{0x" << std::hex << int(c.request_type) << ", 0x" << int(c.request) << ", 0x" << c.value << ", 0x"
             << c.index << std::dec << ", " << c.length << "}";
}
