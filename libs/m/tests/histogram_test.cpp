// SPDX-License-Identifier: GPL-3.0-or-later
// Linear histograms with and without the out-of-range counters.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "libkorvex-m.h"

namespace {

// Ten bins over 0 to 10 are one unit wide. Three samples are in range, and an outlier adds to the
// return value only when its counter is passed, which gives 5, 3, 4 and 4.
TEST(Histogram, OutOfRangeCountersAreOptional) {
  const int16_t data[] = {-1, 0, 9, 10, 11};
  struct Case {
    bool below, above;
    uint64_t result;
    uint32_t below_count, above_count;
  };
  const Case cases[] = {{true, true, 5, 1, 1}, {false, false, 3, 0, 0}, {true, false, 4, 1, 0}, {false, true, 4, 0, 1}};
  for (const auto& c : cases) {
    std::vector<uint32_t> bins(10, 0);
    uint32_t below = 0, above = 0;
    const uint64_t n = korvex_m_histogram_lin_1d_i16u32(data, 5, 0, 10, bins.data(), bins.size(),
                                                        c.below ? &below : nullptr, c.above ? &above : nullptr);
    EXPECT_EQ(n, c.result) << c.below << c.above;
    EXPECT_EQ(bins[0], 1u);
    EXPECT_EQ(bins[9], 2u);  // 9 and max itself
    EXPECT_EQ(below, c.below_count);
    EXPECT_EQ(above, c.above_count);
  }
}

// Exact arithmetic puts 9 on the lower edge of bin 7, since 9 * 14 / 18 = 7. Multiplying before
// dividing would therefore move the sample up one bin.
TEST(Histogram, IndexDividesByTheRoundedWidth) {
  const uint8_t nine = 9;
  std::vector<uint16_t> bins(14, 0);
  ASSERT_EQ(korvex_m_histogram_lin_1d_u8u16(&nine, 1, 0, 18, bins.data(), bins.size(), nullptr, nullptr), 1u);
  EXPECT_EQ(bins[6], 1);  // 9 / (18 / 14) = 6.999999999999999
}

// With bins 0.25 wide, one call adds 2, 0, 1 and 2, where 1.0 joins 0.99 in the last bin. The
// second call must add to these counts without clearing them first.
TEST(Histogram, BinsAccumulateAcrossCalls) {
  const double data[] = {0.1, 0.2, 0.55, 0.99, 1.0};
  std::vector<uint64_t> bins(4, 0);
  for (int call = 1; call <= 2; ++call) {
    ASSERT_EQ(korvex_m_histogram_lin_1d_f64u64(data, 5, 0, 1, bins.data(), 4, nullptr, nullptr), 5u);
    EXPECT_EQ(bins, (std::vector<uint64_t>{2u * call, 0, 1u * call, 2u * call}));
  }
}

// The bins are 5 wide, so each 7 lands in bin 1, and 65536 increments bring a 16-bit counter back
// to 0. The return value is wider and keeps the full count.
TEST(Histogram, SixteenBitCountersWrap) {
  std::vector<uint16_t> data(65536, 7);
  uint16_t bins[2] = {0, 0};
  uint16_t below = 0xFFFF;
  const uint16_t low_sample = 0;
  EXPECT_EQ(korvex_m_histogram_lin_1d_u16u16(data.data(), data.size(), 0, 10, bins, 2, nullptr, nullptr), 65536u);
  EXPECT_EQ(bins[1], 0);
  EXPECT_EQ(korvex_m_histogram_lin_1d_u16u16(&low_sample, 1, 1, 10, bins, 2, &below, nullptr), 1u);
  EXPECT_EQ(below, 0);
}

// The width is 0 here, so a division cannot place the sample. The rule that the upper limit
// belongs to the last bin still does.
TEST(Histogram, EqualLimitsCountOnlyTheLimitInTheLastBin) {
  const uint16_t data[] = {4, 5, 6};
  std::vector<uint32_t> bins(3, 0);
  EXPECT_EQ(korvex_m_histogram_lin_1d_u16u32(data, 3, 5, 5, bins.data(), 3, nullptr, nullptr), 1u);
  EXPECT_EQ(bins, (std::vector<uint32_t>{0, 0, 1}));
}

// With limits 10 and -10, the samples -5, 0 and 5 are both under the lower limit and over the
// upper one. Which counter gets them depends on the order of the comparisons, so the test checks
// the sum: 4 means that no sample was counted twice.
TEST(Histogram, ReversedIntegerLimitsCountNothingInRange) {
  const int16_t data[] = {-5, 0, 5, 12};
  std::vector<uint64_t> bins(4, 0);
  uint64_t below = 0, above = 0;
  EXPECT_EQ(korvex_m_histogram_lin_1d_i16u64(data, 4, 10, -10, bins.data(), 4, &below, &above), 4u);
  EXPECT_EQ(bins, (std::vector<uint64_t>(4, 0)));
  EXPECT_EQ(below + above, 4u);
}

// NaN compares false with both limits, so it is not an outlier and counts as in range. With bins
// 0.4 wide, 0.0 falls in bin 2, since 1 / 0.4 = 2.5.
TEST(Histogram, NanLandsInTheLastBinInfinitiesOutside) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float data[] = {nan, -inf, inf, 0.0f};
  std::vector<uint32_t> bins(5, 0);
  uint32_t below = 0, above = 0;
  EXPECT_EQ(korvex_m_histogram_lin_1d_f32u32(data, 4, -1, 1, bins.data(), 5, &below, &above), 4u);
  EXPECT_EQ(bins, (std::vector<uint32_t>{0, 0, 1, 0, 1}));
  EXPECT_EQ(below, 1u);
  EXPECT_EQ(above, 1u);
  const double dnan = std::numeric_limits<double>::quiet_NaN();
  std::vector<uint16_t> b16(3, 0);
  EXPECT_EQ(korvex_m_histogram_lin_1d_f64u16(&dnan, 1, 0, 1, b16.data(), 3, nullptr, nullptr), 1u);
  EXPECT_EQ(b16[2], 1);
}

TEST(Histogram, SinglePrecisionWidth) {
  // 1000.3f - 1.1f is not exact in single precision; the width uses the
  // rounded difference, which puts this sample one bin lower than the exact
  // difference would.
  const float sample = 773.481567f;
  std::vector<uint32_t> bins(1000, 0);
  ASSERT_EQ(korvex_m_histogram_lin_1d_f32u32(&sample, 1, 1.1f, 1000.3f, bins.data(), 1000, nullptr, nullptr), 1u);
  EXPECT_EQ(bins[772], 1u);
  EXPECT_EQ(bins[773], 0u);
}

TEST(Histogram, CountZeroOrZeroBinsTouchNothing) {
  EXPECT_EQ(korvex_m_histogram_lin_1d_u8u32(nullptr, 0, 0, 10, nullptr, 4, nullptr, nullptr), 0u);
  const uint8_t data[] = {1, 2, 3, 20};
  // The array passed starts at guard[1], so a write to index -1, the "last bin" of zero bins,
  // would show in guard[0]. The counters start at 5 and 6 to show that even the outlier 20 is not
  // counted.
  uint32_t guard[3] = {11, 22, 33};
  uint32_t below = 5, above = 6;
  // Zero bins: nothing is written, not even before the array.
  EXPECT_EQ(korvex_m_histogram_lin_1d_u8u32(data, 4, 0, 10, guard + 1, 0, &below, &above), 0u);
  EXPECT_EQ(guard[0], 11u);
  EXPECT_EQ(guard[1], 22u);
  EXPECT_EQ(guard[2], 33u);
  EXPECT_EQ(below, 5u);
  EXPECT_EQ(above, 6u);
}

}  // namespace
