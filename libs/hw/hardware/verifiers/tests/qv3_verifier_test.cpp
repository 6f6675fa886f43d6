/*
 * Checks how a requested QV3 sample rate and a resolution become a rate the clock can deliver plus
 * a register code, and how the oscilloscope verifier answers through its limits. The clock table
 * calls computeQV3SampleClock directly, while the fixture tests go through the verifier, which
 * clamps a request to the range for its measure mode and resolution. The capability record filled
 * in the fixture constructor feeds the verifier and is itself the subject of the last test.
 */
#include "hardware/verifiers/qv3_verifier.h"

#include <gtest/gtest.h>

#include "hardware/verifiers/qv3_sample_clock.h"

namespace korvex::hw {
namespace {

TEST(QV3SampleClock, AnswersTheAchievableRateAndItsClockCode) {
  struct Case {
    uint8_t resolution;
    double request;
    double expected;
    uint32_t code;
  };
  // A fixed rate is coded as 0x20 plus its index shifted left by one, so index 3 gives 0x26. A
  // divided rate uses 0x40 instead, with the divider less one in the upper 16 bits: 7 MHz from 25
  // MHz is 3.57, rounded to 4, hence 0x42 and 3 << 16.
  const Case cases[] = {
      {12, 10e6, 10e6, 0x26},                         // fixed rate R(3)
      {12, 60e6, 50e6, 0},                            // top rate
      {8, 60e6, 50e6, 0x42},                          // 30 MHz divided: 25 MHz / 1
      {8, 100e6, 100e6, 0},                           // 8 bits runs at 100 MHz
      {14, 1e6, 781250, 0x42 | (1 << 16)},            // 25 MHz / 2 oversampled 16 times
      {16, 1e3, 10e6 / 39 / 256, 0x46 | (39 << 16)},  // 10 MHz divider counts n itself
      {12, 50e6 / 41943040, 50e6 / 41943040, 0x20 | (15 << 1)},
      {12, 7e6, 25e6 / 4, 0x42 | (3 << 16)},
      {12, 0, 50e6 / 41943040 / 65535, 0x40 | (15 << 1) | (65534U << 16)},  // nothing to divide by: slowest
      {12, -5, 50e6 / 41943040 / 65535, 0x40 | (15 << 1) | (65534U << 16)},
  };
  for (const Case& c : cases) {
    // The function overwrites its argument with the achieved rate, so it works on a copy and must
    // run before rate is compared.
    double rate = c.request;
    EXPECT_EQ(computeQV3SampleClock(rate, c.resolution), c.code) << c.request << " at " << int(c.resolution);
    EXPECT_DOUBLE_EQ(rate, c.expected) << c.request << " at " << int(c.resolution);
  }
}

class QV3VerifierTest : public ::testing::Test {
 protected:
  QV3VerifierTest() {
    // The channels are sized before the fill, which is given no channel count of its own.
    info_.channels.resize(2);
    fillQV3OscilloscopeInfo(info_);
    verify_ = createQV3OscilloscopeVerify(info_);
  }
  OscilloscopeInfo info_;
  std::shared_ptr<HardwareOscilloscopeVerifyQV3> verify_;
};

TEST_F(QV3VerifierTest, SampleRatesFollowTheRecordAndTheClock) {
  const ChannelEnables both = {true, true};
  struct Case {
    int32_t mode;
    uint8_t resolution;
    double request;
    double expected;
  };
  // At 8 bits the lowest and highest block rates are both 100 MHz, so a request for 1 Hz gets the
  // same answer as one for 1 GHz. A resolution that is not in the record, such as 10, answers 0.
  const Case cases[] = {
      {kMeasureModeBlock, 8, 1, 100e6},
      {kMeasureModeBlock, 8, 1e9, 100e6},
      {kMeasureModeBlock, 12, 10e6, 10e6},
      {kMeasureModeBlock, 14, 1e6, 781250},
      {kMeasureModeBlock, 16, 1e3, 10e6 / 39 / 256},
      {kMeasureModeBlock, 10, 1e6, 0},
      {kMeasureModeStream, 12, 1e6, 10e3},
      {kMeasureModeBlock, 12, 0.1, 19531.25 / 19531},  // raised to 1 Hz, then divided
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(verify_->verifySampleRate(c.request, c.mode, c.resolution, both), c.expected)
        << c.request << " at " << int(c.resolution);
  }
}

TEST_F(QV3VerifierTest, BlockRecordsFitTheInstrumentMemory) {
  // 262144 samples at 8 bits become half as many at 12 bits. A request below the limit, such as
  // 100000 at 14 bits, is returned unchanged.
  EXPECT_EQ(verify_->verifyRecordLength(1000000, kMeasureModeBlock, 8, {true, false}), 262144U);
  EXPECT_EQ(verify_->verifyRecordLength(1000000, kMeasureModeBlock, 12, {true, false}), 131072U);
  EXPECT_EQ(verify_->verifyRecordLength(100000, kMeasureModeBlock, 14, {true, false}), 100000U);
  EXPECT_EQ(verify_->verifyRecordLength(100000000, kMeasureModeStream, 12, {true, false}), 16777216U);
  // The block timeout moves in steps of 10 ms, so 0.123 s becomes 0.12 s.
  EXPECT_DOUBLE_EQ(verify_->verifyTriggerTimeout(0.123, kMeasureModeBlock, 1e6), 0.12);
}

TEST_F(QV3VerifierTest, FillsTheCapabilityRecord) {
  EXPECT_EQ(info_.measureModes, 3U);
  EXPECT_EQ(info_.resolutions, (std::vector<uint8_t>{8, 12, 14, 16}));
  EXPECT_EQ(info_.resolutionEnhanced, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(info_.recordLengthMax[kMeasureModeStream], 16777216U);
  EXPECT_EQ(info_.recordLengthMax[kMeasureModeBlock], 262144U);
  EXPECT_EQ(info_.sampleRateMax[kMeasureModeBlock], (std::vector<double>{100e6, 50e6, 6.25e6, 390625}));
  EXPECT_EQ(info_.sampleRateMin[kMeasureModeBlock], (std::vector<double>{100e6, 1, 1, 1}));
  // A fatal assertion, because the lines below index up to element 3.
  ASSERT_EQ(info_.triggerInputs.size(), 4U);
  EXPECT_EQ(info_.triggerInputs[0].name, "EXT 1");
  EXPECT_EQ(info_.triggerInputs[3].id, 0x200002U);
  EXPECT_EQ(info_.triggerInputs[3].name, "Generator new period");
  for (const ChannelInfo& channel : info_.channels) {
    EXPECT_EQ(channel.couplings, 3U);
    EXPECT_EQ(channel.impedance, 1e6);
    EXPECT_EQ(channel.ranges[1], (std::vector<double>{0.2, 0.4, 0.8, 2, 4, 8, 20, 40, 80}));
    EXPECT_EQ(channel.triggerKinds, 15U);
  }
}

}  // namespace
}  // namespace korvex::hw
