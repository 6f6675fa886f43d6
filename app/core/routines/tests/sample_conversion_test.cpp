/*
 * Checks sample conversion, resampling, range and grid tests, clamping and peak scaling against
 * small results worked out by hand. Floats map to codes by their place between a minimum and a
 * maximum, split into 2^bits steps, while integer pairs move bits and ignore that range.
 * ConvertAndResample joins conversion and resampling in blocks, so its test compares it with the
 * two separate calls over a whole buffer.
 */
#include "core/routines/sample_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/routines/raw_data_types.h"

namespace {

TEST(ConvertSamples, FloatToUnsignedAndBack) {
  const float in[] = {-1.0f, 0.0f, 0.99f};
  uint8_t codes[3];
  ASSERT_TRUE(ConvertSamples(in, codes, dtFloat32, dtUInt8, 3, -1, 1));
  // One step is 2 / 256, so 0.99 lies at 1.99 * 128 = 254.72 and rounds to 255.
  EXPECT_EQ(std::vector<int>(codes, codes + 3), (std::vector<int>{0, 128, 255}));
  float back[3];
  ASSERT_TRUE(ConvertSamples(codes, back, dtUInt8, dtFloat32, 3, -1, 1));
  // Code 255 comes back as -1 + 255 / 128 = 0.9921875, not 0.99: the round trip is exact only for
  // values on a step.
  EXPECT_EQ(std::vector<float>(back, back + 3), (std::vector<float>{-1.0f, 0.0f, 0.9921875f}));
}

// Signed codes count up from the minimum: -128 is step 0 and 127 is step 255. The 64-bit code 2^63
// is half of all steps, so on [2, 6] it gives 2 + 4 / 2 = 4.
TEST(ConvertSamples, IntegerCodesToValues) {
  const int8_t s8[] = {-128, 127};
  double d[2];
  ASSERT_TRUE(ConvertSamples(s8, d, dtInt8, dtFloat64, 2, -1, 1));
  EXPECT_EQ(d[0], -1.0);
  EXPECT_EQ(d[1], 0.9921875);
  const uint64_t u64[] = {0, uint64_t{1} << 63};
  ASSERT_TRUE(ConvertSamples(u64, d, dtUInt64, dtFloat64, 2, 2, 6));
  EXPECT_EQ(d[0], 2.0);
  EXPECT_EQ(d[1], 4.0);
  const int32_t s32[] = {std::numeric_limits<int32_t>::min(), 0};
  ASSERT_TRUE(ConvertSamples(s32, d, dtInt32, dtFloat64, 2, 0, 10));
  EXPECT_EQ(d[0], 0.0);
  EXPECT_EQ(d[1], 5.0);
}

// Values at and beyond the range ends take the end codes; nothing wraps around.
TEST(ConvertSamples, FloatToIntegerSaturatesAtTheCodeRange) {
  const double in[] = {1.0, 5.0, -1.0, -7.0, 0.5, std::numeric_limits<double>::infinity()};
  int8_t s8[6];
  ASSERT_TRUE(ConvertSamples(in, s8, dtFloat64, dtInt8, 6, -1, 1));
  // 0.5 lies at 1.5 * 128 = 192, and the signed code is 192 - 128 = 64.
  EXPECT_EQ(std::vector<int>(s8, s8 + 6), (std::vector<int>{127, 127, -128, -128, 64, 127}));
  uint16_t u16[6];
  ASSERT_TRUE(ConvertSamples(in, u16, dtFloat64, dtUInt16, 6, -1, 1));
  EXPECT_EQ(std::vector<int>(u16, u16 + 6), (std::vector<int>{65535, 65535, 0, 0, 49152, 65535}));
  int64_t s64[6];
  ASSERT_TRUE(ConvertSamples(in, s64, dtFloat64, dtInt64, 6, -1, 1));
  // 1.0 lies at step 2^64, one past the largest 64-bit code, so it has to be limited before the
  // cast to an integer.
  EXPECT_EQ(s64[0], std::numeric_limits<int64_t>::max());
  EXPECT_EQ(s64[2], std::numeric_limits<int64_t>::min());
  EXPECT_EQ(s64[4], int64_t{1} << 62);
  uint64_t u64[6];
  ASSERT_TRUE(ConvertSamples(in, u64, dtFloat64, dtUInt64, 6, -1, 1));
  EXPECT_EQ(u64[0], std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(u64[3], 0u);
  EXPECT_EQ(u64[4], uint64_t{3} << 62);
}

TEST(ConvertSamples, RoundsHalvesToEven) {
  const double in[] = {0.5, 1.5, 2.5};  // codes on [0, 256) are the values themselves
  uint8_t out[3];
  ASSERT_TRUE(ConvertSamples(in, out, dtFloat64, dtUInt8, 3, 0, 256));
  // Rounding halves up would give 1, 2, 3 here.
  EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{0, 2, 2}));
}

TEST(ConvertSamples, IntegerWidthChangesMoveTheBitPattern) {
  const uint8_t u8[] = {128, 255, 0};
  int16_t s16[3];
  ASSERT_TRUE(ConvertSamples(u8, s16, dtUInt8, dtInt16, 3, -1, 1));
  // The pattern is shifted to the new width and its top bit flipped when the sign kind changes:
  // 255 becomes 0xFF00, then 0x7F00 = 32512.
  EXPECT_EQ(std::vector<int>(s16, s16 + 3), (std::vector<int>{0, 32512, -32768}));
  const int16_t in16[] = {32767, -32768, -1};
  uint8_t back[3];
  ASSERT_TRUE(ConvertSamples(in16, back, dtInt16, dtUInt8, 3, -1, 1));
  // Narrowing drops the low bits: -1 is 0xFFFF, then 0xFF, and with the top bit flipped 0x7F =
  // 127.
  EXPECT_EQ(std::vector<int>(back, back + 3), (std::vector<int>{255, 0, 127}));
  const int8_t s8[] = {-2};
  int64_t s64;
  ASSERT_TRUE(ConvertSamples(s8, &s64, dtInt8, dtInt64, 1, -1, 1));
  EXPECT_EQ(s64, int64_t{-2} << 56);
}

// Types of one size that differ only in sign are refused, and so are combined flags and rdt codes,
// unless both types are equal.
TEST(ConvertSamples, RefusesUnsupportedPairsAndLeavesDestUntouched) {
  const int16_t in[] = {5};
  const uint32_t badPairs[][2] = {
      {dtInt16, dtUInt16}, {dtUInt32, dtInt32}, {rdtInt16, dtInt32}, {dtInt16, rdtFloat32}, {dtInt8 | dtInt16, dtInt8}};
  for (const auto& p : badPairs) {
    uint64_t out = 0x1111111111111111ull;
    EXPECT_FALSE(ConvertSamples(in, &out, p[0], p[1], 1, -1, 1)) << p[0] << " " << p[1];
    EXPECT_EQ(out, 0x1111111111111111ull);
  }
  // A count of zero succeeds even for a refused pair and null pointers.
  EXPECT_TRUE(ConvertSamples(nullptr, nullptr, dtInt16, dtUInt16, 0, -1, 1));
  int16_t copy = 0;
  EXPECT_TRUE(ConvertSamples(in, &copy, rdtInt16, rdtInt16, 1, -1, 1));  // equal types are copied
  EXPECT_EQ(copy, 5);
}

TEST(ConvertSamples, WorksInPlaceForEqualSizes) {
  float buf[] = {0.0f, 0.5f};
  ASSERT_TRUE(ConvertSamples(buf, buf, dtFloat32, dtInt32, 2, -1, 1));
  int32_t codes[2];
  // The buffer is declared as float, so the codes are copied out; reading them through an int32_t
  // pointer would break the aliasing rules.
  std::memcpy(codes, buf, sizeof codes);
  EXPECT_EQ(codes[0], 0);
  EXPECT_EQ(codes[1], 1 << 30);
}

TEST(Resample, NearestAndAverage) {
  const double abcd[] = {1, 2, 3, 4};
  double out[5];
  ResampleNearest(abcd, out, 4, 2);
  EXPECT_EQ(std::vector<double>(out, out + 2), (std::vector<double>{1, 3}));
  ResampleNearest(abcd, out, 2, 5);
  // Output 2 lies at source position 2 * 2 / 5 = 0.8 and takes the second sample; cutting the
  // position off would give the first. The last one, at 1.6, stays on the final sample.
  EXPECT_EQ(std::vector<double>(out, out + 5), (std::vector<double>{1, 1, 2, 2, 2}));
  const double odd[] = {1, 3, 5, 7};
  ResampleAverage(odd, out, 4, 2);
  // Shrinking averages each group: (1 + 3) / 2 and (5 + 7) / 2.
  EXPECT_EQ(std::vector<double>(out, out + 2), (std::vector<double>{2, 6}));
  const double five[] = {5};
  ResampleAverage(five, out, 1, 3);
  EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{5, 5, 5}));
  // 2 -> 4: one run from 0 toward 4 in two steps, then the last step continues.
  const double ramp[] = {0, 4};
  ResampleAverage(ramp, out, 2, 4);
  EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{0, 2, 4, 6}));
}

TEST(ConvertAndResample, BlocksAddUpToBothCounts) {
  // More than one block on the larger side, with a ratio that does not divide evenly: the
  // nearest samples may differ from one whole-buffer pass at block edges by one source step only.
  const int64_t count = 700001, newCount = 300000;
  std::vector<int16_t> src(count);
  // Dividing by 32 keeps the values below 32768 and lets neighbours differ by at most 1, so the
  // tolerance of 1 below covers a shift by one source sample.
  for (int64_t i = 0; i < count; ++i) src[i] = static_cast<int16_t>(i / 32);
  std::vector<float> dst(newCount + 1, -99.0f);
  // The range is 65536 wide, one unit for each 16-bit code, so the converted values equal the
  // codes.
  ASSERT_TRUE(ConvertAndResample(src.data(), dst.data(), dtInt16, dtFloat32, count, newCount, -32768, 32768, 0));
  EXPECT_EQ(dst[newCount], -99.0f);  // nothing written beyond the end
  std::vector<double> whole(newCount);
  std::vector<double> asDouble(count);
  ASSERT_TRUE(ConvertSamples(src.data(), asDouble.data(), dtInt16, dtFloat64, count, -32768, 32768));
  ResampleNearest(asDouble.data(), whole.data(), count, newCount);
  int mismatches = 0;
  for (int64_t i = 0; i < newCount; ++i) mismatches += std::abs(whole[i] - dst[i]) > 1;
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(dst[0], 0.0f);
  // The last output lies near source position 699998.67, and the samples on both sides of it hold
  // 21874.
  EXPECT_EQ(dst[newCount - 1], static_cast<float>(src[count - 3]));
}

TEST(ConvertAndResample, UpsamplesIntoAnotherType) {
  const uint8_t src[] = {0, 255};
  int16_t dst[4];
  ASSERT_TRUE(ConvertAndResample(src, dst, dtUInt8, dtInt16, 2, 4, 0, 256, 0));
  // Both codes take the same path as a plain width change, 0 to -32768 and 255 to 32512, and each
  // is then repeated.
  EXPECT_EQ(std::vector<int>(dst, dst + 4), (std::vector<int>{-32768, -32768, 32512, 32512}));
  EXPECT_FALSE(ConvertAndResample(src, dst, rdtUInt8, dtInt16, 2, 4, 0, 256, 0));
}

TEST(SampleRanges, InRangeAndFit) {
  const double ok[] = {0.0, 0.99609375};
  const double over[] = {0.997};
  EXPECT_TRUE(SamplesInRange(ok, dtFloat64, 2, 0, 1, 8));
  // Codes of 8 bits reach only 255 / 256 = 0.99609375 of the range, so 0.997 is outside although
  // it is below the maximum.
  EXPECT_FALSE(SamplesInRange(over, dtFloat64, 1, 0, 1, 8));
  EXPECT_TRUE(SamplesInRange(over, dtFloat64, 1, 0, 1, 64));
  // 12 is no supported width and fails even for samples that are in range.
  EXPECT_FALSE(SamplesInRange(ok, dtFloat64, 2, 0, 1, 12));
  // Integer types pass whatever the buffer holds.
  EXPECT_TRUE(SamplesInRange(over, dtInt16, 1, 0, 1, 8));

  const float grid[] = {0.25f, 0.5f, 0.75f};
  const float offGrid[] = {0.3f};
  EXPECT_TRUE(SamplesFitResolution(grid, dtFloat32, 3, 0, 1, 2));
  // With 2 bits the step is 0.25, and 0.3 lies at 1.2 steps, off the grid.
  EXPECT_FALSE(SamplesFitResolution(offGrid, dtFloat32, 1, 0, 1, 2));
  EXPECT_TRUE(SamplesFitResolution(offGrid, dtInt32, 1, 0, 1, 2));
  EXPECT_TRUE(SamplesFitResolution(offGrid, dtFloat32, 0, 0, 1, 2));
  // 31 bits and more no longer overflow the level count; an empty range has no grid.
  const double half[] = {0.5};
  EXPECT_TRUE(SamplesFitResolution(half, dtFloat64, 1, 0, 1, 31));
  EXPECT_TRUE(SamplesFitResolution(half, dtFloat64, 1, 0, 1, 40));
  EXPECT_FALSE(SamplesFitResolution(half, dtFloat64, 1, 1, 1, 8));
}

// Float samples are limited to the share of the range that codes of Bits reach; other widths and
// integer samples stay as they are.
TEST(SampleRanges, ClampKeepsFloatSamplesWithinTheCodesReach) {
  float samples[] = {-0.5f, 0.5f, 2.0f};
  ClampSamplesToRange(samples, dtFloat32, 3, 0, 1, 8);
  EXPECT_EQ(std::vector<float>(samples, samples + 3), (std::vector<float>{0.0f, 0.5f, 0.99609375f}));

  struct Case {
    int32_t bits;
    std::vector<double> want;
  };
  // For 16 bits the top is 65535 / 65536 of the range above -1. Widths 64 and 0 limit to the full
  // range, while 12 and 65 change nothing.
  for (const Case& c : {Case{16, {-1, 3, -1 + 6 * 0.9999847412109375}}, Case{64, {-1, 3, 5}}, Case{0, {-1, 3, 5}},
                        Case{12, {-3, 3, 9}}, Case{65, {-3, 3, 9}}}) {
    std::vector<double> values = {-3, 3, 9};
    ClampSamplesToRange(values.data(), dtFloat64, 3, -1, 5, c.bits);
    EXPECT_EQ(values, c.want) << c.bits;
  }
  std::vector<double> untouched = {-3, 9};
  ClampSamplesToRange(untouched.data(), dtFloat64, 0, -1, 5, 8);
  EXPECT_EQ(untouched, (std::vector<double>{-3, 9}));
  int16_t codes[] = {-30000, 30000};
  ClampSamplesToRange(codes, dtInt16, 2, 0, 1, 8);
  EXPECT_EQ(codes[0], -30000);
  EXPECT_EQ(codes[1], 30000);
}

// Wide grids are checked in full precision: in the upper half of a 24-bit or wider range a
// single-precision position has no fraction left, so off-grid samples would pass.
TEST(SampleRanges, GridOfWideResolutionsIsCheckedExactly) {
  struct Case {
    int32_t bits;
    bool upperHalf;
    // Half a step is the farthest a sample can be from the grid.
    double stepsOff;
  };
  const Case kCases[] = {{16, false, 0}, {16, false, 0.5}, {16, true, 0}, {16, true, 0.5},
                         {24, false, 0}, {24, false, 0.5}, {24, true, 0}, {24, true, 0.5},
                         {31, false, 0}, {31, false, 0.5}, {31, true, 0}, {31, true, 0.5},
                         {40, false, 0}, {40, false, 0.5}, {40, true, 0}, {40, true, 0.5}};
  constexpr double kMin = -10, kMax = 10;
  for (const Case& c : kCases) {
    const double levels = std::ldexp(1.0, c.bits);
    const double step = (kMax - kMin) / levels;
    const double code = c.upperHalf ? levels - 7 : 5;
    // Half a step at 40 bits is 10 / 2^40, still a whole multiple of the spacing of doubles near
    // 10, so the sample is exact and the result depends on the check alone.
    const double sample = kMin + (code + c.stepsOff) * step;
    EXPECT_EQ(SamplesFitResolution(&sample, dtFloat64, 1, kMin, kMax, c.bits), c.stepsOff == 0)
        << c.bits << " bits, code " << code << " + " << c.stepsOff;
  }
}

TEST(NormalizeToPeak, ScalesToThePeak) {
  const float in[] = {-2.0f, 1.0f};
  float out[2];
  NormalizeToPeak(in, out, 2, 0);
  EXPECT_EQ(std::vector<float>(out, out + 2), (std::vector<float>{-1.0f, 0.5f}));
  NormalizeToPeak(in, out, 2, 2);
  // With 2 as the last argument the peak lands on 0.75 instead of 1, and the other sample keeps
  // its ratio to it.
  EXPECT_EQ(std::vector<float>(out, out + 2), (std::vector<float>{-0.75f, 0.375f}));
  const float zeros[] = {0.0f, -0.0f};
  // The preset 3 shows that silence is written as zeros; dividing by its peak of 0 would give NaN.
  out[0] = out[1] = 3;
  NormalizeToPeak(zeros, out, 2, 8);
  EXPECT_EQ(std::vector<float>(out, out + 2), (std::vector<float>{0.0f, 0.0f}));
}

}  // namespace
