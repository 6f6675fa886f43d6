#include "drivers/qv3/qv3_output_stage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "drivers/tests/qv3_generator_calibration.h"

namespace korvex::hw::usb_testing {
namespace {

struct Expected {
  uint8_t pattern;
  uint16_t amplitudeCoarse;
  uint8_t amplitudeFine;
  uint16_t offsetCoarse;
  uint8_t offsetFine;
};

TEST(Qv3OutputStage, LadderPositionsOfTheHandCalibration) {
  struct Case {
    int32_t signalType;
    uint64_t range;
    double amplitude, offset;
    Expected expected;
  };
  // Amplitude: 1.005 V passes six wide steps (14, 30, ... 94): 0.94 + 0.06 at
  // position 94, so position 95 with 0.005 V left of a 0.02 V fine width.
  // Offset 0: 12.04 V to reach; positions 0..112 give 11.3 + 0.7, position 113
  // starts at 12.0 with 0.04 V left of 0.1 V.
  const Case cases[] = {
      {0, 2, 1.005, 0, {5, 95, 64, 113, 102}},
      {1, 1, 0.1005, 0, {6, 95, 64, 113, 102}},
      // 0.503 V: position 48 starts at 0.50, fine width 0.01 (0 mod 16);
      // offset 1 V: 11.04 V, position 104 starts at 11.0.
      {2, 0, 0.00503, 1.0, {0, 48, 77, 104, 102}},
      // Amplitude 0: position 1 at its fine base; a clipped amplitude stops at the range.
      {0, 2, 0, 0, {5, 1, 10, 113, 102}},
      {0, 0, -1, 0, {0, 1, 10, 113, 102}},
      // DC: the level |offset| picks the range, the offset ladder stays at zero.
      {3, 2, 0, -0.00503 * 100, {6, 254, 255, 113, 102}},
      {3, 0, 0, 0.00503, {0, 48, 77, 113, 102}},
      {3, 0, 0, -0.00503, {0, 48, 77, 113, 102}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.signalType << " " << c.range << " " << c.amplitude << " " << c.offset);
    const QV3OutputLevel level = computeQV3OutputLevel(handCalibration(), c.signalType, c.range, c.amplitude, c.offset);
    EXPECT_EQ(level.relayPattern, c.expected.pattern);
    EXPECT_EQ(level.amplitudeCoarse, c.expected.amplitudeCoarse);
    EXPECT_EQ(level.amplitudeFine, c.expected.amplitudeFine);
    EXPECT_EQ(level.offsetCoarse, c.expected.offsetCoarse);
    EXPECT_EQ(level.offsetFine, c.expected.offsetFine);
  }
}

// The offset's fine step stops at its top: 0.04 V left of a 0.001 V width.
TEST(Qv3OutputStage, TheOffsetFineStepSaturatesAtTheTop) {
  QV3OutputCalibration c = handCalibration();
  c.offsetSteps[6].fill(100);
  const QV3OutputLevel level = computeQV3OutputLevel(c, 0, 2, 1.005, 0);
  EXPECT_EQ(level.offsetCoarse, 113);
  EXPECT_EQ(level.offsetFine, 255);
}

TEST(Qv3OutputStage, RelayTransitions) {
  const uint8_t patterns[3] = {0, 6, 5};
  const uint8_t expected[3][3] = {{0x00, 0x02, 0x01}, {0x02, 0x06, 0x07}, {0x01, 0x07, 0x05}};
  for (size_t n = 0; n < 3; ++n)
    for (size_t o = 0; o < 3; ++o) EXPECT_EQ(qv3RelayTransition(patterns[n], patterns[o]), expected[n][o]);
  // No pattern sent yet (8) counts as any other.
  EXPECT_EQ(qv3RelayTransition(6, 8), 0x07);
}

TEST(Qv3OutputStage, BrokenCalibrationsStayInsideTheLadders) {
  QV3OutputCalibration erased;
  std::memset(static_cast<void*>(&erased), 0xFF, sizeof erased);  // an erased memory's bytes
  QV3OutputCalibration zeroed;
  QV3OutputCalibration negative = handCalibration();
  negative.gain = {-30000, -3000, -300};
  negative.zero = {32767, -32768, 32767};
  std::mt19937 random(7);
  std::uniform_real_distribution<double> volts(-30, 30);
  for (const QV3OutputCalibration& c : {erased, zeroed, negative})
    for (int i = 0; i < 200; ++i) {
      const QV3OutputLevel level = computeQV3OutputLevel(c, static_cast<int32_t>(i % 6), static_cast<uint64_t>(i % 4),
                                                         volts(random), volts(random));
      EXPECT_GE(level.amplitudeCoarse, 1);
      EXPECT_LE(level.amplitudeCoarse, 254);
      EXPECT_GE(level.offsetCoarse, 1);
      EXPECT_LE(level.offsetCoarse, 254);
    }
  // A zero fine width puts the fine step at its top.
  const QV3OutputLevel level = computeQV3OutputLevel(zeroed, 0, 2, 1, 0);
  EXPECT_EQ(level.amplitudeCoarse, 254);
  EXPECT_EQ(level.amplitudeFine, 255);
  EXPECT_EQ(level.offsetFine, 255);
}

TEST(Qv3OutputStage, MaximumFrequencyOnlyBetweenTwoAndTenMegahertz) {
  for (const auto& [stored, expected] : {std::pair{5000000, 5e6},
                                         {2000000, 2e6},
                                         {10000000, 10e6},
                                         {10000001, 2e6},
                                         {1999999, 2e6},
                                         {-1, 2e6},
                                         {0, 2e6}}) {
    std::vector<uint8_t> image(4096, 0);
    std::memcpy(image.data() + 713, &stored, 4);
    EXPECT_EQ(readQV3GeneratorMaximumFrequency(image), expected) << stored;
  }
}

TEST(Qv3OutputStage, TheImageHoldsTheCalibration) {
  std::vector<uint8_t> image(4096, 0);
  storeCalibration(image, handCalibration());
  const QV3OutputCalibration read = readQV3OutputCalibration(image);
  EXPECT_EQ(read.amplitudeSteps[5][3], 8000);
  EXPECT_EQ(read.offsetSteps[1][14], 20000);
  EXPECT_EQ(read.zero[2], 400);
  EXPECT_EQ(read.firstFineBase, 10);
  EXPECT_THROW(readQV3OutputCalibration(std::vector<uint8_t>(600, 0)), std::out_of_range);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
