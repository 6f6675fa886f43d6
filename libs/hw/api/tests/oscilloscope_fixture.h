// SPDX-License-Identifier: GPL-3.0-or-later
// An opened oscilloscope over the scripted driver, for the tests of the
// oscilloscope exports.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "api/tests/api_fixture.h"
#include "libkorvex-hw.h"

namespace korvex::hw::testing {

class ScopeTest : public ApiTest {
 protected:
  void TearDown() override {
    for (const korvex_hw_handle h : handles_) korvex_hw_object_close(h);
    ApiTest::TearDown();
  }

  // Opens an oscilloscope whose driver prepare() may script first; its
  // capability record is read when the oscilloscope opens.
  korvex_hw_handle openScope(const std::function<void(FakeOscilloscope&)>& prepare = {}) {
    const uint32_t serial = nextSerial_++;
    auto item = addItem(serial);
    fake = item->oscilloscope;
    if (prepare) prepare(*fake);
    const korvex_hw_handle itemHandle = korvex_hw_devicelist_get_item_by_serial_number(serial);
    const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(itemHandle);
    handles_.push_back(scope);
    handles_.push_back(itemHandle);
    return scope;
  }

  // A block measurement the driver completes at once; true once its record waits.
  bool measureBlock(korvex_hw_handle scope) {
    if (!korvex_hw_oscilloscope_start(scope)) return false;
    fake->completeMeasurement();
    return eventually([&] { return korvex_hw_oscilloscope_is_data_ready(scope); });
  }

  std::shared_ptr<FakeOscilloscope> fake;

 private:
  uint32_t nextSerial_ = 700;
  std::vector<korvex_hw_handle> handles_;
};

}  // namespace korvex::hw::testing
