// SPDX-License-Identifier: GPL-3.0-or-later
// Opened generators for the generator exports: a scripted one whose hardware
// the test steers (controllable flag, refusals, run state), and the generator
// of a demo instrument with a real model's setting rules.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "api/tests/api_fixture.h"
#include "drivers/demo/demo_devices.h"
#include "libkorvex-hw.h"

namespace korvex::hw::testing {

class FakeGeneratorItem : public AbstractDeviceListItem {
 public:
  FakeGeneratorItem(uint32_t serialNumber, std::shared_ptr<AbstractHardwareGenerator> hardware)
      : AbstractDeviceListItem(true) {
    serialNumber_ = serialNumber;
    name_ = "Fake generator";
    deviceTypes_.insert(DeviceType::Generator);
    generatorHardware_ = std::move(hardware);
  }
};

// The demo model with a generator whose rules round to hardware steps.
constexpr uint32_t kDemoGeneratorModel = 22;

class GeneratorApiTest : public ApiTest {
 protected:
  static int32_t status() { return korvex_hw_get_last_status(); }

  void TearDown() override {
    for (auto it = handles_.rbegin(); it != handles_.rend(); ++it) korvex_hw_object_close(*it);
    handles_.clear();
    ApiTest::TearDown();
  }

  // A typical scripted generator, reshaped by shape; fake is its hardware.
  korvex_hw_handle openFake(const std::function<void(GeneratorInfo&)>& shape = {}) {
    fake = std::make_shared<FakeGeneratorHardware>([&](GeneratorInfo& info) {
      fillTypicalGenerator(info);
      if (shape) shape(info);
    });
    const uint32_t serialNumber = nextSerialNumber_++;
    getLibraryContext()->getDeviceList()->add(std::make_shared<FakeGeneratorItem>(serialNumber, fake));
    return openListed(serialNumber);
  }

  korvex_hw_handle openDemo() {
    const DemoCreateResult created = createDemoDevice(kDemoGeneratorModel, demoIds_);
    EXPECT_EQ(created.status, DemoCreateStatus::Created);
    if (!created.item) return 0;
    getLibraryContext()->getDeviceList()->add(created.item);
    return openListed(created.item->getSerialNumber());
  }

  // Closes a handle of this fixture before the test ends.
  void close(korvex_hw_handle handle) {
    korvex_hw_object_close(handle);
    std::erase(handles_, handle);
  }

  std::shared_ptr<FakeGeneratorHardware> fake;

 private:
  korvex_hw_handle openListed(uint32_t serialNumber) {
    const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(serialNumber);
    const korvex_hw_handle generator = korvex_hw_devicelistitem_open_generator(item);
    EXPECT_NE(generator, 0u);
    handles_.push_back(item);
    handles_.push_back(generator);
    return generator;
  }

  uint32_t nextSerialNumber_ = 7000;
  std::shared_ptr<DemoIdRegistry> demoIds_ = std::make_shared<DemoIdRegistry>();
  std::vector<korvex_hw_handle> handles_;
};

}  // namespace korvex::hw::testing
