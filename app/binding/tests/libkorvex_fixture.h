#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Holds the library for a test and opens demo instruments that close with the test.

#include "binding/libkorvex_api.h"
#include "binding/libkorvex_routines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

class TLibKorvexDemos {
 public:
  ~TLibKorvexDemos() {
    for (const korvex_hw_handle handle : opened_) korvex_hw_object_close(handle);
    for (const uint32_t serial : demos_) korvex_hw_devicelist_remove_device(serial, true);
  }

  // A new demo instrument of the model; its serial number.
  uint32_t CreateDemo(uint32_t productId) {
    const uint32_t serial = korvex_hw_devicelist_create_demo_device(productId);
    EXPECT_NE(serial, 0u) << "demo model " << productId;
    demos_.push_back(serial);
    return serial;
  }

  // A new demo instrument of the model under the serial number of one that was removed, as if
  // plugged in again. The number is free only once the library has let go of the removed item,
  // which a job on its event-loop thread may still hold when the removal returns, later the more
  // loaded the machine is: the demos made meanwhile hold the numbers handed out instead, until
  // the test ends, so that the next one made gets the removed one as soon as it is free.
  uint32_t CreateDemoAgain(uint32_t productId, uint32_t serial) {
    uint32_t made = 0;
    while ((made = korvex_hw_devicelist_create_demo_device(productId)) != serial) {
      if (made == 0) {
        ADD_FAILURE() << "demo model " << productId;
        return 0;
      }
      demos_.push_back(made);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    demos_.push_back(made);
    return made;
  }

  // The oscilloscope of a new demo instrument of the model.
  korvex_hw_handle OpenDemoScope(uint32_t productId) {
    const uint32_t serial = CreateDemo(productId);
    const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(serial);
    const korvex_hw_handle device = korvex_hw_devicelistitem_open_oscilloscope(item);
    korvex_hw_object_close(item);
    EXPECT_NE(device, 0u);
    opened_.push_back(device);
    return device;
  }

  TLibKorvexHwUse use_;
  std::vector<korvex_hw_handle> opened_;
  std::vector<uint32_t> demos_;
};

class LibKorvexTest : public ::testing::Test, protected TLibKorvexDemos {};

// A request answer that a test gives in place of the library's.
using TObjectIo = decltype(TLibKorvexApi::object_io);

#include <cstring>
#include <functional>

// Answers requests in place of the library while it lives; requests it does not take (answer
// returns nullopt) go to the library.
struct TFakeRequest {
  uint32_t Code;
  std::function<bool(korvex_hw_handle, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize)>
      Answer;
};

class TFakeRequests {
 public:
  explicit TFakeRequests(std::vector<TFakeRequest> requests) : override_(LibKorvex().object_io, &Dispatch) {
    Current() = std::move(requests);
  }
  ~TFakeRequests() { Current().clear(); }

  // Refuses like the library: an unknown code leaves NOT_SUPPORTED as the last status.
  static bool Refuse() { return korvex_hw_object_io(0, 0xFFFFFFF0u, nullptr, 0, nullptr, nullptr); }
  // Copies the value into the output and reports its size.
  template <class T>
  static bool Deliver(const T& value, void* output, uint32_t* outputSize) {
    const uint32_t n = std::min<uint32_t>(sizeof(T), *outputSize);
    std::memcpy(output, &value, n);
    *outputSize = n;
    return true;
  }

 private:
  static std::vector<TFakeRequest>& Current() {
    static std::vector<TFakeRequest> requests;
    return requests;
  }
  static bool Dispatch(korvex_hw_handle handle, uint32_t code, const void* input, uint32_t inputSize, void* output,
                       uint32_t* outputSize) {
    for (const TFakeRequest& request : Current())
      if (request.Code == code) {
        // Every library call starts from success; so does a faked one, whatever status an earlier
        // call (of this test or another) left behind.
        korvex_hw_devicelist_get_count();
        return request.Answer(handle, input, inputSize, output, outputSize);
      }
    return korvex_hw_object_io(handle, code, input, inputSize, output, outputSize);
  }
  TLibKorvexApiOverride<TObjectIo> override_;
};
