/*
 * Checks how the QV5 generator turns requested signal settings into values it can produce. The
 * free functions choose a synthesiser clock, a divider and a pulse length; the verifier builds
 * frequency, amplitude, width, edge times, offset, data length and burst segments on limits from
 * the filled record. Frequency is the central path: in signal mode it decides how many samples
 * make up a period, and the burst segment count in turn has to divide that number.
 */
#include "hardware/verifiers/qv5_generator_verifier.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvex::hw {
namespace {

class QV5GeneratorTest : public ::testing::Test {
 protected:
  QV5GeneratorTest() {
    fillQV5GeneratorInfo(info_);
    verify_ = createQV5GeneratorVerify(info_);
  }
  GeneratorInfo info_;
  std::shared_ptr<HardwareGeneratorVerifyQV5> verify_;
};

TEST(QV5GeneratorClock, SearchesDividersOnTheSynthesiserGrid) {
  // The synthesiser moves in steps of 240 MHz / 2^30, about 0.22 Hz.
  const double step = 240e6 / 1073741824.0;
  uint64_t divider = 0;
  // 100 MHz is reached from a clock near 200 MHz with divider 2. 200 MHz lies a third of a step
  // above a grid point, so the clock is floored to just below it.
  const double clock = computeQV5GeneratorClock(100e6, divider);
  EXPECT_EQ(divider, 2U);
  EXPECT_DOUBLE_EQ(clock, std::floor(200e6 / step) * step);
  EXPECT_LT(clock, 200e6);
  EXPECT_DOUBLE_EQ(computeQV5GeneratorClock(240e6, divider), 240e6);
  EXPECT_EQ(divider, 1U);
  EXPECT_DOUBLE_EQ(computeQV5GeneratorClock(300e6, divider), 240e6);
  EXPECT_EQ(divider, 1U);
  // 240 samples at 240 MHz last one period of 1 MHz. A frequency of 0 gives a length of 1 instead
  // of a division by zero.
  EXPECT_EQ(computeQV5PulseLength(1e6, 1e-7), 240U);
  EXPECT_EQ(computeQV5PulseLength(0, 1e-7), 1U);
  EXPECT_EQ(computeQV5PulseLength(1e-3, 1e-7), 1000000U);
  EXPECT_EQ(computeQV5PulseLength(7e6, 1e-8), 34U);  // 34.29 rounds to 34, within the clock
}

TEST_F(QV5GeneratorTest, FrequencyFollowsTheClockAndSamplesPerPeriod) {
  struct Case {
    double request;
    int32_t mode;
    int32_t type;
    uint64_t dataLength;
    double expected;
    uint64_t samplesPerPeriod;
    int32_t dividerRegister;
  };
  // In signal mode the length passed in is replaced by the samples per period: 240 MHz / 1 kHz =
  // 240000 with divider 1, stored as 0. In sample mode the caller's length stays and the divider
  // does the work. An unknown mode answers 0 and leaves the outputs alone.
  const Case cases[] = {
      {100e6, kFrequencyModeSample, kSignalArbitrary, 1000, 100e6, 1000, 1},
      {1000, kFrequencyModeSignal, kSignalSine, 0, 1000, 240000, 0},
      {1e6, kFrequencyModeSignal, kSignalArbitrary, 1000, 1e6, 240, 0},
      {35e6, kFrequencyModeSignal, kSignalSine, 0, 35e6, 6, 0},  // 6 samples at 210 MHz
      {39e6, kFrequencyModeSignal, kSignalArbitrary, 100, 39e6, 6, 0},
      {1000, 2, kSignalSine, 7, 0, 7, -2},
  };
  for (const Case& c : cases) {
    uint64_t length = c.dataLength;
    double clock = 0;
    // -2 is no result in the other rows, so finding it afterwards shows that the register was not
    // written.
    int32_t reg = -2;
    EXPECT_DOUBLE_EQ(verify_->computeQV5GeneratorFrequency(c.request, c.mode, c.type, length, &clock, &reg), c.expected)
        << c.request;
    EXPECT_EQ(length, c.samplesPerPeriod) << c.request;
    EXPECT_EQ(reg, c.dividerRegister) << c.request;
  }
  // A divider past 2^31 fills the 32-bit register whole.
  uint64_t one = 1;
  double slowClock = 0;
  int32_t slowRegister = 0;
  const double slow = verify_->computeQV5GeneratorFrequency(0.05, kFrequencyModeSample, kSignalArbitrary, one,
                                                            &slowClock, &slowRegister);
  // The register is signed but carries an unsigned value. Casting to uint32_t first keeps a large
  // divider positive, and adding 1 as a double avoids a wrap when all 32 bits are set.
  const double divider = static_cast<double>(static_cast<uint32_t>(slowRegister)) + 1;
  EXPECT_GT(divider, 2147483648.0);
  EXPECT_NEAR(divider, slowClock / slow, 1e-6 * divider);
  uint64_t table = 0;
  // At 1 Hz a full-speed clock would need 240 million samples, so the table stops at 2^18 samples.
  // The clock and register outputs may be left out.
  EXPECT_DOUBLE_EQ(verify_->computeQV5GeneratorFrequency(1, kFrequencyModeSignal, kSignalSquare, table), 1);
  EXPECT_EQ(table, 262144U);
  // A request above the top clock still answers the nearest rate, not a division by 0.
  uint64_t length = 0;
  int32_t reg = -2;
  EXPECT_DOUBLE_EQ(
      verify_->computeQV5GeneratorFrequency(300e6, kFrequencyModeSample, kSignalArbitrary, length, nullptr, &reg),
      240e6);
  EXPECT_EQ(reg, 0);
  EXPECT_DOUBLE_EQ(verify_->verifyFrequency(1e6, kFrequencyModeSignal, kSignalPulse, 0, 1e-7), 1e6);
  EXPECT_DOUBLE_EQ(verify_->verifyFrequency(1e9, kFrequencyModeSample, kSignalArbitrary, 8, 0), 240e6);
}

TEST_F(QV5GeneratorTest, AmplitudeIsRoundedToTheStepsOfItsRange) {
  struct Case {
    double amplitude;
    bool autoRanging;
    uint64_t range;
    double expected;
  };
  // With a fixed range, 0.5 is cut to the 0.12 limit of range 0. With auto ranging the range
  // argument is ignored: 0.0123456 gets the same fine step although range 2 was passed, and
  // 1.00049 keeps a digit that the steps of range 2 would lose.
  const Case cases[] = {
      {0.0123456, false, 0, 0.01235}, {0.5, false, 0, 0.12},      {5.00049, true, 0, 5.0},
      {0.0123456, true, 2, 0.01235},  {1.00049, true, 0, 1.0005}, {1.23456, false, 2, 1.235},
      {1.23456, false, 7, 1.235},  // no such range: steps of the largest
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(verify_->verifyAmplitude(c.amplitude, kSignalSine, c.autoRanging, c.range, 0, false), c.expected)
        << c.amplitude;
  }
}

TEST_F(QV5GeneratorTest, WidthEdgesOffsetAndDataLengthUseTheirResolutions) {
  EXPECT_DOUBLE_EQ(verify_->verifyWidth(33.3e-9, kSignalPulse, 1e6), 33e-9);
  // The period at 1 MHz is 1 µs, and the minimum width of 20 ns has to remain free, so 980 ns is
  // the longest pulse. A frequency of 0 has no period and answers 0.
  EXPECT_DOUBLE_EQ(verify_->verifyWidth(2e-6, kSignalPulse, 1e6), 980e-9);
  EXPECT_DOUBLE_EQ(verify_->verifyWidth(0.123456, kSignalPulse, 1), 0.123456);
  EXPECT_EQ(verify_->verifyWidth(1e-6, kSignalPulse, 0), 0);
  EXPECT_DOUBLE_EQ(verify_->verifyEdgeTime(12.3456789e-9, kSignalPulse, 1e6, 0.5, 500e-9, 8e-9), 12.34568e-9);
  EXPECT_DOUBLE_EQ(verify_->verifyLeadingEdgeTime(12.3456789e-9, kSignalPulse, 1e6, 0.5, 500e-9, 8e-9), 12.34568e-9);
  EXPECT_DOUBLE_EQ(verify_->verifyOffset(1.234567, kSignalSine, 1, false), 1.2346);
  // The length step grows with the length: 200001 is lowered to an even number while 100001 is
  // kept. The ends of the range are 1 and 2^26.
  EXPECT_EQ(verify_->verifyDataLength(200001, kSignalArbitrary), 200000U);
  EXPECT_EQ(verify_->verifyDataLength(100001, kSignalArbitrary), 100001U);
  EXPECT_EQ(verify_->verifyDataLength(0, kSignalArbitrary), 1U);
  EXPECT_EQ(verify_->verifyDataLength(100000000, kSignalArbitrary), 67108864U);
}

TEST_F(QV5GeneratorTest, BurstSegmentsDivideTheSamplesActuallyPlayed) {
  // Sine at 1 kHz plays 240 000 samples per period: 7 segments round to 6 (40 000 each) or 8.
  EXPECT_EQ(verify_->verifyBurstSegmentCount(7, kSignalSine, kFrequencyModeSignal, 1000, 5), 6U);
  // An arbitrary table at a sample frequency keeps its own length.
  EXPECT_EQ(verify_->verifyBurstSegmentCount(7, kSignalArbitrary, kFrequencyModeSample, 1000, 20), 5U);
  EXPECT_EQ(verify_->verifyBurstSegmentCount(0, kSignalArbitrary, kFrequencyModeSample, 1000, 20), 1U);
}

TEST_F(QV5GeneratorTest, FillsTheCapabilityRecord) {
  EXPECT_EQ(info_.modes, 4095U);
  EXPECT_EQ(info_.frequencyMax[kFrequencyModeSignal][kSignalPulse], 10e6);
  EXPECT_EQ(info_.frequencyMax[kFrequencyModeSample][kSignalNoise], 240e6);
  EXPECT_EQ(info_.frequencyModes[kSignalNoise], 2U);
  EXPECT_EQ(info_.widthMin, 2e-8);
  EXPECT_EQ(info_.edgeTimeMin, 8e-9);
  // A fatal assertion, because the next line reads the third element.
  ASSERT_EQ(info_.triggerOutputs.size(), 3U);
  EXPECT_EQ(info_.triggerOutputs[2].events, 39U);
}

}  // namespace
}  // namespace korvex::hw
