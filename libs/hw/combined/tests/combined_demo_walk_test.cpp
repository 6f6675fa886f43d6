// SPDX-License-Identifier: GPL-3.0-or-later
// A combination of demo instruments made and measured through the public
// interface: each member's signal arrives on its own channels.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "api/combined_device_builder.h"
#include "api/tests/api_fixture.h"
#include "combined/combined_oscilloscope.h"
#include "libkorvex-hw.h"

namespace korvex::hw::testing {
namespace {

// Used both to create the demo instruments and to recognise them as combinable, so the two places
// must agree.
constexpr uint32_t kDemoQV3 = 13;

// Demo instruments have no cable to pass a trigger on: every member
// triggers at once instead.
class DemoCombined : public AbstractHardwareOscilloscopeCombined {
 public:
  // The event loop is started and afterConstruction called only once a shared pointer owns the
  // complete object, which could not be done from within the constructor. The loop runs before
  // afterConstruction.
  static std::shared_ptr<AbstractHardwareOscilloscope> create(const CombinedMembers& members) {
    auto combined = std::make_shared<DemoCombined>(members);
    combined->eventLoop().start();
    combined->afterConstruction();
    return combined;
  }
  using AbstractHardwareOscilloscopeCombined::AbstractHardwareOscilloscopeCombined;
  // Stops the loop while the derived object is still whole, before the base class destructor
  // begins.
  ~DemoCombined() override { eventLoop().stop(); }

 protected:
  void prepareMasterSettings(const OscilloscopeSettings&, const OscilloscopeInfo&,
                             OscilloscopeSettings& settings) override {
    settings.triggerTimeout = 0;
  }
  // Slaves need the zero timeout as much as the master does: without a cable, no trigger from
  // another member would ever reach them.
  void prepareSlaveSettings(const OscilloscopeSettings&, const OscilloscopeInfo&,
                            OscilloscopeSettings& settings) override {
    settings.triggerTimeout = 0;
  }
};

// Demo QV3 instruments stand in for the cable family.
class CombinedDemoWalk : public ApiTest {
 protected:
  // Installing the demo support returns the one it replaces, which is kept so that TearDown can
  // put it back and later tests are unaffected.
  void SetUp() override {
    ApiTest::SetUp();
    CombinedDeviceSupport support;
    support.isCableCombinable = [](const AbstractHardwareOscilloscope& h) {
      return h.getDeviceInfo().productId == kDemoQV3;
    };
    support.cableFactory = &DemoCombined::create;
    previous_ = setCombinedDeviceSupport(std::move(support));
  }
  // The demo support stays installed until the base fixture has finished its own teardown.
  void TearDown() override {
    ApiTest::TearDown();
    setCombinedDeviceSupport(std::move(previous_));
  }

  // A demo QV3 whose channels carry DC levels, opened.
  korvex_hw_handle openDemo(std::vector<double> levels) {
    // Creating the demo device yields a serial number, by which its list item is then found. The
    // item handle is needed only for opening and is closed at once, while the returned
    // oscilloscope handle is the caller's to close.
    const korvex_hw_handle item =
        korvex_hw_devicelist_get_item_by_serial_number(korvex_hw_devicelist_create_demo_device(kDemoQV3));
    const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
    korvex_hw_object_close(item);
    // The levels go to the channels in order from 0. EXPECT is used because ASSERT cannot return
    // from a function that has a result.
    for (uint16_t ch = 0; ch < levels.size(); ++ch) {
      EXPECT_EQ(korvex_hw_oscilloscope_channel_demo_set_signal(scope, ch, KORVEX_HW_DEMO_SIGNAL_DC),
                KORVEX_HW_DEMO_SIGNAL_DC);
      korvex_hw_oscilloscope_channel_demo_set_offset(scope, ch, levels[ch]);
    }
    return scope;
  }

 private:
  CombinedDeviceSupport previous_;
};

TEST_F(CombinedDemoWalk, ACombinedBlockCarriesEachMembersSignalOnItsChannels) {
  // Four different levels, none of them zero, reveal swapped channels or members as well as
  // buffers left at their initial zeros. Members are joined in array order: the first gives
  // channels 0 and 1, the second 2 and 3. The closest two levels are 0.4 apart, far beyond the
  // tolerance of 0.05.
  const std::vector<double> levels{0.2, -0.4, 0.6, -0.8};
  const korvex_hw_handle members[] = {openDemo({levels[0], levels[1]}), openDemo({levels[2], levels[3]})};
  const korvex_hw_handle scope = korvex_hw_devicelist_create_and_open_combined_device(members, 2);
  ASSERT_NE(scope, 0u) << korvex_hw_get_last_status();
  EXPECT_FALSE(korvex_hw_object_is_removed(scope)) << "the members' removal does not reach the new combination";
  ASSERT_EQ(korvex_hw_oscilloscope_get_channel_count(scope), 4u);

  korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_BLOCK);
  korvex_hw_oscilloscope_set_sample_rate(scope, 1e6);
  constexpr uint64_t kLength = 1000;
  ASSERT_EQ(korvex_hw_oscilloscope_set_record_length(scope, kLength), kLength);
  // A range of 1 holds the largest level, -0.8, without clipping.
  for (uint16_t ch = 0; ch < 4; ++ch) {
    korvex_hw_oscilloscope_channel_set_enabled(scope, ch, true);
    korvex_hw_oscilloscope_channel_set_range(scope, ch, 1);
  }
  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope)) << korvex_hw_get_last_status();
  // The record lasts only 1 ms, 1000 samples at 1 MHz, but the loop allows at least 4 s, 2000
  // waits of 2 ms, before the assertion fails.
  for (int i = 0; i < 2000 && !korvex_hw_oscilloscope_is_data_ready(scope); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(korvex_hw_oscilloscope_is_data_ready(scope));

  std::vector<std::vector<float>> data(4, std::vector<float>(kLength));
  float* buffers[4] = {data[0].data(), data[1].data(), data[2].data(), data[3].data()};
  ASSERT_EQ(korvex_hw_oscilloscope_get_data(scope, buffers, 4, 0, kLength), kLength);
  // Checking the first and the last sample shows that the signal spans the record and not just its
  // start.
  for (size_t ch = 0; ch < 4; ++ch) {
    EXPECT_NEAR(data[ch][0], levels[ch], 0.05) << "channel " << ch;
    EXPECT_NEAR(data[ch][kLength - 1], levels[ch], 0.05) << "channel " << ch;
  }
  // The member handles remain separate from the combination's handle, so each is closed on its
  // own, after the combination.
  korvex_hw_object_close(scope);
  for (const korvex_hw_handle member : members) korvex_hw_object_close(member);
}

}  // namespace
}  // namespace korvex::hw::testing
