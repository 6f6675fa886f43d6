/*
 * Checks the QV4 sample clock, the conversion of a timeout into sample counts, and the QV4 and PD3
 * verifiers that answer with whole clock periods. Both clocks divide 100 MHz, but the QV4 takes
 * even dividers while the PD3 also takes odd ones. The fixture keeps one filled record for each
 * model, and the verifiers are created from them inside the test that needs them.
 */
#include "hardware/verifiers/qv4_pd3_verifier.h"

#include <gtest/gtest.h>

#include <limits>

namespace korvex::hw {
namespace {

TEST(QV4SampleClock, DividesTheClockByAnEvenNumber) {
  struct Case {
    uint8_t resolution;
    double request;
    double expected;
    uint32_t reg;
  };
  // The register holds the divider less one. For 30 MHz the quotient 3.33 goes to the even divider
  // 4, giving 25 MHz and register 3. At 16 bits the oversampling factor 256 is taken out first:
  // 390625 / 4 = 97656.25. The smallest divider is 2, so 1 GHz ends at 50 MHz, and the largest is
  // 2^32, which fills the register.
  const Case cases[] = {
      {12, 30e6, 25e6, 3},
      {16, 100e3, 97656.25, 3},
      {12, 0.01, 100e6 / 4294967296.0, 4294967295U},
      {12, 1e9, 50e6, 1},
      {14, 1e6, 100e6 / 16 / 6, 5},
      {20, 30e6, 25e6, 3},  // an oversampling factor beyond 16 bits counts as 1
      // Nothing to divide by: the slowest clock is the nearest.
      {12, 0, 100e6 / 4294967296.0, 4294967295U},
      {12, -1, 100e6 / 4294967296.0, 4294967295U},
      {12, std::numeric_limits<double>::quiet_NaN(), 100e6 / 4294967296.0, 4294967295U},
  };
  for (const Case& c : cases) {
    double rate = c.request;
    EXPECT_EQ(computeQV4SampleClock(rate, c.resolution), c.reg) << c.request;
    EXPECT_DOUBLE_EQ(rate, c.expected) << c.request;
  }
}

TEST(TimeoutSamples, CountsWholeSamplePeriodsInThirtyTwoBits) {
  // 0.12 s at 333 Hz is 39.96 periods, rounded to 40. Negative times and a zero rate count as 0,
  // and a product past 32 bits stops at the largest value instead of wrapping.
  EXPECT_EQ(computeTimeoutSamples(0.12, 333), 40U);
  EXPECT_EQ(computeTimeoutSamples(0, 333), 0U);
  EXPECT_EQ(computeTimeoutSamples(-1, 333), 0U);
  EXPECT_EQ(computeTimeoutSamples(1e9, 100e6), 4294967295U);
  EXPECT_EQ(computeTimeoutSamples(1, 0), 0U);
}

class QV4VerifierTest : public ::testing::Test {
 protected:
  QV4VerifierTest() {
    info_.channels.resize(2);
    // Product id 0 gives the single-ended variant, which the last test compares with the
    // differential ids.
    fillQV4OscilloscopeInfo(info_, 0);
    pd3Info_.channels.resize(1);
    fillPD3OscilloscopeInfo(pd3Info_);
  }
  OscilloscopeInfo info_;
  OscilloscopeInfo pd3Info_;
};

TEST_F(QV4VerifierTest, SampleRatesAndTimeoutsAreWholeClockPeriods) {
  const auto qv4 = createQV4OscilloscopeVerify(info_);
  const auto pd3 = createPD3OscilloscopeVerify(pd3Info_);
  const ChannelEnables one = {true, false};
  EXPECT_DOUBLE_EQ(qv4->verifySampleRate(30e6, kMeasureModeBlock, 12, one), 25e6);
  EXPECT_DOUBLE_EQ(qv4->verifySampleRate(100e3, kMeasureModeBlock, 16, one), 97656.25);
  // The lower limit of 1 Hz is applied before the clock is divided, although the divider alone
  // could go down to about 0.023 Hz.
  EXPECT_DOUBLE_EQ(qv4->verifySampleRate(0.01, kMeasureModeBlock, 12, one), 1);
  EXPECT_DOUBLE_EQ(qv4->verifySampleRate(1e6, kMeasureModeStream, 12, one), 500e3);
  EXPECT_EQ(qv4->verifySampleRate(1e6, kMeasureModeBlock, 8, one), 0);
  struct Case {
    double request;
    double expected;
  };
  // 100 MHz / 30 MHz is 3.33, so the PD3 uses the odd divider 3, where the QV4 had to take 4.
  for (const Case& c : {Case{30e6, 100e6 / 3}, Case{45e6, 50e6}, Case{1e9, 100e6}, Case{0, 1}}) {
    EXPECT_DOUBLE_EQ(pd3->verifySampleRate(c.request, kMeasureModeBlock, 10, {true}), c.expected) << c.request;
  }
  EXPECT_EQ(pd3->verifySampleRate(1e6, kMeasureModeBlock, 12, {true}), 0);
  // The raw pointers only borrow: qv4 and pd3 own the verifiers and outlive the loop.
  const std::vector<const AbstractHardwareOscilloscopeVerify*> both = {qv4.get(), pd3.get()};
  for (const AbstractHardwareOscilloscopeVerify* verify : both) {
    // Two roundings follow each other: 0.123 s becomes 0.12 s on the 10 ms timer, then 39.96
    // sample periods become 40, so the result is slightly above 0.12 s. A timeout of -1 passes
    // through as it is, and streaming answers 0.
    EXPECT_DOUBLE_EQ(verify->verifyTriggerTimeout(0.123, kMeasureModeBlock, 333), 40 / 333.0);
    EXPECT_EQ(verify->verifyTriggerTimeout(-1, kMeasureModeBlock, 333), -1);
    EXPECT_EQ(verify->verifyTriggerTimeout(0.5, kMeasureModeStream, 333), 0);
    // Without a sample rate the 10 ms timer value stands.
    EXPECT_DOUBLE_EQ(verify->verifyTriggerTimeout(0.123, kMeasureModeBlock, 0), 0.12);
  }
}

TEST_F(QV4VerifierTest, FillsTheCapabilityRecords) {
  // The top clock of 50 MHz divided by 256 gives 195312.5 Hz at 16 bits, which is below the 500
  // kHz that limits the other two resolutions.
  EXPECT_EQ(info_.sampleRateMax[kMeasureModeStream], (std::vector<double>{500e3, 500e3, 195312.5}));
  EXPECT_EQ(info_.recordLengthMax[kMeasureModeStream], 16777216U);
  EXPECT_EQ(info_.recordLengthMax[kMeasureModeBlock], 131072U);
  EXPECT_FALSE(info_.channels[1].isDifferential);
  EXPECT_EQ(info_.channels[1].impedance, 1e6);
  for (const uint32_t productId : {20U, 39U, 40U, 43U}) {
    // A fresh record for each id keeps values of the previous fill from satisfying the checks.
    OscilloscopeInfo differential;
    differential.channels.resize(2);
    fillQV4OscilloscopeInfo(differential, productId);
    EXPECT_TRUE(differential.channels[1].isDifferential) << productId;
    EXPECT_EQ(differential.channels[1].impedance, 2e6) << productId;
  }
  EXPECT_EQ(pd3Info_.resolutions, (std::vector<uint8_t>{10}));
  EXPECT_EQ(pd3Info_.recordLengthMax[kMeasureModeBlock], 1048576U);
  EXPECT_EQ(pd3Info_.channels[0].connectorType, 2);
  EXPECT_EQ(pd3Info_.channels[0].impedance, 2.1e6);
  EXPECT_EQ(pd3Info_.channels[0].ranges[0].back(), 800);
  EXPECT_TRUE(pd3Info_.triggerInputs.empty());
}

}  // namespace
}  // namespace korvex::hw
