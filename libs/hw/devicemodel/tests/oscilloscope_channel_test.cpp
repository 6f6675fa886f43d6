/*
 * Checks the settings of a single oscilloscope channel against fake hardware: coupling, range,
 * trigger levels, earthlock, enabling and bandwidth. The tests prepare the fake hardware first
 * where they need special values, then call open() and work on the channels. Several settings
 * depend on each other or on the measure mode, so the order of calls within a test is part of what
 * it checks.
 */
#include <gtest/gtest.h>

#include "devicemodel/tests/oscilloscope_fixture.h"

namespace korvex::hw::testing {
namespace {

// Adds a device with round range values to the common fixture, for tests that work out trigger
// levels.
class ChannelTest : public OscilloscopeTest {
 protected:
  // Volt ranges of 5, 10 and 20 V, so levels are easy to follow.
  void useTenVoltRanges() {
    // Replaces the fixture's hardware, so it has to be called before open(). The fake info is
    // filled in first and the volt ranges are then overwritten; the other way round they would be
    // lost.
    hardware = std::make_shared<FakeOscilloscope>(2, [](OscilloscopeInfo& info) {
      fillFakeInfo(info);
      for (auto& c : info.channels) c.ranges[0] = c.ranges[1] = {5, 10, 20};
    });
  }
};

TEST_F(ChannelTest, CouplingKeepsTheRangeOnlyWithinItsUnit) {
  open();
  OscilloscopeChannel& c = channel(0);
  c.setRange(1.5, true);
  EXPECT_DOUBLE_EQ(c.getRange(), 2);
  c.setCoupling(kCouplingAcVolt);
  EXPECT_DOUBLE_EQ(c.getRange(), 2);
  c.setCoupling(kCouplingOhm);
  // Volts and ohms have no common range, so the earlier 2 is dropped. Going back to volts gives
  // 80, the largest volt range, and does not restore the 2.
  EXPECT_DOUBLE_EQ(c.getRange(), 10000);
  c.setCoupling(kCouplingDcAmpere);  // not offered
  EXPECT_EQ(c.getCoupling(), kCouplingOhm);
  c.setCoupling(kCouplingDcVolt);
  EXPECT_DOUBLE_EQ(c.getRange(), 80);
  EXPECT_TRUE(c.getRangesEx(kCouplingDcAmpere).empty());
  EXPECT_EQ(c.getRangesEx(kCouplingOhm), kFakeOhmRanges);
}

// A request takes the next range up: 0.3 gives 0.4. Above the largest it stays at 80, and zero or
// negative requests change nothing. A request in block mode also turns auto ranging off.
TEST_F(ChannelTest, RangeRequestsTakeTheFirstRangeThatHoldsThem) {
  Oscilloscope& s = open();
  OscilloscopeChannel& c = channel(0);
  EXPECT_TRUE(c.getAutoRanging());
  c.setRange(1000, true);
  EXPECT_DOUBLE_EQ(c.getRange(), 80);
  EXPECT_FALSE(c.getAutoRanging());
  c.setRange(0.3, false);
  EXPECT_DOUBLE_EQ(c.getRange(), 0.4);
  c.setRange(-1, true);
  c.setRange(0, true);
  EXPECT_DOUBLE_EQ(c.getRange(), 0.4);

  c.setAutoRanging(true);
  s.setMeasureMode(kMeasureModeStream);
  EXPECT_FALSE(c.getAutoRanging());  // the flag stays set underneath
  // In stream mode a range request does not clear the hidden flag, so auto ranging is back once
  // block mode returns.
  c.setRange(2, true);
  s.setMeasureMode(kMeasureModeBlock);
  EXPECT_TRUE(c.getAutoRanging());
  c.setAutoRanging(false);
  s.setMeasureMode(kMeasureModeStream);
  c.setAutoRanging(true);  // only block mode takes the flag
  s.setMeasureMode(kMeasureModeBlock);
  EXPECT_FALSE(c.getAutoRanging());
}

// A relative level of 0.75 on a range of 10 V spans -10 to 10, so it means 0.75 * 20 - 10 = 5 V.
// To hold 5 V, the stored fraction becomes (5 / 5 + 1) / 2 = 1.0 on 5 V and (5 / 20 + 1) / 2 =
// 0.625 on 20 V.
TEST_F(ChannelTest, AbsoluteTriggerLevelsStayPutAcrossRangeChanges) {
  useTenVoltRanges();
  open();
  OscilloscopeChannel& c = channel(0);
  c.setRange(10, true);
  c.setTriggerLevel(0, 0.75);
  c.setTriggerLevelMode(kTriggerLevelModeAbsolute);
  EXPECT_DOUBLE_EQ(c.getTriggerLevel(0), 5);
  c.setRange(5, true);
  EXPECT_DOUBLE_EQ(c.settings().triggerLevels[0], 1.0);
  c.setRange(20, true);
  EXPECT_DOUBLE_EQ(c.settings().triggerLevels[0], 0.625);
  EXPECT_DOUBLE_EQ(c.getTriggerLevel(0), 5);
  // A level that would leave the range is clamped.
  c.setTriggerLevelMode(kTriggerLevelModeRelative);
  // On the 20 V range this is 0.95 * 40 - 20 = 18 V, far outside the 5 V range that follows.
  c.setTriggerLevel(0, 0.95);
  c.setTriggerLevelMode(kTriggerLevelModeAbsolute);
  c.setRange(5, true);
  EXPECT_DOUBLE_EQ(c.settings().triggerLevels[0], 1.0);

  // Relative levels do not move.
  c.setTriggerLevelMode(kTriggerLevelModeRelative);
  c.setTriggerLevel(0, 0.75);
  c.setRange(20, true);
  EXPECT_DOUBLE_EQ(c.getTriggerLevel(0), 0.75);
}

// Both lists have two entries, so the coupling change keeps index 1 while the range goes from 2 to
// 200. A range value remembered with the index would be stale. Ohm ranges start at 0, so the level
// 0.5 means 100; taken from a range of 2 it would mean just 1.
TEST_F(ChannelTest, RangeValueFollowsACouplingChangeThatKeepsTheIndex) {
  hardware = std::make_shared<FakeOscilloscope>(1, [](OscilloscopeInfo& info) {
    fillFakeInfo(info);
    info.channels[0].ranges[0] = {1, 2};
    info.channels[0].ranges[4] = {100, 200};
  });
  open();
  OscilloscopeChannel& c = channel(0);
  c.setTriggerLevelMode(kTriggerLevelModeAbsolute);
  c.setCoupling(kCouplingOhm);  // index 1 before and after
  ASSERT_DOUBLE_EQ(c.getRange(), 200);
  c.setTriggerLevelMode(kTriggerLevelModeRelative);
  c.setTriggerLevel(0, 0.5);
  c.setTriggerLevelMode(kTriggerLevelModeAbsolute);
  ASSERT_DOUBLE_EQ(c.getTriggerLevel(0), 100);
  c.setRange(100, true);
  EXPECT_DOUBLE_EQ(c.getTriggerLevel(0), 100);  // rescaled from 200, not from 2
}

TEST_F(ChannelTest, EarthlockIsSwitchedOnlyWhileIdleAndWhereSupported) {
  Oscilloscope& s = open();
  OscilloscopeChannel& guarded = channel(0);
  // While measuring, both setters are ignored and nothing is sent to the hardware, as the call
  // counter shows.
  s.start();
  guarded.setEarthlockEnabled(true);
  guarded.setEarthlockThreshold(0.05);
  EXPECT_FALSE(guarded.getEarthlockEnabled());
  EXPECT_DOUBLE_EQ(guarded.getEarthlockThreshold(), 0.03);
  EXPECT_EQ(hardware->earthlockCalls, 0);
  s.stop();
  // Values are clamped to the limits: 5 becomes 0.1 and 0 becomes 0.01.
  guarded.setEarthlockThreshold(5);
  EXPECT_DOUBLE_EQ(guarded.getEarthlockThreshold(), 0.1);
  EXPECT_DOUBLE_EQ(guarded.verifyEarthlockThreshold(0), 0.01);
  // If the hardware refuses, the channel must go on reporting the old state and not the requested
  // one.
  hardware->acceptEarthlock = false;
  guarded.setEarthlockEnabled(true);
  EXPECT_FALSE(guarded.getEarthlockEnabled());
  hardware->acceptEarthlock = true;
  guarded.setEarthlockEnabled(true);
  EXPECT_TRUE(guarded.getEarthlockEnabled());
  const int calls = hardware->earthlockCalls;
  guarded.setEarthlockThreshold(0.1);  // unchanged: not sent again
  EXPECT_EQ(hardware->earthlockCalls, calls);

  // Without earthlock the maximum is 0, so every threshold is verified to 0 and enabling has no
  // effect.
  OscilloscopeChannel& plain = channel(1);
  plain.setEarthlockEnabled(true);
  EXPECT_FALSE(plain.getEarthlockEnabled());
  EXPECT_DOUBLE_EQ(plain.getEarthlockThresholdMax(), 0);
  EXPECT_DOUBLE_EQ(plain.verifyEarthlockThreshold(0.05), 0);
}

TEST_F(ChannelTest, ChannelThatCannotBeSelectedStaysOff) {
  // Set before open(), so the channel is already off when the device has been opened. Being
  // available is separate: the channel exists but cannot be enabled.
  hardware->verify->unselectable = {1};
  Oscilloscope& s = open();
  EXPECT_FALSE(channel(1).isEnabled());
  channel(1).setEnabled(true);
  EXPECT_FALSE(channel(1).isEnabled());
  EXPECT_FALSE(channel(1).canEnable());
  EXPECT_TRUE(channel(1).isAvailable());
  // Fewer channels leave more of the stream rate to the rest.
  s.setMeasureMode(kMeasureModeStream);
  s.setSampleRate(1e9);
  // The request of 1e9 is cut to the highest stream rate with one channel enabled.
  EXPECT_DOUBLE_EQ(s.getSampleRate(), 10e6);
  channel(0).setEnabled(false);
  EXPECT_FALSE(channel(0).isEnabled());
}

TEST_F(ChannelTest, FixedPropertiesAndBandwidth) {
  open();
  OscilloscopeChannel& c = channel(0);
  // Bits 0, 1 and 4 are set, one for each coupling offered.
  EXPECT_EQ(c.getCouplings(), 0b10011U);
  EXPECT_DOUBLE_EQ(c.getImpedance(), 1e6);
  EXPECT_TRUE(c.hasProbelink());
  EXPECT_FALSE(channel(1).hasProbelink());
  EXPECT_EQ(c.getDataRawType(), DataRawType::Int16);
  EXPECT_EQ(c.getDataRawValueMax(), 32767);
  EXPECT_TRUE(c.isRangeMaxReachable());
  EXPECT_DOUBLE_EQ(c.getDataValueMax(), 0);  // nothing started yet
  // 30 MHz goes down to 20 and 70 MHz goes up to 100, so a bandwidth may end below the request,
  // while a range moves up to hold it. A request of 0 leaves 20 MHz in place.
  c.setBandwidth(30e6);
  EXPECT_DOUBLE_EQ(c.getBandwidth(), 20e6);
  c.setBandwidth(0);
  EXPECT_DOUBLE_EQ(c.getBandwidth(), 20e6);
  c.setBandwidth(70e6);
  EXPECT_DOUBLE_EQ(c.getBandwidth(), 100e6);
}

}  // namespace
}  // namespace korvex::hw::testing
