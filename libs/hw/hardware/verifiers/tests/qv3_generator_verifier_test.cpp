/*
 * Tests how the QV3 generator turns a requested frequency into clock settings and how its verifier
 * reports the values really produced. In signal mode a phase increment steps through a table of
 * 2^23 positions; in sample mode a clock, possibly divided, plays the data with a fixed step. The
 * clock functions read their limits from the capability record, so the fixture fills it before it
 * creates the verifier.
 */
#include "hardware/verifiers/qv3_generator_verifier.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "hardware/verifiers/qv3_generator_clock.h"

namespace korvex::hw {
namespace {

class QV3GeneratorTest : public ::testing::Test {
 protected:
  QV3GeneratorTest() {
    fillQV3GeneratorInfo(info_, 13000);
    verify_ = createQV3GeneratorVerify(info_);
  }
  GeneratorInfo info_;
  std::shared_ptr<HardwareGeneratorVerifyQV3> verify_;
};

TEST_F(QV3GeneratorTest, DdsClockPicksTheFastestClockWithEnoughIncrementSteps) {
  struct Case {
    double request;
    uint8_t code;
    uint32_t increment;
  };
  // The increment is the frequency × 2^23 / clock, rounded: 1000 × 8388608 / 5e6 = 1677.7 becomes
  // 1678. One step of a 5 MHz clock is about 0.6 Hz, so 1000 steps stay below 1 kHz, while at 10
  // MHz they would be about 1.2 kHz.
  const Case cases[] = {
      {1000, 0x15, 1678},                    // 5 MHz: the first clock whose 1000 steps stay below 1 kHz
      {10000, 0x11, 1678}, {50, 0x16, 168},  // 100 steps below 100 Hz: 2.5 MHz
      {0.5, 0x19, 27},                       // 10 steps below 1 Hz: 156.25 kHz
      {5e6, 0x11, 335544},                   // clamped to 2 MHz
  };
  for (const Case& c : cases) {
    QV3GeneratorClock clock;
    // The frequency is passed by reference and overwritten with the rate achieved, so each case
    // works on a copy.
    double frequency = c.request;
    computeQV3GeneratorClock(clock, frequency, kFrequencyModeSignal, 0, info_);
    EXPECT_EQ(clock.code, c.code) << c.request;
    EXPECT_EQ(clock.value, c.increment) << c.request;
    EXPECT_EQ(clock.counter, 0) << c.request;
  }
  QV3GeneratorClock clock;
  double frequency = 1000;
  computeQV3GeneratorClock(clock, frequency, kFrequencyModeSignal, 0, info_);
  // The rounded increment gives about 1000.17 Hz, and this value is reported back instead of the
  // request.
  EXPECT_DOUBLE_EQ(frequency, 5e6 * 1678 / 8388608.0);
  // 1678 is 0x68E and is stored in three bytes, low byte first, followed by the clock code and the
  // two counter bytes.
  EXPECT_EQ(clock.bytes(), (std::array<uint8_t, 6>{0x8E, 0x06, 0x00, 0x15, 0, 0}));
}

TEST_F(QV3GeneratorTest, SampleClockUsesExactDdsClocksOrTheNearestDividedOne) {
  struct Case {
    double request;
    uint64_t dataLength;
    double expected;
    uint8_t code;
    uint16_t counter;
    uint32_t step;
  };
  // The counter holds the divider minus one: 3 MHz becomes 25 MHz / 8 = 3.125 MHz with counter 7.
  // The step is 2^23 divided by the data length, so 1024 samples give 8192. A length of 0 gets the
  // same step as a length of 2, and a step below 1 is raised to 1.
  const Case cases[] = {
      {10e6, 1024, 10e6, 0x14, 0, 1 << 13},
      {40e6, 262144, 50e6, 0x11, 0, 32},
      {3e6, 0, 3.125e6, 0x21, 7, 0x400000},
      {100e6, 2, 50e6, 0x11, 0, 1 << 22},                   // clamped to the 50 MHz maximum
      {0.1, 1024, 19531.25 / 19531, 0x2A, 19530, 1 << 13},  // raised to 1 Hz, then divided
      {8e6, 1 << 30, 25e6 / 3, 0x21, 2, 1},                 // a table beyond the step range saturates the step
  };
  for (const Case& c : cases) {
    QV3GeneratorClock clock;
    double frequency = c.request;
    computeQV3GeneratorClock(clock, frequency, kFrequencyModeSample, c.dataLength, info_);
    EXPECT_DOUBLE_EQ(frequency, c.expected) << c.request;
    EXPECT_EQ(clock.code, c.code) << c.request;
    EXPECT_EQ(clock.counter, c.counter) << c.request;
    EXPECT_EQ(clock.value, c.step) << c.request;
  }
  // The verifier must agree with the clock calculation above, otherwise a verified frequency would
  // change again when it is set.
  EXPECT_DOUBLE_EQ(verify_->verifyFrequency(3e6, kFrequencyModeSample, kSignalArbitrary, 1024, 0), 3.125e6);
  EXPECT_DOUBLE_EQ(verify_->verifyFrequency(1000, kFrequencyModeSignal, kSignalSine, 0, 0), 5e6 * 1678 / 8388608.0);
}

TEST_F(QV3GeneratorTest, DataLengthIsAPowerOfTwoPerSignalType) {
  struct Case {
    int32_t type;
    uint64_t request;
    uint64_t expected;
  };
  // For arbitrary data the request counts: 1000 becomes 1024, and the result stays within 2 and
  // 262144. The other types here ignore the request of 10 and use a length that depends on the
  // signal.
  const Case cases[] = {
      {kSignalArbitrary, 1000, 1024}, {kSignalArbitrary, 1, 2},  {kSignalArbitrary, 500000, 262144},
      {kSignalArbitrary, 4096, 4096}, {kSignalSine, 10, 262144}, {kSignalTriangle, 10, 262144},
      {kSignalNoise, 10, 262144},     {kSignalSquare, 10, 1024}, {kSignalDc, 10, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(verify_->verifyDataLength(c.request, c.type), c.expected) << c.type;
  // About 51472 samples are needed, and the next power of two is 65536.
  EXPECT_EQ(computeQV3DataLength(kSignalSine, 0.5, 0), 65536U);       // π × 16384 samples
  EXPECT_EQ(computeQV3DataLength(kSignalTriangle, 0.75, 0), 65536U);  // 2 × 2 × 16384
  EXPECT_THROW(computeQV3DataLength(kSignalPulse, 0.5, 0), std::runtime_error);
}

TEST_F(QV3GeneratorTest, OffsetIsRoundedToTheOutputSteps) {
  // DC is rounded to 1 mV here, and the sine with amplitude 1 to 10 mV.
  EXPECT_DOUBLE_EQ(verify_->verifyOffset(1.2346, kSignalDc, 0, false), 1.235);
  EXPECT_DOUBLE_EQ(verify_->verifyOffset(1.2346, kSignalSine, 1, false), 1.23);
  // The offset is limited before the output would pass 12 V: 12 - 1 = 11.
  EXPECT_DOUBLE_EQ(verify_->verifyOffset(11.5, kSignalSine, 1, false), 11);
}

TEST_F(QV3GeneratorTest, FillsTheCapabilityRecord) {
  // Bits 0 to 5 are set, one for each supported signal type.
  EXPECT_EQ(info_.signalTypes, 63U);
  ASSERT_EQ(info_.amplitudeRanges.size(), 3U);
  EXPECT_DOUBLE_EQ(info_.amplitudeRanges[0], 0.12);
  EXPECT_DOUBLE_EQ(info_.amplitudeRanges[1], 1.2);
  EXPECT_DOUBLE_EQ(info_.amplitudeRanges[2], 12);
  EXPECT_EQ(info_.frequencyMax[kFrequencyModeSignal][kSignalArbitrary], 2e6);
  EXPECT_EQ(info_.frequencyMax[kFrequencyModeSample][kSignalArbitrary], 50e6);
  // Pulse has no frequency modes in this record, so its maximum stays 0.
  EXPECT_EQ(info_.frequencyMax[kFrequencyModeSignal][kSignalPulse], 0);
  EXPECT_EQ(info_.frequencyModes[kSignalArbitrary], 3U);
  EXPECT_EQ(info_.dataRawValueZero, 32768U);
  ASSERT_EQ(info_.triggerInputs.size(), 1U);
  EXPECT_EQ(info_.triggerInputs[0].name, "GEN TRIG IN");
  GeneratorInfo older;
  // Set before the fill, which takes the existing modes into account and then enters pulse limits
  // too. The lower second argument, 12940 instead of 13000, leaves out the trigger input.
  older.frequencyModes[kSignalPulse] = 3;
  fillQV3GeneratorInfo(older, 12940);
  EXPECT_TRUE(older.triggerInputs.empty());
  EXPECT_EQ(older.frequencyMax[kFrequencyModeSignal][kSignalPulse], 2e6);
  EXPECT_EQ(older.frequencyMax[kFrequencyModeSample][kSignalPulse], 50e6);
}

}  // namespace
}  // namespace korvex::hw
