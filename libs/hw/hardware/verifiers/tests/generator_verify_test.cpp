/*
 * Exercises the base rules for signal generators against a capability record that the fixture
 * fills. Amplitude and offset are limited against each other so that the output stays within ±12
 * V, pulse timing is fitted into the period, and burst segments are matched to divisors of the
 * data length. Tests that alter the record build a new verifier after the change.
 */
#include "hardware/verifiers/generator_verify.h"

#include <gtest/gtest.h>

#include "hardware/verifiers/qv3_generator_verifier.h"

namespace korvex::hw {
namespace {

// The QV3 generator's record (±12 V output limits, 0.12/1.2/12 V ranges) with
// pulse, width and burst segment capabilities added for the base rules.
class GeneratorVerifyTest : public ::testing::Test {
 protected:
  // The fill comes first, and the fields set after it give the pulse and burst tests known limits
  // to calculate with.
  GeneratorVerifyTest() {
    fillQV3GeneratorInfo(info_, 0);
    info_.widthMin = 20e-9;
    info_.edgeTimeMin = 8e-9;
    info_.burstSampleCountMin = 1;
    info_.burstSegmentCountMax = 100;
  }
  GeneratorInfo info_;
};

TEST_F(GeneratorVerifyTest, AmplitudeKeepsTheOutputInsideItsLimits) {
  const AbstractHardwareGeneratorVerify verify(info_);
  struct Case {
    double amplitude;
    int32_t type;
    bool autoRanging;
    uint64_t range;
    double offset;
    bool invert;
    double expected;
  };
  // A symmetric signal swings both ways around the offset, so 8 V leaves 12 - 8 = 4 V of
  // amplitude. A pulse swings one way: from -2 V it may rise by the full 12 V, but inverted it
  // falls and has 12 - 2 = 10 V left. Without auto ranging the chosen range is the limit, 1.2 V
  // for range 1.
  const Case cases[] = {
      {6, kSignalSquare, true, 0, 8, false, 4},
      {6, kSignalSquare, true, 0, -8, false, 4},
      {20, kSignalSine, true, 0, 0, false, 12},
      {5, kSignalSine, false, 1, 0, false, 1.2},
      {5, kSignalSine, false, 9, 0, false, 5},  // no such range: the amplitude maximum applies
      {-1, kSignalSine, true, 0, 0, false, 0},
      {12, kSignalPulse, true, 0, -2, false, 12},  // the pulse rises from a negative offset
      {12, kSignalPulse, true, 0, -2, true, 10},   // inverted it falls towards -12 V
      {12, kSignalPulse, true, 0, 4, false, 8},
      {12, kSignalPulse, true, 0, 4, true, 12},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(verify.verifyAmplitude(c.amplitude, c.type, c.autoRanging, c.range, c.offset, c.invert),
                     c.expected)
        << c.amplitude << " type " << c.type << " offset " << c.offset;
  }
  // With the limit switched off, 8 V offset plus 6 V amplitude may exceed 12 V and the request
  // stays at 6.
  info_.outputValueLimited = false;
  EXPECT_DOUBLE_EQ(AbstractHardwareGeneratorVerify(info_).verifyAmplitude(6, kSignalSquare, true, 0, 8, false), 6);
}

TEST_F(GeneratorVerifyTest, OffsetLeavesRoomForTheAmplitude) {
  const AbstractHardwareGeneratorVerify verify(info_);
  struct Case {
    double offset;
    int32_t type;
    double amplitude;
    bool invert;
    double expected;
  };
  // The mirror image of the amplitude rule: a sine of 4 V leaves offsets up to 12 - 4 = 8 V on
  // both sides. DC ignores the amplitude and is clamped at 12 V itself. A pulse needs the room on
  // the side it moves to, above normally and below when inverted. Signal type 9 reserves no room
  // for the amplitude.
  const Case cases[] = {
      {10, kSignalSine, 4, false, 8},   {-10, kSignalSine, 4, false, -8}, {20, kSignalDc, 4, false, 12},
      {11, kSignalDc, 4, false, 11},    {10, kSignalPulse, 4, false, 8},  {-10, kSignalPulse, 4, false, -10},
      {-10, kSignalPulse, 4, true, -8}, {10, kSignalPulse, 4, true, 10},  {11, 9, 4, false, 11},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(verify.verifyOffset(c.offset, c.type, c.amplitude, c.invert), c.expected)
        << c.offset << " type " << c.type;
  }
}

TEST_F(GeneratorVerifyTest, WidthAndEdgeTimesFitThePulsePeriod) {
  const AbstractHardwareGeneratorVerify verify(info_);
  // At frequency 0 there is no period to fit a width into, so the result is 0.
  EXPECT_EQ(verify.verifyWidth(1e-6, kSignalPulse, 0), 0);
  // A 1 MHz pulse has a period of 1 us, and the minimum width of 20 ns must remain for the rest of
  // it, so 2 us is cut to 980 ns.
  EXPECT_DOUBLE_EQ(verify.verifyWidth(2e-6, kSignalPulse, 1e6), 1e-6 - 20e-9);
  EXPECT_DOUBLE_EQ(verify.verifyWidth(1e-9, kSignalPulse, 1e6), 20e-9);
  // Edge times apply to pulses with a period; a sine or a frequency of 0 gives 0.
  EXPECT_EQ(verify.verifyEdgeTime(1e-7, kSignalSine, 1e6, 0.5, 0.2e-6, 0.1e-6), 0);
  EXPECT_EQ(verify.verifyEdgeTime(1e-7, kSignalPulse, 0, 0.5, 0.2e-6, 0.1e-6), 0);
  EXPECT_NEAR(verify.verifyEdgeTime(1e-6, kSignalPulse, 1e6, 0.5, 0.2e-6, 0.1e-6), 0.22e-6, 1e-18);
  // A request below the 8 ns minimum is raised to it while the pulse has room for the edge.
  EXPECT_DOUBLE_EQ(verify.verifyEdgeTime(1e-9, kSignalPulse, 1e6, 0.5, 0.2e-6, 0.1e-6), 8e-9);
  // Raising the last argument from 0.1 us to 0.5 us leaves no room, and the result is then 0
  // instead of the 8 ns minimum.
  EXPECT_EQ(verify.verifyEdgeTime(1e-9, kSignalPulse, 1e6, 0.5, 0.2e-6, 0.5e-6), 0);
  // Leading and trailing edges get the same limit as the general edge time for the same arguments.
  EXPECT_NEAR(verify.verifyLeadingEdgeTime(1e-6, kSignalPulse, 1e6, 0.5, 0.2e-6, 0.1e-6), 0.22e-6, 1e-18);
  EXPECT_NEAR(verify.verifyTrailingEdgeTime(1e-6, kSignalPulse, 1e6, 0.5, 0.2e-6, 0.1e-6), 0.22e-6, 1e-18);
}

TEST_F(GeneratorVerifyTest, ClampsFrequencyPhaseSymmetryAndDataLength) {
  const AbstractHardwareGeneratorVerify verify(info_);
  EXPECT_EQ(verify.verifyFrequency(5e6, kFrequencyModeSignal, kSignalSine, 0, 0), 2e6);
  EXPECT_EQ(verify.verifyFrequency(0, kFrequencyModeSample, kSignalArbitrary, 0, 0), 1);
  // Mode 2 and signal type 7 yield 0 instead of a clamped rate, so a caller can tell them from a
  // limited request.
  EXPECT_EQ(verify.verifyFrequency(1e3, 2, kSignalSine, 0, 0), 0);
  EXPECT_EQ(verify.verifyFrequency(1e3, kFrequencyModeSignal, 7, 0, 0), 0);
  EXPECT_EQ(verify.verifyPhase(0.5, kSignalSine), 0);
  EXPECT_EQ(verify.verifySymmetry(1.5, kSignalSine), 1);
  EXPECT_EQ(verify.verifyDataLength(1, kSignalArbitrary), 2U);
  EXPECT_EQ(verify.verifyDataLength(1000000, kSignalArbitrary), 262144U);
}

TEST_F(GeneratorVerifyTest, BurstSegmentCountIsTheNearestDivisorOfTheDataLength) {
  struct Case {
    uint64_t request;
    uint64_t segmentMax;
    uint64_t sampleMin;
    uint64_t dataLength;
    uint64_t expected;
  };
  // A segment count must divide the data length. For 12 samples the request 5 lies between the
  // divisors 4 and 6. In the second row 8 is 2 away from both 6 and the maximum 10, so the tie
  // goes down to 6. For the prime 13, request 7 is 6 away from both 1 and 13 and also goes down.
  const Case cases[] = {
      {5, 100, 1, 12, 4},  // 4 and 6 are equally near: ties go down
      {8, 10, 1, 12, 6},   // the maximum 10 counts as the upper neighbour
      {0, 100, 1, 12, 1},   {6, 100, 1, 12, 6},
      {50, 100, 1, 12, 12}, {7, 100, 1, 13, 1},  // a prime length has only 1 below
      {11, 100, 1, 13, 13}, {5, 100, 3, 12, 4},  // at least 3 samples per segment: at most 4 segments
      {5, 100, 0, 12, 4},                        // no minimum sample count: every sample may start a segment
      {5, 0, 1, 12, 1},                          // no segments at all: one is the nearest the output plays
      {5, 100, 20, 12, 1},                       // data shorter than one segment's minimum
      {5, 100, 1, 0, 1},
  };
  for (const Case& c : cases) {
    info_.burstSegmentCountMax = c.segmentMax;
    info_.burstSampleCountMin = c.sampleMin;
    // Built inside the loop after both fields are set, so the verifier starts from the limits of
    // the current case.
    const AbstractHardwareGeneratorVerify verify(info_);
    EXPECT_EQ(verify.verifyBurstSegmentCount(c.request, kSignalArbitrary, kFrequencyModeSample, 1e3, c.dataLength),
              c.expected)
        << c.request << " of " << c.dataLength << " max " << c.segmentMax << " min " << c.sampleMin;
  }
}

}  // namespace
}  // namespace korvex::hw
