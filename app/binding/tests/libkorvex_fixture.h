#pragma once
// Holds the library for a test and opens demo instruments that close with the test.

#include "binding/libkorvex_api.h"
#include "binding/libkorvex_routines.h"

#include <gtest/gtest.h>

#include <vector>

class LibKorvexTest : public ::testing::Test {
 protected:
  ~LibKorvexTest() override {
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

// A request answer that a test gives in place of the library's.
using TObjectIo = decltype(TLibKorvexApi::object_io);
