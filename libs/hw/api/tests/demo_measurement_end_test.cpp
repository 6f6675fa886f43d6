// SPDX-License-Identifier: GPL-3.0-or-later
// A demo measurement is paced in real time; ending it must not wait for the
// rest of its record.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "api/tests/api_fixture.h"
#include "libkorvex-hw.h"

namespace korvex::hw::testing {
namespace {

using namespace std::chrono_literals;

std::atomic<int> gDataReady{0};
void countDataReady(void*, uint32_t event, uint32_t) {
  if (event == KORVEX_HW_EVENT_DATA_READY) ++gDataReady;
}

class DemoMeasurementEnd : public ApiTest {
 protected:
  // A demo QV6 at 1 S/s: its record would take a minute, so that ending it within seconds, on a
  // machine however loaded, shows that nothing waited for the rest of the record.
  korvex_hw_handle startSlowScope(uint32_t measureMode) {
    item = itemHandle(korvex_hw_devicelist_create_demo_device(24));
    const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
    EXPECT_NE(scope, 0u);
    korvex_hw_oscilloscope_set_measure_mode(scope, measureMode);
    EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_set_sample_rate(scope, 1), 1);
    EXPECT_EQ(korvex_hw_oscilloscope_set_record_length(scope, 60), 60u);
    korvex_hw_oscilloscope_trigger_set_timeout(scope, 0);
    gDataReady = 0;
    korvex_hw_object_set_event_callback(scope, countDataReady, nullptr);
    EXPECT_TRUE(korvex_hw_oscilloscope_start(scope));
    // Lets the measuring thread reach the record's pacing.
    std::this_thread::sleep_for(50ms);
    return scope;
  }

  static std::chrono::steady_clock::duration timed(const std::function<void()>& end) {
    const auto begin = std::chrono::steady_clock::now();
    end();
    return std::chrono::steady_clock::now() - begin;
  }

  korvex_hw_handle item = 0;
};

TEST_F(DemoMeasurementEnd, StopReturnsAtOnceAndDropsTheUnfinishedRecord) {
  for (const uint32_t mode : {KORVEX_HW_MEASURE_MODE_BLOCK, KORVEX_HW_MEASURE_MODE_STREAM}) {
    const korvex_hw_handle scope = startSlowScope(mode);
    EXPECT_LT(timed([&] { EXPECT_TRUE(korvex_hw_oscilloscope_stop(scope)); }), 10s) << mode;
    EXPECT_FALSE(korvex_hw_oscilloscope_is_running(scope));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(gDataReady.load(), 0) << mode;
    EXPECT_FALSE(korvex_hw_oscilloscope_is_data_ready(scope)) << mode;
    // The instrument is free for the next measurement.
    EXPECT_TRUE(korvex_hw_oscilloscope_start(scope)) << mode;
    korvex_hw_object_close(scope);
    korvex_hw_object_close(item);
  }
}

TEST_F(DemoMeasurementEnd, ClosingTheRunningScopeReturnsAtOnce) {
  const korvex_hw_handle scope = startSlowScope(KORVEX_HW_MEASURE_MODE_BLOCK);
  EXPECT_LT(timed([&] { korvex_hw_object_close(scope); }), 10s);
  korvex_hw_object_close(item);
}

TEST_F(DemoMeasurementEnd, ShutDownWithARunningScopeReturnsAtOnce) {
  startSlowScope(KORVEX_HW_MEASURE_MODE_BLOCK);
  EXPECT_LT(timed([] { korvex_hw_fini(); }), 10s);
  EXPECT_FALSE(korvex_hw_is_initialized());
}

}  // namespace
}  // namespace korvex::hw::testing
