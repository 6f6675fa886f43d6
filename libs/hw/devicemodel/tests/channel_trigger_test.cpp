/*
 * Checks the trigger settings of oscilloscope channels against a fake device: levels, kinds,
 * conditions, times, hystereses and availability. Each test opens the scope on that fake, changes
 * settings and reads them back, so that a corrected or refused value shows. Levels are stored as a
 * fraction of the channel's span, and absolute levels are converted with the current range. Some
 * tests change the fake's limits after opening; a stored value then follows only when a later
 * setter verifies it again.
 */
#include <gtest/gtest.h>

#include "devicemodel/tests/oscilloscope_fixture.h"

namespace korvex::hw::testing {
namespace {

class ChannelTriggerTest : public OscilloscopeTest {
 protected:
  void SetUp() override {
    hardware = std::make_shared<FakeOscilloscope>(2, [](OscilloscopeInfo& info) {
      fillFakeInfo(info);
      // Three known ranges replace the first two range lists of each channel, so a test can work
      // out which range a level needs.
      for (auto& c : info.channels) c.ranges[0] = c.ranges[1] = {5, 10, 20};
    });
  }
};

TEST_F(ChannelTriggerTest, AbsoluteLevelsAreClippedToTheRangeWithoutAutoRanging) {
  open();
  OscilloscopeChannel& c = channel(0);
  c.setRange(10, true);
  // On the span from -10 to 10 V the fraction 0.75 is 0.75 * 20 - 10 = 5 V.
  c.setTriggerLevel(0, 0.75);
  c.setTriggerLevelMode(kTriggerLevelModeAbsolute);
  EXPECT_DOUBLE_EQ(c.getTriggerLevel(0), 5);
  EXPECT_DOUBLE_EQ(c.getTriggerLevelMin(), -10);
  EXPECT_DOUBLE_EQ(c.getTriggerLevelMax(), 10);
  // The range is fixed here, so 12 V cannot widen it: the fraction stops at 1.0, which reads back
  // as 10 V.
  c.setTriggerLevel(0, 12);
  EXPECT_DOUBLE_EQ(c.settings().triggerLevels[0], 1.0);
  EXPECT_DOUBLE_EQ(c.getTriggerLevel(0), 10);
}

TEST_F(ChannelTriggerTest, AbsoluteLevelRaisesTheRangeWhenAutoRanging) {
  open();
  OscilloscopeChannel& c = channel(0);
  c.setRange(10, false);
  ASSERT_TRUE(c.getAutoRanging());
  ASSERT_TRUE(c.getTriggerEnabled());
  c.setTriggerLevelMode(kTriggerLevelModeAbsolute);
  EXPECT_DOUBLE_EQ(c.getTriggerLevelMax(), 20);  // the largest range
  c.setTriggerLevel(0, 12);
  // Stored as 1.1 of the 10 V range, then 12 / 0.95 V needs the 20 V range.
  EXPECT_DOUBLE_EQ(c.getRange(), 20);
  // The same 12 V on the wider span is (12 + 20) / 40 = 0.8: raising the range keeps the voltage
  // and rescales the fraction.
  EXPECT_DOUBLE_EQ(c.settings().triggerLevels[0], 0.8);
  EXPECT_DOUBLE_EQ(c.getTriggerLevel(0), 12);
  // A rising edge needs room for the level itself; its hysteresis lies below it.
  EXPECT_NEAR(c.getTriggerRangeFloor(), 12 / 0.95, 1e-12);
}

TEST_F(ChannelTriggerTest, UnipolarLevelsSpanZeroToTheRange) {
  open();
  OscilloscopeChannel& c = channel(0);
  c.setCoupling(kCouplingOhm);
  c.setRange(1000, true);
  c.setTriggerLevelMode(kTriggerLevelModeAbsolute);
  // A unipolar span starts at 0, so the fraction is simply 250 / 1000 = 0.25.
  c.setTriggerLevel(0, 250);
  EXPECT_DOUBLE_EQ(c.settings().triggerLevels[0], 0.25);
  EXPECT_DOUBLE_EQ(c.getTriggerLevelMin(), 0);
  c.setTriggerLevel(0, -5);
  EXPECT_DOUBLE_EQ(c.getTriggerLevel(0), 0);
}

TEST_F(ChannelTriggerTest, KindChangeCorrectsTheConditionAndReverifiesTimes) {
  open();
  OscilloscopeChannel& c = channel(0);
  // Kind 0 (rising edge) has no conditions here.
  EXPECT_EQ(c.getTriggerKind(), 0);
  EXPECT_EQ(c.getTriggerCondition(), kTriggerConditionNone);
  EXPECT_EQ(c.getTriggerTimeCount(), 0U);
  // Lowered before the kind changes, so the time read below proves that the change applied the new
  // limit.
  hardware->verify->triggerTimeMax = 0.0005;
  c.setTriggerKind(1);  // allows 1 and 2: the stored 2 stays, its time is re-verified
  EXPECT_EQ(c.getTriggerCondition(), 2);
  EXPECT_DOUBLE_EQ(c.getTriggerTime(0), 0.0005);
  c.setTriggerKind(2);  // allows only condition 0
  EXPECT_EQ(c.getTriggerCondition(), 0);
  EXPECT_EQ(c.getTriggerTimeCount(), 0U);
  c.setTriggerKind(7);  // 1 to 4: the lowest allowed replaces 0
  EXPECT_EQ(c.getTriggerCondition(), 1);
  // Kind 20 is refused and 7 stays; unlike a condition, a kind is not replaced by the lowest
  // allowed one.
  c.setTriggerKind(20);
  EXPECT_EQ(c.getTriggerKind(), 7);
}

TEST_F(ChannelTriggerTest, ConditionChangeLeavesTimesUntilTheNextReverification) {
  Oscilloscope& s = open();
  OscilloscopeChannel& c = channel(0);
  c.setTriggerKind(7);
  c.setTriggerCondition(2);
  c.setTriggerTime(0, 0.5);
  // The stored 0.5 is now above the limit, but a new condition only changes how many times there
  // are. The sample rate change further down is what clips it to 0.1.
  hardware->verify->triggerTimeMax = 0.1;
  c.setTriggerCondition(3);
  EXPECT_EQ(c.getTriggerTimeCount(), 2U);
  EXPECT_DOUBLE_EQ(c.getTriggerTime(0), 0.5);
  EXPECT_DOUBLE_EQ(c.getTriggerTime(1), 0.002);
  c.setTriggerCondition(0);  // not allowed with kind 7
  EXPECT_EQ(c.getTriggerCondition(), 3);
  s.setSampleRate(1e6);
  EXPECT_DOUBLE_EQ(c.getTriggerTime(0), 0.1);
  EXPECT_DOUBLE_EQ(c.verifyTriggerTime(2, 1), 0);  // past the count
  // The condition is an argument here: with none there is no time to verify and the result is 0,
  // while condition 4 has two times, so index 0 is clipped from 1 to 0.1.
  EXPECT_DOUBLE_EQ(c.verifyTriggerTimeEx(0, 1, kMeasureModeBlock, 1e6, 7, kTriggerConditionNone), 0);
  EXPECT_DOUBLE_EQ(c.verifyTriggerTimeEx(0, 1, kMeasureModeBlock, 1e6, 7, 4), 0.1);
}

TEST_F(ChannelTriggerTest, CountsFollowTheKindAndConditionTables) {
  open();
  OscilloscopeChannel& c = channel(0);
  struct Case {
    int32_t kind;
    uint32_t levels;
    uint32_t hystereses;
  };
  const Case cases[] = {{0, 1, 1}, {2, 2, 0}, {4, 1, 2}, {5, 2, 2}, {10, 2, 1}, {14, 1, 1}};
  for (const Case& k : cases) {
    c.setTriggerKind(k.kind);
    EXPECT_EQ(c.getTriggerLevelCount(), k.levels) << k.kind;
    EXPECT_EQ(c.getTriggerHysteresisCount(), k.hystereses) << k.kind;
  }
  c.setTriggerKind(8);  // every condition allowed
  // Indexed by condition, 0 to 4; kind 8 lets the loop reach them all without a correction.
  const uint32_t times[] = {0, 1, 1, 2, 2};
  for (int32_t condition = 0; condition < 5; ++condition) {
    c.setTriggerCondition(condition);
    EXPECT_EQ(c.getTriggerTimeCount(), times[condition]) << condition;
  }
  c.setTriggerHysteresis(0, 1.5);
  EXPECT_DOUBLE_EQ(c.getTriggerHysteresis(0), 1.0);
  c.setTriggerHysteresis(1, 0.2);  // kind 8 has one hysteresis
  EXPECT_DOUBLE_EQ(c.getTriggerHysteresis(1), 0);
}

TEST_F(ChannelTriggerTest, OutsideBlockModeTheTriggerReadsAsAbsent) {
  Oscilloscope& s = open();
  OscilloscopeChannel& c = channel(0);
  s.setMeasureMode(kMeasureModeStream);
  EXPECT_FALSE(c.hasTrigger());
  EXPECT_TRUE(c.hasTriggerEx(kMeasureModeBlock));
  EXPECT_EQ(c.getTriggerKinds(), 0U);
  EXPECT_EQ(c.getTriggerKind(), kTriggerKindNone);
  EXPECT_FALSE(c.getTriggerEnabled());
  EXPECT_EQ(c.getTriggerLevelModes(), 0U);
  EXPECT_EQ(c.getTriggerLevelCount(), 0U);
  EXPECT_DOUBLE_EQ(c.getTriggerLevel(0), 0);
  EXPECT_EQ(c.getTriggerCondition(), kTriggerConditionNone);
  // Ignored in stream mode: the kind is still 0 once block mode is back.
  c.setTriggerKind(1);
  s.setMeasureMode(kMeasureModeBlock);
  EXPECT_EQ(c.getTriggerKind(), 0);
}

TEST_F(ChannelTriggerTest, UnavailableTriggerCannotBeSwitched) {
  open();
  // Set only after opening, when channel 0 already has its trigger on and channel 1 has it off;
  // neither setter call below can change that.
  hardware->verify->noTrigger = {0, 1};
  channel(0).setTriggerEnabled(false);
  EXPECT_TRUE(channel(0).getTriggerEnabled());
  channel(1).setTriggerEnabled(true);
  EXPECT_FALSE(channel(1).getTriggerEnabled());
  // The next enable change drops the trigger that is no longer available.
  channel(1).setEnabled(false);
  EXPECT_FALSE(channel(0).getTriggerEnabled());
  EXPECT_TRUE(channel(0).isTriggered());  // asked of the hardware as is
}

}  // namespace
}  // namespace korvex::hw::testing
