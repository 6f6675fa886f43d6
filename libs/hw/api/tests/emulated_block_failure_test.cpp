// SPDX-License-Identifier: GPL-3.0-or-later
// A stream-only instrument measures blocks through the library's emulation; a
// failure on its thread ends the run, and the next start measures.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "api/tests/api_fixture.h"
#include "hardware/tests/fake_stream_oscilloscope.h"
#include "libkorvex-hw.h"

namespace korvex::hw::testing {
namespace {

constexpr uint32_t kStreamerSerial = 4711;
constexpr uint32_t kOpenPassiveOscilloscope = 0x50;

class StreamOnlyItem : public AbstractDeviceListItem {
 public:
  explicit StreamOnlyItem(std::shared_ptr<FakeStreamOscilloscope> source) : AbstractDeviceListItem(true) {
    oscilloscopeHardware_ = std::move(source);
    updateInfo();
  }
};

std::atomic<int> gRadioLinkFailures{0};
void countRadioLinkFailures(void*, uint32_t event, uint32_t) {
  if (event == KORVEX_HW_EVENT_RADIO_LINK_FAILURE) ++gRadioLinkFailures;
}

// Opened through the exports, or passively through the service request that
// ignores hardware events.
korvex_hw_handle openScope(korvex_hw_handle item, bool passive) {
  if (!passive) return korvex_hw_devicelistitem_open_oscilloscope(item);
  uint32_t serial = kStreamerSerial;
  korvex_hw_handle scope = 0;
  uint32_t size = sizeof scope;
  EXPECT_TRUE(korvex_hw_object_io(0, kOpenPassiveOscilloscope, &serial, sizeof serial, &scope, &size));
  return scope;
}

using EmulatedBlockFailure = ApiTest;

TEST_F(EmulatedBlockFailure, EndsTheRunAndTheNextStartMeasures) {
  for (const bool passive : {false, true}) {
    SCOPED_TRACE(passive ? "passive" : "opened");
    auto source = std::make_shared<FakeStreamOscilloscope>();
    source->types[0] = DataRawType::Int32;  // no software trigger for it
    getLibraryContext()->getDeviceList()->add(std::make_shared<StreamOnlyItem>(source));
    const korvex_hw_handle item = itemHandle(kStreamerSerial);
    const korvex_hw_handle scope = openScope(item, passive);
    ASSERT_NE(scope, 0u);
    gRadioLinkFailures = 0;
    korvex_hw_object_set_event_callback(scope, countRadioLinkFailures, nullptr);
    korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_BLOCK);
    korvex_hw_oscilloscope_set_sample_rate(scope, 100);
    korvex_hw_oscilloscope_set_record_length(scope, 20);
    korvex_hw_oscilloscope_trigger_set_timeout(scope, -1);
    korvex_hw_oscilloscope_channel_trigger_set_enabled(scope, 0, true);
    ASSERT_TRUE(korvex_hw_oscilloscope_start(scope));
    ::testing::internal::CaptureStderr();
    source->deliverChunks(1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Unknown DataType!"), std::string::npos);
    if (passive) {
      EXPECT_TRUE(korvex_hw_oscilloscope_stop(scope));
    } else {
      EXPECT_TRUE(eventually([] { return gRadioLinkFailures.load() == 1; }));
    }
    EXPECT_FALSE(korvex_hw_oscilloscope_is_running(scope));

    source->types[0] = DataRawType::Int16;
    EXPECT_TRUE(korvex_hw_oscilloscope_start(scope));
    EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_SUCCESS);
    EXPECT_TRUE(korvex_hw_oscilloscope_stop(scope));
    korvex_hw_object_set_event_callback(scope, nullptr, nullptr);
    korvex_hw_object_close(scope);
    korvex_hw_devicelist_remove_device(kStreamerSerial, true);
    korvex_hw_object_close(item);
  }
}

}  // namespace
}  // namespace korvex::hw::testing
