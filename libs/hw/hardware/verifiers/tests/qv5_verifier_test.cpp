/*
 * Checks the QV5 oscilloscope verifier, whose answers depend on which channels are enabled, not
 * just on how many. Channels 1 and 2 share a converter, and only channel 0 on its own reaches the
 * top rate, so rates and channel availability both take the list of enables. Record lengths are
 * bounded by limits that leave some samples in reserve, and trigger times are whole counts of a
 * clock derived from the sample rate. The fixture describes a three-channel instrument with board
 * 1.6.
 */
#include "hardware/verifiers/qv5_verifier.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvex::hw {
namespace {

class QV5VerifierTest : public ::testing::Test {
 protected:
  QV5VerifierTest() {
    info_.channels.resize(3);
    fillQV5OscilloscopeInfo(info_, 1, 6);
    verify_ = createQV5OscilloscopeVerify(info_);
  }
  OscilloscopeInfo info_;
  std::shared_ptr<HardwareOscilloscopeVerifyQV5> verify_;
};

TEST_F(QV5VerifierTest, SampleRateDependsOnChannelPairsAndResolution) {
  struct Case {
    ChannelEnables enables;
    uint8_t resolution;
    double request;
    double expected;
  };
  // With no channel enabled the full 500 MHz is still offered. At 16 bits the 100 MHz clock is
  // oversampled 256 / 16 = 16 times, leaving 6.25 MHz to divide: a request for 1 MHz gives a
  // divider of 6. Resolution 10 is not supported and answers 0.
  const Case cases[] = {
      {{true, false, false}, 8, 400e6, 500e6},
      {{true, true, false}, 8, 400e6, 200e6},  // pair rate, then the 200 MHz step
      {{true, false, true}, 12, 400e6, 200e6},
      {{false, true, false}, 8, 400e6, 200e6},  // only channel 0 reaches 500 MHz
      {{false, false, false}, 8, 400e6, 500e6},
      {{true, false, false}, 8, 120e6, 100e6},
      {{true, false, false}, 12, 45e6, 50e6},  // 200 MHz / 4 is not 40 MHz: 100 MHz / 2
      {{true, false, false}, 12, 40e6, 40e6},  // 200 MHz / 5
      {{true, false, false}, 16, 1e6, 6.25e6 / 6},
      {{true, false, false}, 14, 30e6, 100e6 / 3},
      {{true, true, true}, 14, 200e6, 100e6},
      {{true, false, false}, 10, 1e6, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(verify_->verifySampleRate(c.request, kMeasureModeBlock, c.resolution, c.enables), c.expected)
        << c.request << " at " << int(c.resolution);
  }
  int32_t clockSource = 0;
  // The second argument reports which clock was chosen: 3 for 100 MHz / 2 and 1 for 200 MHz / 5.
  EXPECT_DOUBLE_EQ(computeQV5SampleClock(45e6, clockSource), 50e6);
  EXPECT_EQ(clockSource, 3);
  EXPECT_DOUBLE_EQ(computeQV5SampleClock(40e6, clockSource), 40e6);
  EXPECT_EQ(clockSource, 1);
  // A requested rate of 0 gives the largest divider instead of dividing by zero, and a rate above
  // the clock gives 1, since a divider of 0 would be meaningless.
  EXPECT_EQ(computeQV5Divider(100e6, 0), 0xFFFFFFFFU);
  EXPECT_EQ(computeQV5Divider(100e6, 1e9), 1U);
}

TEST_F(QV5VerifierTest, BlockRecordLengthKeepsReservedSamplesPerChannel) {
  const ChannelEnables all = {true, true, true};
  // The record is resized before a second verifier is created from it, so that four enables match
  // four channels.
  info_.channels.resize(4);
  const auto four = createQV5OscilloscopeVerify(info_);
  // Four channels at 12 bits get 2^24 samples less 2048 each, while the single channel at 8 bits
  // below gets 2^26 less 1024. A short request is returned unchanged.
  EXPECT_EQ(four->verifyRecordLength(100000000, kMeasureModeBlock, 12, {true, true, true, true}), 16775168U);
  EXPECT_EQ(verify_->verifyRecordLength(100000000, kMeasureModeBlock, 8, {true, false, false}), 67107840U);
  EXPECT_EQ(verify_->verifyRecordLength(1000, kMeasureModeBlock, 12, all), 1000U);
  EXPECT_EQ(verify_->verifyRecordLength(100000000, kMeasureModeStream, 8, all), 33554432U);
}

TEST_F(QV5VerifierTest, TriggerTimingCountsConverterClockPeriods) {
  EXPECT_DOUBLE_EQ(verify_->verifyTriggerTimeout(10, kMeasureModeBlock, 500e6), 10);
  // The count is limited to 2^31 - 1. The counting clock is 500 MHz / 8 = 62.5 MHz here but 200
  // MHz / 4 = 50 MHz on the next line, so the same count lasts about 34 s in one case and 43 s in
  // the other.
  EXPECT_DOUBLE_EQ(verify_->verifyTriggerTimeout(100, kMeasureModeBlock, 500e6), 2147483647 / 62.5e6);
  EXPECT_DOUBLE_EQ(verify_->verifyTriggerTimeout(100, kMeasureModeBlock, 200e6), 2147483647 / 50e6);
  // The shortest timeout is two periods, 2 µs at 1 MHz. The value -1 is not a duration and passes
  // through.
  EXPECT_DOUBLE_EQ(verify_->verifyTriggerTimeout(1e-9, kMeasureModeBlock, 1e6), 2e-6);
  EXPECT_EQ(verify_->verifyTriggerTimeout(-1, kMeasureModeBlock, 1e6), -1);
  EXPECT_EQ(verify_->verifyTriggerTimeout(0.123, kMeasureModeBlock, 0), 0.123) << "no sample rate: left as asked";
  // At 500 MHz the minimum is 8 samples, or 16 ns. With 1 instead of 2 as the last argument it
  // becomes 9 samples, or 18 ns.
  EXPECT_DOUBLE_EQ(verify_->verifyTriggerTime(0, 0, 1e-9, kMeasureModeBlock, 500e6, 0, 2), 16e-9);
  EXPECT_DOUBLE_EQ(verify_->verifyTriggerTime(0, 0, 1e-9, kMeasureModeBlock, 500e6, 0, 1), 18e-9);
  EXPECT_DOUBLE_EQ(verify_->verifyTriggerTime(0, 0, 1, kMeasureModeBlock, 1e6, 0, 2), 1e-6 * 1000000);
  // The trigger time counter ends at 2^26 - 1 samples, about 67 s at 1 MHz.
  EXPECT_DOUBLE_EQ(verify_->verifyTriggerTime(0, 0, 1e3, kMeasureModeBlock, 1e6, 0, 2), 67108863 / 1e6);
  EXPECT_EQ(verify_->verifyTriggerTime(0, 0, 1e-3, kMeasureModeBlock, 0, 0, 2), 1e-3);
  // 1234.57 sample periods round to 1235. The delay is limited to 2^32 - 2^24 samples. Without a
  // sample rate it answers 0, unlike the timeout and the trigger time, which return the request.
  EXPECT_DOUBLE_EQ(verify_->verifyTriggerDelay(1.23456789e-3, kMeasureModeBlock, 1e6), 1.235e-3);
  EXPECT_DOUBLE_EQ(verify_->verifyTriggerDelay(1e6, kMeasureModeBlock, 1e6), 4278190080 / 1e6);
  EXPECT_EQ(verify_->verifyTriggerDelay(-1, kMeasureModeBlock, 1e6), 0);
  EXPECT_EQ(verify_->verifyTriggerDelay(1, kMeasureModeStream, 1e6), 0);
  EXPECT_EQ(verify_->verifyTriggerDelay(1, kMeasureModeBlock, 0), 0);
}

TEST_F(QV5VerifierTest, ChannelsOneAndTwoShareAConverter) {
  struct Case {
    uint16_t channel;
    int32_t mode;
    double rate;
    uint8_t resolution;
    ChannelEnables enables;
    bool available;
  };
  // The question is whether the channel could run together with those already enabled. At 100 MHz
  // channel 1 is refused once channel 2 is on, and the reverse, while either may join channel 0.
  // The list of enables may be shorter than the channel list or empty.
  const Case cases[] = {
      {0, kMeasureModeBlock, 500e6, 8, {true, true, false}, true},
      {1, kMeasureModeBlock, 500e6, 8, {true, false, false}, false},
      {1, kMeasureModeBlock, 100e6, 8, {true, false, true}, false},
      {1, kMeasureModeBlock, 100e6, 8, {true, true}, true},
      {2, kMeasureModeBlock, 100e6, 8, {true, true, false}, false},
      {2, kMeasureModeBlock, 100e6, 8, {true, false, false}, true},
      {1, kMeasureModeStream, 30e6, 8, {}, true},
      {1, kMeasureModeStream, 30e6, 8, {true, false, false}, false},  // 30 MB/s above half the link
      {1, kMeasureModeStream, 10e6, 8, {true, false, false}, true},
      {2, kMeasureModeStream, 10e6, 8, {false, true, false}, false},
      {2, kMeasureModeStream, 10e6, 8, {true, true, false}, false},
      {1, kMeasureModeStream, 10e6, 8, {true, true, false}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(verify_->isChannelAvailable(c.channel, c.mode, c.rate, c.resolution, c.enables), c.available)
        << "channel " << c.channel << " mode " << c.mode << " rate " << c.rate;
  }
  // Selection also refuses channel 2 while channel 1 holds the converter, and channel 0 stays
  // selectable whatever the other two do. Index 3 lies past the three channels of this record.
  EXPECT_TRUE(verify_->isChannelSelectable(1, kMeasureModeBlock, 1e6, 8, {true, true}));
  EXPECT_FALSE(verify_->isChannelSelectable(1, kMeasureModeBlock, 1e6, 8, {true, false, true}));
  EXPECT_FALSE(verify_->isChannelSelectable(2, kMeasureModeBlock, 1e6, 8, {true, true, false}));
  EXPECT_TRUE(verify_->isChannelSelectable(0, kMeasureModeBlock, 1e6, 8, {true, true, true}));
  EXPECT_FALSE(verify_->isChannelSelectable(3, kMeasureModeBlock, 1e6, 8, {true, true, true, false}));
}

TEST(QV5BufferSamples, RoundsUpToWholeWordsAndRefusesOversizedBuffers) {
  EXPECT_EQ(computeQV5BufferSamples(100, false, 200), 1024U);
  // 1000 + 100 = 1100 samples are rounded up to 1104. Small and negative sums are raised to the
  // minimum of 1024.
  EXPECT_EQ(computeQV5BufferSamples(1000, true, 100), 1104U);
  EXPECT_EQ(computeQV5BufferSamples(-5000, true, 0), 1024U);
  EXPECT_THROW(computeQV5BufferSamples(0x2000000, false, 1), std::out_of_range);
}

TEST_F(QV5VerifierTest, FillsTheCapabilityRecord) {
  EXPECT_EQ(info_.sampleRateMax[kMeasureModeStream], (std::vector<double>{40e6, 20e6, 20e6, 20e6}));
  EXPECT_EQ(info_.recordLengthMax[kMeasureModeBlock], 0x3FFFC00U);
  EXPECT_EQ(info_.triggerInputs.size(), 6U);
  EXPECT_EQ(info_.triggerOutputs[2].name, "EXT 3");
  EXPECT_EQ(info_.channels[0].bandwidths, std::vector<double>{250e6});
  EXPECT_EQ(info_.channels[1].bandwidths, std::vector<double>{100e6});  // board 1.6
  EXPECT_EQ(info_.channels[0].couplings, 0x13U);
  EXPECT_TRUE(info_.channels[1].hasProbelink);
  EXPECT_EQ(info_.channels[2].couplings, 31U);
  EXPECT_FALSE(info_.channels[2].hasProbelink);
  EXPECT_EQ(info_.channels[2].ranges[2], (std::vector<double>{0.02, 0.04, 0.08, 0.2, 0.4}));
  EXPECT_EQ(info_.channels[2].ranges[4].size(), 10U);
  EXPECT_EQ(info_.channels[0].ranges[4].size(), 14U);
  EXPECT_EQ(info_.channels[0].triggerConditions[7], 6U);
  // The bandwidth of channel 1 depends on the board revision, so a second record filled for board
  // 1.7 shows the change from 100 MHz to 250 MHz.
  OscilloscopeInfo later;
  later.channels.resize(2);
  fillQV5OscilloscopeInfo(later, 1, 7);
  EXPECT_EQ(later.channels[1].bandwidths, std::vector<double>{250e6});
}

}  // namespace
}  // namespace korvex::hw
