#include "drivers/qv3/qv3_waveform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hardware/verifiers/qv3_generator_clock.h"

namespace korvex::hw {
namespace {

GeneratorSettings wave(int32_t type, double symmetry = 0.5) {
  GeneratorSettings settings;
  settings.signalType = type;
  settings.symmetry = symmetry;
  return settings;
}

TEST(Qv3Waveform, SinesStartAtTheirRisingZeroCrossing) {
  for (double g : {0.5, 0.25, 0.8}) {
    SCOPED_TRACE(g);
    const std::vector<uint16_t> samples = buildQV3Waveform(wave(0, g), true);
    const auto n = static_cast<double>(samples.size());
    ASSERT_EQ(samples.size(), computeQV3DataLength(0, g, 0));
    auto at = [&](double fraction) {
      return samples[static_cast<size_t>(std::llround(fraction * n)) % samples.size()];
    };
    // Rising zero, top after g/2 of the period, falling zero at the half,
    // bottom after the falling half of 1 - g.
    EXPECT_NEAR(at(0), 32768, 1);
    EXPECT_NEAR(at(g / 2), 65535, 1);
    EXPECT_NEAR(at(0.5), 32768, 1);
    EXPECT_NEAR(at(1 - g / 2), 1, 1);
  }
}

TEST(Qv3Waveform, Triangles) {
  struct Case {
    double g;
    uint16_t first, quarter, half;
  };
  // g = 0 falls all period, g = 1 rises all period.
  const Case cases[] = {{0, 65535, 49151, 32768}, {0.5, 32768, 65535, 32768}, {1, 32768, 49151, 1}};
  for (const Case& c : cases) {
    const std::vector<uint16_t> samples = buildQV3Waveform(wave(1, c.g), true);
    const size_t n = samples.size();
    EXPECT_EQ(samples[0], c.first) << c.g;
    EXPECT_NEAR(samples[n / 4], c.quarter, 1) << c.g;
    EXPECT_NEAR(samples[n / 2], c.half, 1) << c.g;
  }
}

TEST(Qv3Waveform, SquareHighPartStaysInsideTheMemory) {
  for (const auto& [g, high] : {std::pair{0.3, size_t{307}}, {0.5, 512}, {1.7, 1024}, {-0.4, 0}}) {
    const std::vector<uint16_t> samples = buildQV3Waveform(wave(2, g), true);
    ASSERT_EQ(samples.size(), 1024u);
    EXPECT_EQ(std::count(samples.begin(), samples.end(), 0xFFFF), static_cast<long>(high)) << g;
    EXPECT_EQ(std::count(samples.begin(), samples.end(), 0x0001), static_cast<long>(1024 - high)) << g;
    if (high > 0 && high < 1024) {
      EXPECT_EQ(samples[high - 1], 0xFFFF);
    }
  }
}

TEST(Qv3Waveform, DcNoiseAndArbitrary) {
  EXPECT_EQ(buildQV3Waveform(wave(3), true), (std::vector<uint16_t>{0xFFFF, 0xFFFF}));
  EXPECT_EQ(buildQV3Waveform(wave(3), false), (std::vector<uint16_t>{0x0001, 0x0001}));
  const std::vector<uint16_t> noise = buildQV3Waveform(wave(4), true);
  EXPECT_EQ(noise.size(), 262144u);
  EXPECT_EQ(noise, buildQV3Waveform(wave(4), true));  // seeded: the same every time

  GeneratorSettings arbitrary = wave(5);
  const uint16_t data[4] = {0, 300, 600, 900};
  arbitrary.data.resize(sizeof data);
  std::memcpy(arbitrary.data.data(), data, sizeof data);
  arbitrary.dataLength = 4;
  EXPECT_EQ(buildQV3Waveform(arbitrary, true), (std::vector<uint16_t>{0, 300, 600, 900}));
  arbitrary.dataLength = 3;  // rounded up to 4 samples, interpolated
  const std::vector<uint16_t> interpolated = buildQV3Waveform(arbitrary, true);
  ASSERT_EQ(interpolated.size(), 4u);
  EXPECT_EQ(interpolated.front(), 0);
  EXPECT_EQ(interpolated.back(), 600);
  EXPECT_TRUE(std::is_sorted(interpolated.begin(), interpolated.end()));
  EXPECT_NE(interpolated[1], 300);
  // A length beyond the data held reads only the data held.
  arbitrary.dataLength = 1000;
  const std::vector<uint16_t> stretched = buildQV3Waveform(arbitrary, true);
  EXPECT_EQ(stretched.size(), 1024u);
  EXPECT_EQ(stretched.front(), 0);
  EXPECT_EQ(stretched.back(), 900);
  arbitrary.data.clear();
  EXPECT_THROW(buildQV3Waveform(arbitrary, true), std::runtime_error);
}

TEST(Qv3Waveform, UnknownSignalTypesAreRefused) {
  for (int32_t type : {6, 7, -1, 1000}) {
    try {
      buildQV3Waveform(wave(type), true);
      ADD_FAILURE() << type;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Unsupported signal type");
    }
  }
}

TEST(Qv3Waveform, MaskAndStepOfTheAccumulator) {
  EXPECT_EQ(qv3WaveformStep(2).mask, 0xC00000u);
  EXPECT_EQ(qv3WaveformStep(2).step, 0x400000u);
  EXPECT_EQ(qv3WaveformStep(1024).mask, 0xFFE000u);
  EXPECT_EQ(qv3WaveformStep(1024).step, 0x2000u);
  EXPECT_EQ(qv3WaveformStep(262144).mask, 0xFFFFE0u);
  EXPECT_EQ(qv3WaveformStep(262144).step, 0x20u);
}

}  // namespace
}  // namespace korvex::hw
