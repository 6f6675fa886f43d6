#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "libkorvex-m.h"
#include "processor_levels.h"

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

// The mappings from raw draws to values, written out over std::mt19937: every
// processor level must give these bits for every seed and length.
double reference_unit(std::mt19937& mt) {
  const double r1 = mt(), r2 = mt();
  const double c = (r1 + r2 * 0x1p32) * 0x1p-64;
  return c < 1.0 ? c : 1.0 - 0x1p-53;
}

template <class T>
std::vector<T> reference_waveform(uint64_t count, T min, T max, uint32_t seed) {
  std::mt19937 mt(seed);
  std::vector<T> out(count);
  for (T& value : out) {
    if constexpr (std::is_floating_point_v<T>) {
      value = static_cast<T>(reference_unit(mt) * (static_cast<double>(max) - min) + min);
    } else {
      // The span modulo 2^32; max = min - 1 spans all of it and keeps every draw.
      const uint64_t range = uint64_t{static_cast<uint32_t>(int32_t{max} - int32_t{min})} + 1;
      const uint64_t scaling = range > UINT32_MAX ? 1 : UINT32_MAX / range, limit = range * scaling;
      uint64_t draw = mt();
      while (draw >= limit) draw = mt();
      value = static_cast<T>(min + static_cast<int64_t>(draw / scaling));
    }
  }
  return out;
}

template <class T>
std::vector<T> reference_added(std::vector<T> data, T amplitude, T min, T max, uint32_t seed) {
  std::mt19937 mt(seed);
  const double a = amplitude;
  for (T& value : data) {
    double v = reference_unit(mt) * (a + a) - a + static_cast<double>(value);
    v = min > v ? min : max < v ? max : v;
    value = std::is_floating_point_v<T> ? static_cast<T>(v) : static_cast<T>(std::round(v));
  }
  return data;
}

// Bit for bit, so that NaN samples compare too.
template <class T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Samples that cross both limits, with NaN among the real ones.
template <class T>
std::vector<T> signal(uint64_t count, double lo, double hi) {
  std::vector<T> data(count);
  for (uint64_t i = 0; i < count; ++i) data[i] = static_cast<T>(lo + std::fmod(i * 37.0, hi - lo + 1));
  if constexpr (std::is_floating_point_v<T>) {
    if (count > 5) data[5] = NAN;
  }
  return data;
}

// Around the vector widths, a block of 624 draws (312 real values) and a few blocks.
std::vector<uint64_t> noise_lengths() {
  std::vector<uint64_t> lengths = korvex_m_test::boundary_lengths();
  for (uint64_t n : {311, 312, 313, 623, 624, 625, 935, 936, 937, 1247, 1248, 1249, 5000}) lengths.push_back(n);
  return lengths;
}

const uint32_t kSeeds[] = {5489, 0, 1, 0xdeadbeef, 0xffffffff};

using NoiseLevels = MathLibrary;

TEST_F(NoiseLevels, EveryLevelDrawsTheSequenceOfMt19937) {
  for_each_level([](Level) {
    for (uint32_t seed : kSeeds) {
      for (uint64_t n : noise_lengths()) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << ", " << n << " samples");
        std::vector<double> f64(n);
        ASSERT_EQ(korvex_m_waveform_noise_f64(f64.data(), n, -3, 5, &seed), 0);
        EXPECT_TRUE(same_bits(f64, reference_waveform<double>(n, -3, 5, seed)));
        std::vector<float> f32(n);
        ASSERT_EQ(korvex_m_waveform_noise_f32(f32.data(), n, -1, 1, &seed), 0);
        EXPECT_TRUE(same_bits(f32, reference_waveform<float>(n, -1, 1, seed)));
        std::vector<uint16_t> u16(n);
        ASSERT_EQ(korvex_m_waveform_noise_u16(u16.data(), n, 0, 65535, &seed), 0);
        EXPECT_EQ(u16, reference_waveform<uint16_t>(n, 0, 65535, seed));
        std::vector<uint8_t> u8(n);
        ASSERT_EQ(korvex_m_waveform_noise_u8(u8.data(), n, 3, 12, &seed), 0);
        EXPECT_EQ(u8, reference_waveform<uint8_t>(n, 3, 12, seed));
        std::vector<int16_t> i16(n);
        ASSERT_EQ(korvex_m_waveform_noise_i16(i16.data(), n, -32768, 32767, &seed), 0);
        EXPECT_EQ(i16, reference_waveform<int16_t>(n, -32768, 32767, seed));
      }
    }
  });
}

TEST_F(NoiseLevels, EveryLevelAddsTheNoiseOfMt19937) {
  for_each_level([](Level) {
    for (uint32_t seed : kSeeds) {
      for (uint64_t n : noise_lengths()) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << ", " << n << " samples");
        auto u8 = signal<uint8_t>(n, 0, 255);
        const auto u8_expected = reference_added<uint8_t>(u8, 20, 10, 240, seed);
        ASSERT_EQ(korvex_m_add_noise_u8(u8.data(), n, 20, 10, 240, &seed), 0);
        EXPECT_EQ(u8, u8_expected);
        auto u16 = signal<uint16_t>(n, 0, 4095);
        const auto u16_expected = reference_added<uint16_t>(u16, 8, 0, 4095, seed);
        ASSERT_EQ(korvex_m_add_noise_u16(u16.data(), n, 8, 0, 4095, &seed), 0);
        EXPECT_EQ(u16, u16_expected);
        auto i16 = signal<int16_t>(n, -32768, 32767);
        const auto i16_expected = reference_added<int16_t>(i16, 1000, -30000, 30000, seed);
        ASSERT_EQ(korvex_m_add_noise_i16(i16.data(), n, 1000, -30000, 30000, &seed), 0);
        EXPECT_EQ(i16, i16_expected);
        auto f32 = signal<float>(n, -2, 2);
        const auto f32_expected = reference_added<float>(f32, 0.01f, -2, 2, seed);
        ASSERT_EQ(korvex_m_add_noise_f32(f32.data(), n, 0.01f, -2, 2, &seed), 0);
        EXPECT_TRUE(same_bits(f32, f32_expected));
        auto f64 = signal<double>(n, -5, 5);
        const auto f64_expected = reference_added<double>(f64, 0.5, -5, 5, seed);
        ASSERT_EQ(korvex_m_add_noise_f64(f64.data(), n, 0.5, -5, 5, &seed), 0);
        EXPECT_TRUE(same_bits(f64, f64_expected));
      }
    }
  });
}

// The integer forms divide by the scaling without a division instruction,
// and take a vector of codes at once unless one of its draws is thrown away.
// Narrow and wide ranges, whose scalings are large, small and odd, keep the
// exact quotient; the widest range that throws away most draws shows that a
// thrown-away draw inside a vector keeps the sequence.
TEST_F(NoiseLevels, IntegerNoiseKeepsTheExactQuotientOfEveryRange) {
  struct Range {
    int16_t min, max;
    uint64_t count;
  };
  // 2^32 mod 65175 is 65146, the most of any 16-bit range: about 1.5e-5 of the draws.
  const Range kRanges[] = {{0, 0, 2000},      {0, 1, 2000},          {-1, 1, 2000},
                           {-10, 10, 2000},   {0, 2, 2000},          {100, 355, 2000},
                           {-32768, 0, 2000}, {-32767, 32767, 2000}, {-32768, 32406, 300000}};
  for_each_level([&](Level) {
    for (const Range& r : kRanges) {
      for (uint32_t seed : kSeeds) {
        SCOPED_TRACE(::testing::Message() << r.min << ".." << r.max << ", seed " << seed);
        std::vector<int16_t> i16(r.count);
        ASSERT_EQ(korvex_m_waveform_noise_i16(i16.data(), i16.size(), r.min, r.max, &seed), 0);
        EXPECT_EQ(i16, reference_waveform<int16_t>(i16.size(), r.min, r.max, seed));
      }
    }
  });
  // The case above does throw draws away.
  std::mt19937 mt(kSeeds[0]);
  const uint32_t limit = 65175u * (UINT32_MAX / 65175u);
  int thrown = 0;
  for (int k = 0; k < 300000; ++k) thrown += mt() >= limit ? 1 : 0;
  EXPECT_GT(thrown, 0);
}

// A minimum above the maximum makes a span of 2^31 codes or more once taken
// modulo 2^32, whose scaling is 1: every level gives min plus each draw below
// the span, as the generic form does, and never a code of another draw.
int32_t waveform_noise(uint8_t* data, uint64_t n, uint8_t min, uint8_t max, const uint32_t* seed) {
  return korvex_m_waveform_noise_u8(data, n, min, max, seed);
}
int32_t waveform_noise(int16_t* data, uint64_t n, int16_t min, int16_t max, const uint32_t* seed) {
  return korvex_m_waveform_noise_i16(data, n, min, max, seed);
}
int32_t waveform_noise(uint16_t* data, uint64_t n, uint16_t min, uint16_t max, const uint32_t* seed) {
  return korvex_m_waveform_noise_u16(data, n, min, max, seed);
}

template <class T>
void check_reversed_range(T min, T max) {
  for (uint32_t seed : kSeeds) {
    for (uint64_t n : {uint64_t{1}, uint64_t{7}, uint64_t{64}, uint64_t{625}, uint64_t{5000}}) {
      SCOPED_TRACE(::testing::Message() << +min << ".." << +max << ", seed " << seed << ", " << n << " samples");
      std::vector<T> codes(n);
      ASSERT_EQ(waveform_noise(codes.data(), n, min, max, &seed), 0);
      EXPECT_EQ(codes, reference_waveform<T>(n, min, max, seed));
    }
  }
}

TEST_F(NoiseLevels, EveryLevelTakesARangeWithItsMinimumAboveItsMaximumAsTheGenericFormDoes) {
  for_each_level([](Level) {
    for (const auto& [min, max] : {std::pair<uint8_t, uint8_t>{200, 100}, {1, 0}, {255, 0}, {255, 254}})
      check_reversed_range<uint8_t>(min, max);
    for (const auto& [min, max] : {std::pair<int16_t, int16_t>{100, -100}, {32767, -32768}, {0, -1}, {5, 4}})
      check_reversed_range<int16_t>(min, max);
    for (const auto& [min, max] : {std::pair<uint16_t, uint16_t>{40000, 100}, {1, 0}, {65535, 0}})
      check_reversed_range<uint16_t>(min, max);
  });
}

}  // namespace
}  // namespace korvex_m_test
