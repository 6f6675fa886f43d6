// SPDX-License-Identifier: GPL-3.0-or-later
// A started library with instruments put straight into its device list, so
// the exports can be driven without USB hardware.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "api/library_context.h"
#include "devicemodel/device_list.h"
#include "devicemodel/device_list_item.h"
#include "hardware/tests/fake_generator_hardware.h"
#include "hardware/tests/fake_oscilloscope.h"
#include "libkorvex-hw.h"

namespace korvex::hw::testing {

struct ItemSpec {
  uint32_t serialNumber = 0;
  bool oscilloscope = true;
  bool generator = false;
  bool removable = true;
  uint32_t productId = 0;
  std::string name;
  std::string nameShort;
  std::string suffix;
  uint32_t calibrationDate = 0;
  OpenError openError = OpenError::None;
  uint32_t openErrorCode = 0;
};

class ApiItem : public AbstractDeviceListItem {
 public:
  explicit ApiItem(const ItemSpec& spec) : AbstractDeviceListItem(spec.removable) {
    serialNumber_ = spec.serialNumber;
    productId_ = spec.productId;
    name_ = spec.name;
    nameShort_ = spec.nameShort;
    nameSuffix_ = spec.suffix;
    calibrationDate_ = spec.calibrationDate;
    openError_ = spec.openError;
    openErrorCode_ = spec.openErrorCode;
    if (spec.oscilloscope) {
      deviceTypes_.insert(DeviceType::Oscilloscope);
      oscilloscope = std::make_shared<FakeOscilloscope>();
      oscilloscopeHardware_ = oscilloscope;
    }
    if (spec.generator) {
      deviceTypes_.insert(DeviceType::Generator);
      generatorHardware_ = std::make_shared<FakeGeneratorHardware>(fillTypicalGenerator);
    }
  }

  std::shared_ptr<FakeOscilloscope> oscilloscope;
};

// The status the last export call on this thread left.
inline int32_t status() { return korvex_hw_get_last_status(); }

// Polls until done() or two seconds passed; for work done on library threads.
inline bool eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 400; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

class ApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    korvex_hw_init();
    ASSERT_TRUE(korvex_hw_is_initialized());
  }
  void TearDown() override {
    while (korvex_hw_is_initialized()) korvex_hw_fini();
  }

  // An oscilloscope item; shape changes the rest of its description.
  std::shared_ptr<ApiItem> addItem(uint32_t serialNumber, const std::function<void(ItemSpec&)>& shape = {}) {
    ItemSpec spec;
    spec.serialNumber = serialNumber;
    if (shape) shape(spec);
    auto item = std::make_shared<ApiItem>(spec);
    getLibraryContext()->getDeviceList()->add(item);
    return item;
  }
  // The item's handle, with one use that the test closes.
  korvex_hw_handle itemHandle(uint32_t serialNumber) {
    return korvex_hw_devicelist_get_item_by_serial_number(serialNumber);
  }
};

}  // namespace korvex::hw::testing
