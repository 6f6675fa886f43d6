/*
 * Pins down the base rules that an oscilloscope verifier applies from its capability record alone:
 * record length, sample rate, resolution, segment count and trigger times. The fixture supplies
 * one record with both measure modes, and tests change a field before they build their verifier.
 * An unsupported mode or resolution is answered with 0, while a supported but excessive request is
 * clamped. The FX2 variant is compared with the base class on the same timeouts.
 */
#include "hardware/verifiers/oscilloscope_verify.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace korvex::hw {
namespace {

// Four channels, 8/12/14/16 bits (16 enhanced), both measure modes.
class OscilloscopeVerifyTest : public ::testing::Test {
 protected:
  OscilloscopeVerifyTest() {
    info_.measureModes = 3;
    // The enhanced flags and the rate lists below are parallel to this list: index 3 stands for 16
    // bits throughout, which is enhanced and reaches 6.25 MHz in block mode.
    info_.resolutions = {8, 12, 14, 16};
    info_.resolutionEnhanced = {false, false, false, true};
    // Indexed by measure mode, stream first and block second.
    info_.recordLengthMax = {1000000, 50000000};
    info_.sampleRateMax[kMeasureModeStream] = {40e6, 20e6, 20e6, 20e6};
    info_.sampleRateMin[kMeasureModeStream] = {1, 1, 1, 1};
    info_.sampleRateMax[kMeasureModeBlock] = {500e6, 500e6, 100e6, 6.25e6};
    info_.sampleRateMin[kMeasureModeBlock] = {1, 1, 1, 1};
    info_.segmentCountMax = 1024;
    info_.channels.resize(4);
    // Channel 1 gets earthlock limits so that clamping to both ends can be checked on it.
    info_.channels[1].earthlockThresholdMin = 0.01;
    info_.channels[1].earthlockThresholdMax = 0.1;
  }
  OscilloscopeInfo info_;
};

TEST(LimitRecordLengthToMemory, BudgetFollowsPhysicalMemory) {
  struct Case {
    uint64_t length;
    uint64_t bytes;
    uint64_t memory;
    uint64_t expected;
  };
  // The budget divided by the bytes per sample gives the length: 100 MB / 8 = 12500000, and 200 MB
  // / 8 = 25000000, which holds 20000000 but cuts 30000000. Multiplying UINT64_MAX by 2 would wrap
  // around to a small number and pass as fitting, so the last case must come out as 100 MB / 2.
  const Case cases[] = {
      {20000000, 8, 0x20000000, 12500000},    // 512 MiB: 100 MB budget
      {20000000, 8, 0x30000000, 20000000},    // up to 1 GiB: 200 MB budget holds it
      {30000000, 8, 0x40000000, 25000000},    // 1 GiB exactly still has the budget
      {20000000, 8, 0x80000000, 20000000},    // 2 GiB: no budget
      {20000000, 8, 0, 20000000},             // unknown size: no budget
      {UINT64_MAX, 2, 0x20000000, 50000000},  // huge requests do not overflow
  };
  for (const Case& c : cases) {
    EXPECT_EQ(limitRecordLengthToMemory(c.length, c.bytes, c.memory), c.expected) << c.length << " " << c.memory;
  }
}

TEST_F(OscilloscopeVerifyTest, RecordLengthIsAtLeastOneAndAtMostTheModeMaximum) {
  const AbstractHardwareOscilloscopeVerify verify(info_);
  const ChannelEnables one = {true, false, false, false};
  EXPECT_EQ(verify.verifyRecordLength(0, kMeasureModeStream, 8, one), 1U);
  EXPECT_EQ(verify.verifyRecordLength(0, kMeasureModeBlock, 8, one), 1U);
  EXPECT_EQ(verify.verifyRecordLength(5000000, kMeasureModeStream, 8, one), 1000000U);
  EXPECT_EQ(verify.verifyRecordLength(500, kMeasureModeBlock, 12, one), 500U);
  // The minimum of one sample does not apply here; 0 marks the mode itself as unusable.
  EXPECT_EQ(verify.verifyRecordLength(500, 7, 8, one), 0U) << "no maximum exists for an unknown mode";
}

TEST_F(OscilloscopeVerifyTest, StreamBufferLimitsStreamRecordsOnly) {
  info_.streamBufferBytes = 1048576;
  const AbstractHardwareOscilloscopeVerify verify(info_);
  // Half of the buffer is available to a record: 1048576 / 2 = 524288 samples for one channel of
  // one byte. Two channels at 12 bits take 2 × 2 bytes per sample time, which leaves 524288 / 4 =
  // 131072.
  EXPECT_EQ(verify.verifyRecordLength(1000000, kMeasureModeStream, 8, {true, false, false, false}), 524288U);
  EXPECT_EQ(verify.verifyRecordLength(1000000, kMeasureModeStream, 12, {true, true, false, false}), 131072U);
  EXPECT_EQ(verify.verifyRecordLength(1000, kMeasureModeStream, 8, {true, false, false, false}), 1000U);
  // An empty enable list must not lead to a division by zero, and the minimum of one sample still
  // holds.
  EXPECT_EQ(verify.verifyRecordLength(0, kMeasureModeStream, 8, {}), 1U);
}

TEST_F(OscilloscopeVerifyTest, SampleRateIsClampedPerModeAndResolution) {
  // The mask has one bit per measure mode, so stream requests fail although the record still lists
  // stream rates.
  info_.measureModes = 2;  // block only
  const AbstractHardwareOscilloscopeVerify verify(info_);
  const ChannelEnables one = {true, false, false, false};
  struct Case {
    double request;
    int32_t mode;
    uint8_t resolution;
    double expected;
  };
  // NaN compares false with both limits, yet the result has to be a usable rate; the minimum of 1
  // Hz is expected.
  const Case cases[] = {
      {1e9, kMeasureModeBlock, 8, 500e6},
      {0.1, kMeasureModeBlock, 12, 1},
      {1e6, kMeasureModeBlock, 14, 1e6},
      {1e6, kMeasureModeBlock, 10, 0},  // resolution not offered
      {1e6, kMeasureModeStream, 8, 0},  // mode not in the mask
      {1e6, 5, 8, 0},
      {1e6, -1, 8, 0},
      {std::numeric_limits<double>::quiet_NaN(), kMeasureModeBlock, 8, 1},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(verify.verifySampleRate(c.request, c.mode, c.resolution, one), c.expected)
        << c.request << " mode " << c.mode << " bits " << int(c.resolution);
  }
}

TEST_F(OscilloscopeVerifyTest, StreamDataRateLimitSharesTheBandwidthAmongChannels) {
  info_.streamDataRateMax = 20e6;
  const AbstractHardwareOscilloscopeVerify verify(info_);
  // 20 MB/s shared by two channels of two bytes each is 20e6 / 4 = 5 MHz.
  EXPECT_DOUBLE_EQ(verify.verifySampleRate(10e6, kMeasureModeStream, 12, {true, true, false, false}), 5e6);
  // With no channel enabled the limit is worked out as for one, giving 20 MHz at one byte per
  // sample. The 40 MHz stream maximum alone would have let 30 MHz pass.
  EXPECT_DOUBLE_EQ(verify.verifySampleRate(30e6, kMeasureModeStream, 8, {false, false, false, false}), 20e6);
  // Four channels at 12 bits would exceed the limit by far, but block mode is not subject to it.
  EXPECT_DOUBLE_EQ(verify.verifySampleRate(10e6, kMeasureModeBlock, 12, {true, true, true, true}), 10e6);
}

TEST_F(OscilloscopeVerifyTest, AutomaticResolutionPrefersTheHighestThatReachesTheRate) {
  const AbstractHardwareOscilloscopeVerify verify(info_);
  const ChannelEnables one = {true, false, false, false};
  // 16 bits is enhanced: native mode never picks it, "all" mode does.
  EXPECT_EQ(verify.chooseResolution(1e6, kMeasureModeBlock, kAutoResolutionNative, one), 14);
  EXPECT_EQ(verify.chooseResolution(1e6, kMeasureModeBlock, kAutoResolutionAll, one), 16);
  // At 200 MHz the 14 and 16 bit modes are too slow; 8 and 12 bits both reach 500 MHz, and the
  // higher of them is taken.
  EXPECT_EQ(verify.chooseResolution(200e6, kMeasureModeBlock, kAutoResolutionAll, one), 12);
  // No resolution reaches 1 THz, so the fastest rate decides and the higher of the two 500 MHz
  // resolutions wins.
  EXPECT_EQ(verify.chooseResolution(1e12, kMeasureModeBlock, kAutoResolutionAll, one), 12);

  std::vector<double> rates = {1e6, 200e6, 1e9, 0};
  // The rates are replaced in place, and the resolution is chosen anew for each one: 1 MHz fits 16
  // bits, while 1 GHz is cut to the 500 MHz of 12 bits.
  verify.verifySampleRates(rates.data(), rates.size(), kMeasureModeBlock, kAutoResolutionAll, 8, one);
  EXPECT_EQ(rates, (std::vector<double>{1e6, 200e6, 500e6, 1}));
  rates = {1e9, 1e6};
  // With automatic resolution disabled the given 14 bits apply to the whole array, so 1 GHz ends
  // at 100 MHz.
  verify.verifySampleRates(rates.data(), rates.size(), kMeasureModeBlock, kAutoResolutionDisabled, 14, one);
  EXPECT_EQ(rates, (std::vector<double>{100e6, 1e6}));
  // A null array must be tolerated even with a count above zero.
  verify.verifySampleRates(nullptr, 3, kMeasureModeBlock, kAutoResolutionDisabled, 14, one);

  info_.resolutions = {10};
  EXPECT_EQ(AbstractHardwareOscilloscopeVerify(info_).chooseResolution(1e6, kMeasureModeBlock, 1, one), 10);
}

TEST_F(OscilloscopeVerifyTest, SegmentCountFitsTheBlockMemory) {
  const AbstractHardwareOscilloscopeVerify verify(info_);
  EXPECT_EQ(verify.verifySegmentCount(0, 5000, {}), 1U);
  EXPECT_EQ(verify.verifySegmentCount(100, 5000, {}), 100U);
  // Memory for 50000000 / 5000 = 10000 segments is there, so the segment maximum of 1024 is what
  // limits the count.
  EXPECT_EQ(verify.verifySegmentCount(5000, 5000, {}), 1024U);
  // 50000000 samples hold 50 records of 1000000 samples.
  EXPECT_EQ(verify.verifySegmentCount(100, 1000000, {}), 50U);
  // A record length of 0 cannot be divided by, so the memory limit is left out and the request
  // stays.
  EXPECT_EQ(verify.verifySegmentCount(100, 0, {}), 100U);
}

TEST_F(OscilloscopeVerifyTest, TriggerTimeoutAndTimesFollowTheBaseRules) {
  const AbstractHardwareOscilloscopeVerify verify(info_);
  const AbstractHardwareOscilloscopeVerifyFX2 fx2(info_);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double timeout;
    int32_t mode;
    double base;
    double fx2;
  };
  // The FX2 variant counts in steps of 10 ms up to 65535 steps, or 655.35 s: 0.123 s becomes 12
  // steps, and 0.005 s is half a step and goes up to one. The value -1 is kept, while other
  // negative values and NaN become 0. Infinity passes through the base class but is capped by the
  // FX2.
  const Case cases[] = {
      {-1, kMeasureModeBlock, -1, -1},         {-0.5, kMeasureModeBlock, 0, 0},
      {0.123, kMeasureModeBlock, 0.123, 0.12}, {1000, kMeasureModeBlock, 1000, 655.35},
      {0.005, kMeasureModeBlock, 0.005, 0.01}, {inf, kMeasureModeBlock, inf, 655.35},
      {-inf, kMeasureModeBlock, 0, 0},         {nan, kMeasureModeBlock, 0, 0},
      {5, kMeasureModeStream, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(verify.verifyTriggerTimeout(c.timeout, c.mode, 1e6), c.base) << c.timeout;
    EXPECT_DOUBLE_EQ(fx2.verifyTriggerTimeout(c.timeout, c.mode, 1e6), c.fx2) << c.timeout;
  }
  EXPECT_EQ(verify.verifyTriggerDelay(0.5, kMeasureModeBlock, 1e6), 0);
  EXPECT_EQ(verify.verifyTriggerTime(0, 0, -1, kMeasureModeBlock, 1e6, 0, 0), 0);
  EXPECT_EQ(verify.verifyTriggerTime(0, 0, 0.25, kMeasureModeBlock, 1e6, 0, 0), 0.25);
  EXPECT_EQ(verify.verifyEarthlockThreshold(1, 0.5), 0.1);
  EXPECT_EQ(verify.verifyEarthlockThreshold(1, 0.001), 0.01);
  // Trigger availability follows the measure mode here: the same channel is available in block
  // mode and not in stream mode.
  EXPECT_TRUE(verify.isChannelTriggerAvailable(2, kMeasureModeBlock, 1e6, 8, {}, {}));
  EXPECT_FALSE(verify.isChannelTriggerAvailable(2, kMeasureModeStream, 1e6, 8, {}, {}));
}

}  // namespace
}  // namespace korvex::hw
