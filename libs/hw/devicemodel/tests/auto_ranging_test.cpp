#include <gtest/gtest.h>

#include <vector>

#include "devicemodel/tests/oscilloscope_fixture.h"

namespace korvex::hw::testing {
namespace {

// Volt ranges 0.2 ... 80 V (index 0 ... 8) on bipolar int16 channels whose raw
// span runs from -32767 to 32767.
class AutoRangingTest : public OscilloscopeTest {
 protected:
  Oscilloscope& openRanged(double range) {
    Oscilloscope& s = open();
    s.setRecordLength(4);
    channel(0).setRange(range, false);
    channel(1).setEnabled(false);
    return s;
  }
  // Measures samples on channel 0 and fetches them, which ranges the channel.
  double rangeAfter(const std::vector<int64_t>& samples) {
    hardware->channels[0].samples = samples;
    measureBlock();
    std::vector<int16_t> raw(samples.size());
    void* buffers[] = {raw.data()};
    scope->getDataRaw(buffers, 1, 0, raw.size());
    return channel(0).getRange();
  }
};

TEST_F(AutoRangingTest, BipolarChannelFollowsTheSignal) {
  openRanged(2);
  struct Case {
    std::vector<int64_t> samples;
    double range;
  };
  // Up when a sample reaches the outer 5 % of the span (90 % of the range);
  // down when all stay inside 80 % of the next smaller range. Each row starts
  // where the one before left the channel.
  const Case cases[] = {
      {{0, 100, 32767, 0}, 4},       // 2 V: one sample at the raw maximum, exactly one step up
      {{0, 0, 0, 0}, 2},             // 4 V: a flat signal goes one step down
      {{0, 0, 0, 0}, 0.8},           // 2 V: and again
      {{-26000, 0, 0, 0}, 0.8},      // 0.8 V: -0.63 V is outside 80 % of 0.4 V, inside 90 % of 0.8 V
      {{-29500, 0, 0, 0}, 2},        // 0.8 V: -0.72 V reaches 90 %
      {{10485, -10485, 0, 0}, 0.8},  // 2 V: exactly on the down window's edges still goes down
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(rangeAfter(c.samples), c.range) << c.samples[0];
}

TEST_F(AutoRangingTest, RangeNeverLeavesTheList) {
  openRanged(0.2);
  EXPECT_DOUBLE_EQ(rangeAfter({0, 0, 0, 0}), 0.2);
  channel(0).setRange(80, false);
  EXPECT_DOUBLE_EQ(rangeAfter({32767, -32767, 0, 0}), 80);
}

TEST_F(AutoRangingTest, UnipolarChannelUsesTheTopOfItsSpan) {
  hardware->channels[0] = {DataRawType::UInt16, 0, 0, 65535, true, {}};
  openRanged(1);
  channel(0).setCoupling(kCouplingOhm);
  channel(0).setRange(1000, false);
  // Up at 95 % of 1000 ohm (raw 62258); down below 90 % of 100 ohm (raw 5898).
  EXPECT_DOUBLE_EQ(rangeAfter({62257, 0, 0, 0}), 1000);
  EXPECT_DOUBLE_EQ(rangeAfter({62258, 0, 0, 0}), 10000);
  channel(0).setRange(1000, false);
  EXPECT_DOUBLE_EQ(rangeAfter({5898, 0, 0, 0}), 100);
  channel(0).setRange(1000, false);
  EXPECT_DOUBLE_EQ(rangeAfter({5899, 0, 0, 0}), 1000);
}

// A read that finds the extremes on its way ranges as a scan of its samples does.
TEST_F(AutoRangingTest, NotedExtremesRangeAsTheSamplesDo) {
  hardware->channels[0] = {DataRawType::UInt16, 0, 0, 65535, true, {}};
  hardware->notesExtremes = true;
  openRanged(1);
  channel(0).setCoupling(kCouplingOhm);
  struct Case {
    std::vector<int64_t> samples;
    double before;
    double after;
  } const cases[] = {
      {{0, 62257, 0, 0}, 1000, 1000},
      {{0, 0, 62258, 0}, 1000, 10000},
      {{5898, 0, 0, 0}, 1000, 100},
      {{5899, 0, 0, 0}, 1000, 1000},
  };
  for (const Case& c : cases) {
    channel(0).setRange(c.before, false);
    EXPECT_DOUBLE_EQ(rangeAfter(c.samples), c.after) << c.samples[0] << " " << c.samples[2];
  }
}

// A note that auto ranging did not use must not speak for a later read of the same buffer that
// noted nothing.
TEST_F(AutoRangingTest, ANoteOfAnEarlierReadIsNeverUsedForALaterOne) {
  hardware->channels[0] = {DataRawType::UInt16, 0, 0, 65535, true, {}};
  Oscilloscope& s = openRanged(1);
  channel(0).setCoupling(kCouplingOhm);
  channel(0).setRange(1000, false);
  std::vector<uint16_t> raw(4);
  void* buffers[] = {raw.data()};
  channel(0).setAutoRanging(false);
  hardware->notesExtremes = true;
  hardware->channels[0].samples = {65535, 0, 0, 0};
  measureBlock();
  s.getDataRaw(buffers, 1, 0, raw.size());
  channel(0).setAutoRanging(true);
  hardware->notesExtremes = false;
  hardware->channels[0].samples = {0, 0, 0, 0};
  measureBlock();
  s.getDataRaw(buffers, 1, 0, raw.size());
  EXPECT_DOUBLE_EQ(channel(0).getRange(), 100) << "the flat signal of the second read goes down";
}

TEST_F(AutoRangingTest, AbsoluteTriggerLevelKeepsTheRangeAboveItsFloor) {
  openRanged(8);
  OscilloscopeChannel& c = channel(0);
  c.setTriggerLevelMode(kTriggerLevelModeAbsolute);
  c.setTriggerLevel(0, 3);  // needs 3 / 0.95 V: the 4 V range
  ASSERT_DOUBLE_EQ(c.getRange(), 8);
  EXPECT_DOUBLE_EQ(rangeAfter({0, 0, 0, 0}), 4);
  EXPECT_DOUBLE_EQ(rangeAfter({0, 0, 0, 0}), 4);
}

TEST_F(AutoRangingTest, OnlyChannelsRangedFromTheStartOnAreRanged) {
  Oscilloscope& s = openRanged(2);
  channel(0).setAutoRanging(false);
  hardware->channels[0].samples = {32767, 0, 0, 0};
  s.start();
  channel(0).setAutoRanging(true);  // too late for this measurement
  hardware->completeMeasurement();
  ASSERT_TRUE(events.waitFor(Event::DataReady, ++blocks));
  std::vector<int16_t> raw(4);
  void* buffers[] = {raw.data()};
  s.getDataRaw(buffers, 1, 0, 4);
  EXPECT_DOUBLE_EQ(channel(0).getRange(), 2);
}

TEST_F(AutoRangingTest, FetchesWithoutSamplesOrInStreamModeRangeNothing) {
  Oscilloscope& s = openRanged(2);
  s.setPreSampleRatio(1);
  hardware->validPreSamples = 0;  // every sample is an unmeasured pre-sample
  EXPECT_DOUBLE_EQ(rangeAfter({32767, 32767, 32767, 32767}), 2);

  s.setPreSampleRatio(0);
  s.setMeasureMode(kMeasureModeStream);
  hardware->channels[0].samples = {32767, 0, 0, 0};
  s.start();
  hardware->raise(Event::DataReady);
  ASSERT_TRUE(events.waitFor(Event::DataReady, ++blocks));
  std::vector<int16_t> raw(4);
  void* buffers[] = {raw.data()};
  EXPECT_EQ(s.getDataRaw(buffers, 1, 0, 4), 4U);
  s.stop();
  s.setMeasureMode(kMeasureModeBlock);
  EXPECT_DOUBLE_EQ(channel(0).getRange(), 2);
}

TEST_F(AutoRangingTest, CalibratedFetchRangesToo) {
  Oscilloscope& s = openRanged(2);
  hardware->channels[0].samples = {32767, 0, 0, 0};
  measureBlock();
  std::vector<float> values(4);
  float* buffers[] = {values.data()};
  EXPECT_EQ(s.getData(buffers, 1, 0, 4), 4U);
  EXPECT_FLOAT_EQ(values[0], 2);  // calibrated with the range of the start
  EXPECT_DOUBLE_EQ(channel(0).getRange(), 4);
}

}  // namespace
}  // namespace korvex::hw::testing
