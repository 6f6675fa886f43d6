/*
 * Checks the sum and square-sum kernels for widening, wrap-around, order of addition, and empty or
 * null input. The kernels add onto the accumulator they are given, so the tests seed it, call, and
 * read it back. For doubles the order of additions changes the rounding, so expected_f64 repeats
 * the order of each processor level in scalar code and the result is compared bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "processor_levels.h"
#include "libkorvex-m.h"

namespace korvex_m_test {
namespace {

using Sum = MathLibrary;

TEST_F(Sum, IntegerSumsWidenThenAdd) {
  const int16_t minus_ones[] = {-1, -1};
  int64_t signed_sum = 10;
  // 10 - 1 - 1 is 8; samples widened without their sign would add 131070 instead.
  ASSERT_EQ(korvex_m_sum_i16(minus_ones, 2, &signed_sum), 0);
  EXPECT_EQ(signed_sum, 8);

  const uint16_t u16[] = {65535, 1};
  uint64_t sum = 0;
  ASSERT_EQ(korvex_m_sum_u16(u16, 2, &sum), 0);
  EXPECT_EQ(sum, 65536u);

  const uint32_t u32[] = {4294967295u, 4294967295u};
  // This seed acts as -1, so the result is one less than the sum of the two samples.
  sum = UINT64_MAX;  // wraps modulo 2^64
  ASSERT_EQ(korvex_m_sum_u32(u32, 2, &sum), 0);
  EXPECT_EQ(sum, 2 * uint64_t{4294967295u} - 1);

  signed_sum = INT64_MAX;
  const int16_t one = 1;
  ASSERT_EQ(korvex_m_sum_i16(&one, 1, &signed_sum), 0);
  EXPECT_EQ(signed_sum, INT64_MIN);
}

TEST_F(Sum, BlockByBlockEqualsWhole) {
  std::vector<uint8_t> data(1001);
  std::mt19937 rng(1);
  for (auto& v : data) v = static_cast<uint8_t>(rng());
  uint64_t whole = 0, halves = 0;
  ASSERT_EQ(korvex_m_sum_u8(data.data(), data.size(), &whole), 0);
  ASSERT_EQ(korvex_m_sum_u8(data.data(), 500, &halves), 0);
  ASSERT_EQ(korvex_m_sum_u8(data.data() + 500, 501, &halves), 0);
  EXPECT_EQ(halves, whole);
  // Both sums above come from the same kernel, so a separate loop confirms the value itself.
  uint64_t expected = 0;
  for (uint8_t v : data) expected += v;
  EXPECT_EQ(whole, expected);
}

TEST_F(Sum, SinglePrecisionSumsInIndexOrder) {
  // 16777216 is 2^24, where neighbouring floats are 2 apart, so adding 1 rounds back. Adding the
  // two 1s together first would give 16777218.
  const float data[] = {16777216.0f, 1.0f, 1.0f};
  float sum = 0;
  ASSERT_EQ(korvex_m_sum_f32(data, 3, &sum), 0);
  EXPECT_EQ(sum, 16777216.0f);  // each 1 is lost
  const float pythagoras[] = {3.0f, 4.0f};
  double squares = 1;
  ASSERT_EQ(korvex_m_square_sum_f32(pythagoras, 2, &squares), 0);
  EXPECT_EQ(squares, 26.0);
}

TEST_F(Sum, EmptyLeavesTheAccumulatorAndNullIsRefused) {
  // Adding +0.0 to -0.0 gives +0.0, so the sign survives only if the kernel adds nothing.
  double d = -0.0;
  for_each_level([&](Level) {
    EXPECT_EQ(korvex_m_sum_f64(nullptr, 0, &d), 0);
    EXPECT_EQ(korvex_m_square_sum_f64(nullptr, 0, nullptr), 0);
  });
  EXPECT_TRUE(std::signbit(d));
  uint64_t u = 5;
  EXPECT_EQ(korvex_m_sum_u8(nullptr, 0, nullptr), 0);
  EXPECT_EQ(korvex_m_sum_u8(nullptr, 3, &u), -1);
  const uint8_t one = 1;
  EXPECT_EQ(korvex_m_sum_u8(&one, 1, nullptr), -1);
  EXPECT_EQ(u, 5u);
}

double term(double x, bool squares) { return squares ? x * x : x; }

// The order in which each level accumulates, written out.
double expected_f64(Level level, const double* x, uint64_t n, double acc, bool squares) {
  switch (level) {
    case Level::Generic: {
      double partial = 0;
      for (uint64_t i = 0; i < n; ++i) partial += term(x[i], squares);
      // The accumulator joins last; seeding the partial sum with it would round differently.
      return partial + acc;
    }
    case Level::Sse42: {
      double even = 0, odd = 0;
      for (uint64_t i = 0; i + 1 < n; i += 2) {
        even += term(x[i], squares);
        odd += term(x[i + 1], squares);
      }
      const double t = even + odd;
      double y = acc;
      // An odd last sample goes to the accumulator, not to a lane: with n = 5 that is x[4].
      if (n % 2) y += term(x[n - 1], squares);
      return t + y;
    }
    default: {
      double p[4] = {0, 0, 0, 0};
      const uint64_t whole = n - n % 4;
      // Four lanes, for AVX and above. With n = 7, x[0] to x[3] fill the lanes and x[4] to x[6] go
      // onto the accumulator.
      for (uint64_t i = 0; i < whole; ++i) p[i % 4] += term(x[i], squares);
      for (uint64_t i = whole; i < n; ++i) acc += term(x[i], squares);
      return (((p[0] + acc) + p[1]) + p[2]) + p[3];
    }
  }
}

TEST_F(Sum, DoublePrecisionSumsKeepEachLevelsOrder) {
  // Magnitudes far apart make every order of accumulation give its own bits.
  std::mt19937_64 rng(4);
  // The longest length is 1025, so the shifted start needs 1026 values.
  std::vector<double> pool(1024 + 4);
  for (auto& v : pool) v = std::ldexp(static_cast<double>(rng() % 1000000) - 5e5, static_cast<int>(rng() % 60) - 30);
  for (bool squares : {false, true}) {
    for_each_level([&](Level level) {
      for (uint64_t misalign : {0, 1}) {
        for (uint64_t n : boundary_lengths()) {
          const double* x = pool.data() + misalign;
          double acc = 0.1;
          // Worked out before the call, which overwrites acc.
          const double want = n == 0 ? acc : expected_f64(level, x, n, acc, squares);
          const int32_t status = squares ? korvex_m_square_sum_f64(x, n, &acc) : korvex_m_sum_f64(x, n, &acc);
          ASSERT_EQ(status, 0);
          ASSERT_EQ(std::memcmp(&acc, &want, sizeof acc), 0) << "n " << n << (squares ? " squares" : "");
        }
      }
    });
  }
}

}  // namespace
}  // namespace korvex_m_test
