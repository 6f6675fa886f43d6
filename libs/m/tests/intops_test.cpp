// SPDX-License-Identifier: GPL-3.0-or-later
// Masks, shifts, shift with clipping, bit fields, clipping and fills.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "processor_levels.h"
#include "libkorvex-m.h"

namespace {

using korvex_m_test::for_each_level;
using korvex_m_test::Level;

// The count is cut to its low 8 bits and then held against the element width, not reduced modulo
// 8. Counts 8 and 200 are both 0 modulo 8, so a kernel that wrapped them would return the input
// unchanged instead of zeros.
TEST(Shifts, CountsAtOrAboveTheWidthGiveZero) {
  const std::vector<uint8_t> u8 = {0x01, 0x80, 0xFF, 0x5A};
  struct Case {
    uint32_t shift;
    std::vector<uint8_t> left, right;
  };
  const Case cases[] = {
      {0, {0x01, 0x80, 0xFF, 0x5A}, {0x01, 0x80, 0xFF, 0x5A}},
      {1, {0x02, 0x00, 0xFE, 0xB4}, {0x00, 0x40, 0x7F, 0x2D}},
      {7, {0x80, 0x00, 0x80, 0x00}, {0x00, 0x01, 0x01, 0x00}},
      {8, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {200, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {0x101, {0x02, 0x00, 0xFE, 0xB4}, {0x00, 0x40, 0x7F, 0x2D}},  // low 8 bits: 1
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out(u8.size());
    ASSERT_EQ(korvex_m_shl_u8(u8.data(), out.data(), out.size(), c.shift), 0);
    EXPECT_EQ(out, c.left) << c.shift;
    ASSERT_EQ(korvex_m_shr_u8(u8.data(), out.data(), out.size(), c.shift), 0);
    EXPECT_EQ(out, c.right) << c.shift;
  }
}

TEST(Shifts, WiderTypesOnLongBuffers) {
  std::vector<uint16_t> u16(1000);
  std::vector<uint32_t> u32(1000);
  std::vector<uint64_t> u64(1000);
  for (size_t i = 0; i < 1000; ++i) {
    u16[i] = static_cast<uint16_t>(i * 2654435761u);
    u32[i] = static_cast<uint32_t>(i * 2654435761u);
    u64[i] = i * 0x9E3779B97F4A7C15ull;
  }
  // The counts sit on both sides of the 16, 32 and 64 bit widths, and 255 is the largest count
  // that 8 bits hold.
  for (uint32_t s : {0u, 1u, 15u, 16u, 31u, 32u, 63u, 64u, 255u}) {
    std::vector<uint16_t> o16(1000);
    std::vector<uint32_t> o32(1000);
    std::vector<uint64_t> o64(1000);
    ASSERT_EQ(korvex_m_shr_u16(u16.data(), o16.data(), 1000, s), 0);
    ASSERT_EQ(korvex_m_shl_u32(u32.data(), o32.data(), 1000, s), 0);
    ASSERT_EQ(korvex_m_shr_u64(u64.data(), o64.data(), 1000, s), 0);
    for (size_t i = 0; i < 1000; ++i) {
      // C++ leaves a shift by the width of the promoted operand or more undefined, so the expected
      // zero is chosen before such a shift is evaluated.
      ASSERT_EQ(o16[i], s >= 16 ? 0 : u16[i] >> s) << s;
      ASSERT_EQ(o32[i], s >= 32 ? 0u : u32[i] << s) << s;
      ASSERT_EQ(o64[i], s >= 64 ? 0u : u64[i] >> s) << s;
    }
  }
  // By 15, only the top bit is left.
  const uint16_t top[] = {0x8000, 0x7FFF, 0xFFFF};
  uint16_t out[3];
  ASSERT_EQ(korvex_m_shr_u16(top, out, 3, 15), 0);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 1);
  EXPECT_EQ(korvex_m_shl_u16(nullptr, nullptr, 0, 3), 0);
  EXPECT_EQ(korvex_m_shl_u16(top, nullptr, 3, 3), KORVEX_M_NULLPTR);
}

TEST(AndMask, UsesTheElementWidthOfTheMask) {
  const uint8_t u8[] = {0xFF, 0x0F};
  uint8_t o8[2];
  // The mask is cut to 0xF3, so the second byte gives 0x0F & 0xF3 = 0x03.
  korvex_m_andc_u8(u8, o8, 2, 0x1F3);
  EXPECT_EQ(o8[0], 0xF3);
  EXPECT_EQ(o8[1], 0x03);
  const uint64_t u64[] = {~0ull};
  uint64_t o64[1];
  korvex_m_andc_u64(u64, o64, 1, 0xF0F0F0F0F0F0F0F0ull);
  EXPECT_EQ(o64[0], 0xF0F0F0F0F0F0F0F0ull);
  korvex_m_andc_u16(nullptr, nullptr, 5, 1);  // ignored rather than crashing
}

// Works in 32 bits on a zero-extended sample; width must stay below 32 for the mask to be formed.
// Count and bounds are cut first, then the upper bound is tested before the lower. With low 50 and
// high 10, a shifted value of 25 gives 10, while 5 gives 50.
uint32_t shr_clip_reference(uint32_t x, unsigned width, uint32_t shift, uint32_t low, uint32_t high) {
  const uint32_t mask = (1u << width) - 1;
  shift &= 0xFF;
  low &= mask;
  high &= mask;
  const uint32_t v = shift >= width ? 0 : (x >> shift);
  return v > high ? high : (v < low ? low : v);
}

class ShiftClip : public korvex_m_test::MathLibrary {};

TEST_F(ShiftClip, DocumentedExamplesOnEveryLevel) {
  for_each_level([](Level) {
    const uint8_t src[] = {255, 20, 100};
    uint8_t dst[3];
    ASSERT_EQ(korvex_m_shr_clip_u8(src, dst, 3, 2, 10, 50), 0);
    EXPECT_EQ(dst[0], 50);
    EXPECT_EQ(dst[1], 10);
    EXPECT_EQ(dst[2], 25);
  });
}

// All levels agree with the scalar rule, also for shifts at or above the
// width and for low above high, on lengths around every vector step.
template <class T>
void check_shr_clip_levels(int32_t (*kernel)(const T*, T*, uint64_t, uint32_t, uint32_t, uint32_t)) {
  constexpr unsigned kWidth = sizeof(T) * 8;
  struct Params {
    uint32_t shift, low, high;
  };
  // Count 300 is cut to 44, beyond either element width, so the shifted value is 0 and the lower
  // bound 1 comes out. The bounds 0x1FF05 and 0x2FFF0 become 0x05 and 0xF0 for bytes, 0xFF05 and
  // 0xFFF0 for 16-bit samples.
  const Params params[] = {{0, 0, 0xFFFF},       {2, 10, 50},    {3, 0x300, 0x1000}, {1, 50, 10},
                           {kWidth - 1, 0, 0},   {kWidth, 3, 9}, {kWidth + 1, 9, 3}, {300, 1, 1 << (kWidth - 1)},
                           {0, 0x1FF05, 0x2FFF0}};
  for_each_level([&](Level) {
    for (const Params& p : params) {
      for (uint64_t n : korvex_m_test::boundary_lengths()) {
        for (uint64_t start : {0, 1, 3}) {
          std::vector<T> src(n + start), dst(n + start, T(0xA5));
          for (uint64_t i = 0; i < src.size(); ++i) src[i] = static_cast<T>(i * 0x9E3779B1u >> 7);
          ASSERT_EQ(kernel(src.data() + start, dst.data() + start, n, p.shift, p.low, p.high), 0);
          for (uint64_t i = 0; i < n; ++i)
            ASSERT_EQ(dst[start + i], shr_clip_reference(src[start + i], kWidth, p.shift, p.low, p.high))
                << "shift " << p.shift << " low " << p.low << " high " << p.high << " n " << n << " i " << i;
          // The elements ahead of the output must keep their fill; a kernel that stepped back to
          // an aligned address would change them.
          for (uint64_t i = 0; i < start; ++i) ASSERT_EQ(dst[i], T(0xA5));
          // In place.
          ASSERT_EQ(kernel(src.data() + start, src.data() + start, n, p.shift, p.low, p.high), 0);
          // The source now holds the in-place result, so it is compared with the output already
          // checked above. The next round builds a new source.
          ASSERT_TRUE(std::equal(src.begin() + start, src.end(), dst.begin() + start));
        }
      }
    }
  });
}

TEST_F(ShiftClip, EveryLevelEqualsTheScalarRule) {
  check_shr_clip_levels<uint8_t>(korvex_m_shr_clip_u8);
  check_shr_clip_levels<uint16_t>(korvex_m_shr_clip_u16);
}

// The output starts inside the input, so the plain forward loop reads back what it wrote earlier.
// At an offset of 1 the first byte 0 becomes 20, and 20 >> 1 = 10 is raised to 20 again, so 20
// runs through all 250 outputs. A vector step wider than the offset would load bytes before they
// were rewritten.
TEST_F(ShiftClip, OverlappingOutputMatchesThePlainLoopOnEveryLevel) {
  for_each_level([](Level) {
    for (uint64_t shift : {1, 5, 15, 16, 17, 31, 32, 33}) {
      // The largest offset ends at 250 + 33 = 283, inside the 300 bytes, so comparing the whole
      // buffer also shows a write past the output.
      std::vector<uint8_t> buf(300);
      for (size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<uint8_t>(i * 37);
      std::vector<uint8_t> expected = buf;
      for (uint64_t i = 0; i < 250; ++i)
        expected[i + shift] = static_cast<uint8_t>(shr_clip_reference(expected[i], 8, 1, 20, 90));
      ASSERT_EQ(korvex_m_shr_clip_u8(buf.data(), buf.data() + shift, 250, 1, 20, 90), 0);
      ASSERT_EQ(buf, expected) << shift;
    }
  });
}

TEST_F(ShiftClip, CountZeroAndNullBuffers) {
  EXPECT_EQ(korvex_m_shr_clip_u16(nullptr, nullptr, 0, 1, 2, 3), 0);
  const uint16_t x = 5;
  EXPECT_EQ(korvex_m_shr_clip_u16(&x, nullptr, 1, 1, 2, 3), KORVEX_M_NULLPTR);
}

// Each word becomes (word & ~mask) | value, both cut to 16 bits, but the value is not limited to
// the mask. In the second row 0x1234 loses its 0x30 and gains bit 0x0100, giving 0x1304.
TEST(BitMask, SetReplacesTheMaskedBitsAndOrsTheValue) {
  struct Case {
    uint32_t mask, value;
    uint16_t in, out;
  };
  const Case cases[] = {
      {0x00F0, 0x0050, 0x1234, 0x1254}, {0x00F0, 0x0100, 0x1234, 0x1304}, {0x1FFFF, 0x10000, 0xABCD, 0x0000}};
  for (const auto& c : cases) {
    std::vector<uint16_t> buf(37, c.in);
    ASSERT_EQ(korvex_m_bit_mask_set_u16(buf.data(), buf.data(), buf.size(), c.mask, c.value), 0);
    for (uint16_t v : buf) EXPECT_EQ(v, c.out) << std::hex << c.mask << " " << c.value;
  }
}

// A word matches when its masked bits equal the value, and the search includes the start position.
// Without a match the call still returns 0 and sets the position to the word count, even for a
// start of 99.
TEST(BitMask, TestFindsTheFirstMatchFromThePosition) {
  std::vector<uint16_t> words(10, 0x0000);
  words[3] = 0x1234;
  words[8] = 0xFF34;
  struct Case {
    uint64_t start, found;
    uint32_t value;
  };
  const Case cases[] = {
      {0, 3, 0x0034},  {3, 3, 0x0034},   {4, 8, 0x0034},   {5, 8, 0x0034},
      {9, 10, 0x0034}, {10, 10, 0x0034}, {99, 10, 0x0034}, {0, 10, 0x0134}};  // value bits outside the mask never match
  for (const auto& c : cases) {
    uint64_t pos = c.start;
    ASSERT_EQ(korvex_m_bit_mask_test_u16(words.data(), words.size(), 0x00FF, c.value, &pos), 0);
    EXPECT_EQ(pos, c.found) << c.start;
  }
  // The only match lies at 3, before the start, and the search does not wrap round to it.
  uint64_t pos = 5;
  std::vector<uint16_t> only_third(10, 0);
  only_third[3] = 7;
  ASSERT_EQ(korvex_m_bit_mask_test_u16(only_third.data(), 10, 0xFFFF, 7, &pos), 0);
  EXPECT_EQ(pos, 10u);
  pos = 0;
  EXPECT_EQ(korvex_m_bit_mask_test_u16(nullptr, 0, 1, 1, &pos), 0);
  EXPECT_EQ(pos, 0u);
  EXPECT_EQ(korvex_m_bit_mask_test_u16(words.data(), 10, 1, 1, nullptr), KORVEX_M_NULLPTR);
}

// The shift with clipping tests the upper bound first, so the two rules differ when low is above
// high. With low 50 and high 10, the sample 30 gives 50 here, where the other rule would give 10.
TEST(Clip, LowIsTestedFirst) {
  const uint8_t src[] = {5, 30, 60};
  uint8_t dst[3];
  korvex_m_clip_u8(src, dst, 3, 50, 10);
  EXPECT_EQ(dst[0], 50);
  EXPECT_EQ(dst[1], 50);
  EXPECT_EQ(dst[2], 10);
  const uint16_t s16[] = {0, 500, 70000 & 0xFFFF, 65535};
  uint16_t d16[4];
  korvex_m_clip_u16(s16, d16, 4, 0x10064, 1000);  // low is 100
  EXPECT_EQ(d16[0], 100);
  EXPECT_EQ(d16[1], 500);
  EXPECT_EQ(d16[2], 1000);
  EXPECT_EQ(d16[3], 1000);
}

// Ordered comparisons with NaN are false, so a NaN sample passes through and a NaN bound has no
// effect: -5 stays under a NaN lower bound, while 5 is still cut to 1.
TEST(Clip, FloatingPointKeepsNanAndIgnoresNanBounds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> src = {nan, -inf, inf, 0.5, -2, 2};
  std::vector<double> dst(src.size());
  korvex_m_clip_f64(src.data(), dst.data(), src.size(), -1, 1);
  EXPECT_TRUE(std::isnan(dst[0]));
  EXPECT_EQ(dst[1], -1);
  EXPECT_EQ(dst[2], 1);
  EXPECT_EQ(dst[3], 0.5);
  EXPECT_EQ(dst[4], -1);
  EXPECT_EQ(dst[5], 1);
  std::vector<float> f = {-5, 0, 5};
  korvex_m_clip_f32(f.data(), f.data(), f.size(), std::numeric_limits<float>::quiet_NaN(), 1);
  EXPECT_EQ(f, (std::vector<float>{-5, 0, 1}));
  korvex_m_clip_f32(nullptr, nullptr, 3, 0, 1);  // ignored rather than crashing
}

TEST(Fill, StoresTheValueCutToTheElementWidth) {
  std::vector<uint8_t> u8(33);
  ASSERT_EQ(korvex_m_set_u8(u8.data(), u8.size(), 0x1FF), 0);
  for (uint8_t v : u8) EXPECT_EQ(v, 0xFF);
  std::vector<int16_t> i16(17);
  ASSERT_EQ(korvex_m_set_i16(i16.data(), i16.size(), 0x18000), 0);
  for (int16_t v : i16) EXPECT_EQ(v, -32768);
  std::vector<uint16_t> u16(9);
  ASSERT_EQ(korvex_m_set_u16(u16.data(), u16.size(), 0xABCDE), 0);
  for (uint16_t v : u16) EXPECT_EQ(v, 0xBCDE);
  std::vector<uint32_t> u32(5);
  ASSERT_EQ(korvex_m_set_u32(u32.data(), u32.size(), 0xDEADBEEF), 0);
  for (uint32_t v : u32) EXPECT_EQ(v, 0xDEADBEEFu);
  std::vector<double> f64(3);
  // Two of the three elements are filled, so the third keeps its positive zero. The sign bit is
  // checked because -0.0 == 0.0 would hide a lost sign.
  ASSERT_EQ(korvex_m_set_f64(f64.data(), 2, -0.0), 0);
  EXPECT_TRUE(std::signbit(f64[0]) && std::signbit(f64[1]) && !std::signbit(f64[2]));
  float f = 1;
  ASSERT_EQ(korvex_m_set_f32(&f, 0, 3), 0);
  EXPECT_EQ(f, 1);
  EXPECT_EQ(korvex_m_set_f32(nullptr, 0, 3), 0);
  EXPECT_EQ(korvex_m_set_f32(nullptr, 4, 3), KORVEX_M_NULLPTR);
}

}  // namespace
