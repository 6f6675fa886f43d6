#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "libkorvex-m.h"

namespace korvex_m_test {
namespace {

// The noise functions need nothing that init sets up; they are called here
// without it on purpose.
const uint32_t kSeed = 5489;

TEST(Noise, SeededIntegerNoiseReproducesTheKnownCodes) {
  std::vector<uint16_t> u16(4);
  ASSERT_EQ(korvex_m_waveform_noise_u16(u16.data(), 4, 0, 65535, &kSeed), 0);
  EXPECT_EQ(u16, (std::vector<uint16_t>{53394, 8878, 59362, 54723}));
  std::vector<uint8_t> u8(4);
  ASSERT_EQ(korvex_m_waveform_noise_u8(u8.data(), 4, 0, 255, &kSeed), 0);
  EXPECT_EQ(u8, (std::vector<uint8_t>{208, 34, 231, 213}));
  std::vector<int16_t> i16(4);
  ASSERT_EQ(korvex_m_waveform_noise_i16(i16.data(), 4, -10, 10, &kSeed), 0);
  EXPECT_EQ(i16, (std::vector<int16_t>{7, -8, 9, 7}));
}

TEST(Noise, SeededRealNoiseTakesTwoDrawsPerSample) {
  std::mt19937 reference(kSeed);
  std::vector<double> f64(3);
  ASSERT_EQ(korvex_m_waveform_noise_f64(f64.data(), 3, 0, 1, &kSeed), 0);
  EXPECT_EQ(f64[0], 0.1354770042967805);
  for (double value : f64) {
    const double r1 = reference(), r2 = reference();
    EXPECT_EQ(value, (r1 + r2 * 4294967296.0) / 18446744073709551616.0);
  }
  std::vector<float> f32(3);
  ASSERT_EQ(korvex_m_waveform_noise_f32(f32.data(), 3, -2, 6, &kSeed), 0);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(f32[i], static_cast<float>(f64[i] * 8 - 2)) << i;
}

TEST(Noise, SeededAddedNoiseReproducesTheKnownValues) {
  std::vector<uint8_t> u8(4, 100);
  ASSERT_EQ(korvex_m_add_noise_u8(u8.data(), 4, 1, 0, 255, &kSeed), 0);
  EXPECT_EQ(u8, (std::vector<uint8_t>{99, 101, 101, 99}));
  std::vector<double> f64 = {10, 20};
  ASSERT_EQ(korvex_m_add_noise_f64(f64.data(), 2, 1, -100, 100, &kSeed), 0);
  EXPECT_NEAR(f64[0] - 10, -0.729045991406439, 1e-15);
  // The second sample's noise is the f64 waveform noise of the same seed, scaled to [-1, 1).
  std::vector<double> noise(2);
  ASSERT_EQ(korvex_m_waveform_noise_f64(noise.data(), 2, -1, 1, &kSeed), 0);
  EXPECT_EQ(f64[1], noise[1] + 20);
}

TEST(Noise, SameSeedSameNoise) {
  const uint32_t seed = 0xdeadbeef;
  std::vector<int16_t> a(1000), b(1000);
  ASSERT_EQ(korvex_m_waveform_noise_i16(a.data(), 1000, -32768, 32767, &seed), 0);
  ASSERT_EQ(korvex_m_waveform_noise_i16(b.data(), 1000, -32768, 32767, &seed), 0);
  EXPECT_EQ(a, b);
  std::vector<float> c(1000, 1.0f), d(1000, 1.0f);
  ASSERT_EQ(korvex_m_add_noise_f32(c.data(), 1000, 0.5f, 0, 2, &seed), 0);
  ASSERT_EQ(korvex_m_add_noise_f32(d.data(), 1000, 0.5f, 0, 2, &seed), 0);
  EXPECT_EQ(c, d);
}

// Calls made in quick succession may fall into the same clock tick; they must
// still give different noise.
TEST(Noise, UnseededCallsDifferFromCallToCall) {
  for (int round = 0; round < 200; ++round) {
    std::vector<uint16_t> a(8), b(8);
    ASSERT_EQ(korvex_m_waveform_noise_u16(a.data(), 8, 0, 65535, nullptr), 0);
    ASSERT_EQ(korvex_m_waveform_noise_u16(b.data(), 8, 0, 65535, nullptr), 0);
    ASSERT_NE(a, b) << "round " << round;
    std::vector<double> c(4, 0.0), d(4, 0.0);
    ASSERT_EQ(korvex_m_add_noise_f64(c.data(), 4, 1, -1, 1, nullptr), 0);
    ASSERT_EQ(korvex_m_add_noise_f64(d.data(), 4, 1, -1, 1, nullptr), 0);
    ASSERT_NE(c, d) << "round " << round;
  }
}

TEST(Noise, EveryCodeOfTheRangeIsEquallyLikely) {
  const uint32_t seed = 42;
  std::vector<uint8_t> data(100000);
  ASSERT_EQ(korvex_m_waveform_noise_u8(data.data(), data.size(), 3, 12, &seed), 0);
  std::vector<int> histogram(256);
  for (uint8_t code : data) ++histogram[code];
  for (int code = 0; code < 256; ++code) {
    if (code < 3 || code > 12) {
      EXPECT_EQ(histogram[code], 0) << code;
    } else {
      EXPECT_NEAR(histogram[code], 10000, 500) << code;
    }
  }
}

TEST(Noise, DegenerateRanges) {
  std::vector<uint8_t> same(16, 0);
  ASSERT_EQ(korvex_m_waveform_noise_u8(same.data(), 16, 77, 77, &kSeed), 0);
  EXPECT_EQ(same, std::vector<uint8_t>(16, 77));
  std::vector<double> flat(4);
  ASSERT_EQ(korvex_m_waveform_noise_f64(flat.data(), 4, 2.5, 2.5, &kSeed), 0);
  EXPECT_EQ(flat, std::vector<double>(4, 2.5));
  // max = min - 1 spans the whole 32-bit range: every sample is min plus one
  // raw draw, truncated to the sample type.
  std::mt19937 reference(kSeed);
  std::vector<int16_t> wrapped(4);
  ASSERT_EQ(korvex_m_waveform_noise_i16(wrapped.data(), 4, 5, 4, &kSeed), 0);
  for (int16_t code : wrapped) EXPECT_EQ(code, static_cast<int16_t>(5 + reference()));
}

TEST(Noise, AddedNoiseStaysWithinTheLimits) {
  // Amplitude 0 adds exactly nothing; only the limits act.
  std::vector<uint8_t> quiet = {0, 10, 50, 90, 255};
  ASSERT_EQ(korvex_m_add_noise_u8(quiet.data(), quiet.size(), 0, 10, 90, &kSeed), 0);
  EXPECT_EQ(quiet, (std::vector<uint8_t>{10, 10, 50, 90, 90}));
  std::vector<uint16_t> at_max(1000, 4000);
  ASSERT_EQ(korvex_m_add_noise_u16(at_max.data(), at_max.size(), 100, 0, 4000, nullptr), 0);
  bool moved = false;
  for (uint16_t code : at_max) {
    EXPECT_LE(code, 4000);
    EXPECT_GE(code, 3900);
    moved = moved || code != 4000;
  }
  EXPECT_TRUE(moved);
  std::vector<int16_t> low(1000, -32768);
  ASSERT_EQ(korvex_m_add_noise_i16(low.data(), low.size(), 1000, -32768, 32767, nullptr), 0);
  for (int16_t code : low) EXPECT_LE(code, -32768 + 1000);
}

TEST(Noise, EmptyAndMissingBuffers) {
  uint8_t untouched = 9;
  EXPECT_EQ(korvex_m_waveform_noise_u8(&untouched, 0, 0, 255, &kSeed), 0);
  EXPECT_EQ(korvex_m_add_noise_u8(&untouched, 0, 5, 0, 255, nullptr), 0);
  EXPECT_EQ(untouched, 9);
  EXPECT_EQ(korvex_m_waveform_noise_f64(nullptr, 0, 0, 1, nullptr), 0);
  EXPECT_EQ(korvex_m_waveform_noise_f64(nullptr, 3, 0, 1, nullptr), KORVEX_M_NULLPTR);
  EXPECT_EQ(korvex_m_add_noise_u16(nullptr, 3, 1, 0, 9, &kSeed), KORVEX_M_NULLPTR);
}

}  // namespace
}  // namespace korvex_m_test
