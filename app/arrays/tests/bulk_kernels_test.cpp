/*
 * Checks the routines that work on raw, untyped sample buffers: conversion with gain and offset,
 * element comparison, filling, minimum and maximum, and the text forms of bytes. Each routine is
 * told the item type by a TKXVarType tag and gets a plain pointer and a count, so a test must pair
 * the buffer's C++ type with the right tag itself. The tests share no state. Several outputs start
 * with a value that differs from the expected one, so a result that was never written shows up.
 */
#include "arrays/array_compare.h"
#include "arrays/array_convert.h"
#include "arrays/array_fill.h"
#include "arrays/array_min_max.h"
#include "arrays/array_text_forms.h"
#include "arrays/lib_korvex_m.h"
#include "arrays/records.h"
#include "objectmodel/values/math_errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A result too wide for the
// target keeps its low bytes: 300 is 0x12C and leaves 0x2C, which is 44, and 70000 - 65536 leaves
// 4464.
TEST(ConvertRawSamples, RoundsToEvenAndKeepsLowOrderBytes) {
  struct Case {
    double in;
    TKXVarType out;
    int64_t expected;
  };
  const Case cases[] = {
      {300.0, vtUInt8, 44},     {2.5, vtUInt8, 2},
      {3.5, vtUInt8, 4},        {-1.0, vtUInt16, 65535},
      {-2.5, vtInt8, -2},       {-3.5, vtInt32, -4},
      {70000.0, vtInt16, 4464}, {4294967296.0 + 7, vtUInt32, 7},
      {-0.5, vtInt64, 0},       {1e15 + 0.5, vtInt64, 1000000000000000},
  };
  for (const Case& c : cases) {
    // The pattern fills the bytes a narrow target does not write; the mask below takes them out of
    // the comparison.
    int64_t out = 0x5555555555555555;
    ASSERT_TRUE(ConvertRawSamples(&c.in, &out, vtFloat64, c.out, 1, 1.0, 0.0)) << c.in;
    const int bits = VarTypeSize(c.out) * 8;
    // Shifting a 64-bit value by 64 is undefined in C++, so the full mask is chosen separately.
    // For vtInt8 the mask is 0xFF, and an expected -2 is compared as 0xFE.
    const uint64_t mask = bits == 64 ? ~0ull : (1ull << bits) - 1;
    EXPECT_EQ(uint64_t(out) & mask, uint64_t(c.expected) & mask) << c.in << " to " << int(c.out);
  }
}

TEST(ConvertRawSamples, IntegerPlainConversionsExtendBySourceSign) {
  const int16_t minusOne = -1;
  int32_t out = 0;
  ASSERT_TRUE(ConvertRawSamples(&minusOne, &out, vtInt16, vtInt32, 1, 1, 0));
  EXPECT_EQ(out, -1);
  const uint16_t max16 = 65535;
  ASSERT_TRUE(ConvertRawSamples(&max16, &out, vtUInt16, vtInt32, 1, 1, 0));
  EXPECT_EQ(out, 65535);
  // 2^64 - 1 has no exact double and rounds to 2^64, hence the expected value; a signed reading
  // would give -1.
  const uint64_t big = 0xFFFFFFFFFFFFFFFFull;
  double d = 0;
  ASSERT_TRUE(ConvertRawSamples(&big, &d, vtUInt64, vtFloat64, 1, 1, 0));
  EXPECT_EQ(d, 18446744073709551616.0);  // read as unsigned, not as -1
}

TEST(ConvertRawSamples, ScalesEveryPairLikeTheReferenceFormula) {
  // The library path (uint8/int16/uint16/uint32/float inputs) and the own loops agree with
  // y = x * gain + offset for every scaling form.
  const double gains[] = {1.0, 0.5, 1.0, -2.0};
  // Paired by index with the gains, these make four forms: a plain copy, gain alone, offset alone,
  // and both. In the last one 7 becomes 7 * -2 + 1.25 = -12.75.
  const double offsets[] = {0.0, 0.0, 3.0, 1.25};
  const TKXVarType inputs[] = {vtInt8,   vtInt16,  vtInt32,  vtInt64,   vtUInt8,
                               vtUInt16, vtUInt32, vtUInt64, vtFloat32, vtFloat64};
  for (TKXVarType in : inputs)
    for (int k = 0; k < 4; ++k) {
      // Room for five items of the widest type, 8 bytes each; narrower types use only the front.
      std::vector<uint8_t> src(8 * 5);
      // The values fit every input type, vtInt8 with its limit of 127 included, and the scaled
      // results are exact in a float, so the checks below can ask for equality without a
      // tolerance.
      const double values[] = {0, 1, 7, 100, 120};
      // Items are written one at a time at their own byte offset, because a fill gives all the
      // items of one call the same value.
      for (int i = 0; i < 5; ++i) FillRawSamples(src.data() + i * VarTypeSize(in), in, 1, values[i]);
      double out64[5];
      float out32[5];
      ASSERT_TRUE(ConvertRawSamples(src.data(), out64, in, vtFloat64, 5, gains[k], offsets[k]));
      ASSERT_TRUE(ConvertRawSamples(src.data(), out32, in, vtFloat32, 5, gains[k], offsets[k]));
      for (int i = 0; i < 5; ++i) {
        const double expected = values[i] * gains[k] + offsets[k];
        EXPECT_EQ(out64[i], expected) << int(in) << " case " << k << " item " << i;
        EXPECT_EQ(out32[i], float(expected)) << int(in) << " case " << k << " item " << i;
      }
    }
}

TEST(ConvertRawSamples, TypePairsAndSections) {
  // Same type, gain 1, offset 0, same buffer: nothing written, success.
  double same[2] = {1.5, 2.5};
  EXPECT_TRUE(ConvertRawSamples(same, same, vtFloat64, vtFloat64, 2, 1, 0));
  EXPECT_EQ(same[1], 2.5);

  const TSection32 sections[2] = {{1, 2}, {-3, 4}};
  TSection64 wide[2] = {};
  ASSERT_TRUE(ConvertRawSamples(sections, wide, vtSection32, vtSection64, 2, 1, 0));
  EXPECT_EQ(wide[1].nBegin, -3);
  EXPECT_EQ(wide[1].nEnd, 4);
  // The nines show that a refused pair returns false without writing to the target.
  int64_t untouched[4] = {9, 9, 9, 9};
  EXPECT_FALSE(ConvertRawSamples(sections, untouched, vtSection32, vtSectionFloat64, 2, 1, 0));
  EXPECT_FALSE(ConvertRawSamples(sections, untouched, vtSection32, vtInt64, 2, 1, 0));
  EXPECT_EQ(untouched[0], 9);

  const uint8_t bytes[2] = {3, 200};
  // Scaling into vtUInt64 is refused for these inputs, while the plain vtUInt64 copy below
  // succeeds. The buffer has just two bytes, fewer than one vtInt32 or vtFloat64 item, so the
  // refusal has to come before an item is read.
  for (TKXVarType in : {vtInt8, vtInt32, vtFloat64, vtUInt8})
    EXPECT_FALSE(ConvertRawSamples(bytes, untouched, in, vtUInt64, 1, 2, 0)) << int(in);
  EXPECT_TRUE(ConvertRawSamples(untouched, untouched + 2, vtUInt64, vtUInt64, 1, 1, 0));
  // vtBool8 is refused as a source for vtFloat64, yet the next call accepts it as a target and
  // treats it as an unsigned byte.
  EXPECT_FALSE(ConvertRawSamples(bytes, untouched, vtBool8, vtFloat64, 1, 1, 0));
  uint8_t flags[2] = {};
  ASSERT_TRUE(ConvertRawSamples(bytes, flags, vtUInt8, vtBool8, 2, 2, 0));
  EXPECT_EQ(flags[0], 6);
  // 200 * 2 = 400 is 0x190, and its low byte 0x90 is 144.
  EXPECT_EQ(flags[1], 144);  // Round(400) keeps its low byte
  // A count of zero is a success with nothing to do.
  EXPECT_TRUE(ConvertRawSamples(bytes, flags, vtUInt8, vtBool8, 0, 2, 0));

  // Indexes read as their number, Boolean words as unsigned 16-bit numbers.
  const TIndex32 index{-3};
  double scaled = 0;
  // The index takes part in scaling as a number: -3 * 2 + 1 = -5.
  ASSERT_TRUE(ConvertRawSamples(&index, &scaled, vtIndex32, vtFloat64, 1, 2, 1));
  EXPECT_EQ(scaled, -5);
  const uint16_t word = 0xFFFF;
  float level = 0;
  ASSERT_TRUE(ConvertRawSamples(&word, &level, vtBool16, vtFloat32, 1, 1, 0));
  EXPECT_EQ(level, 65535.0f);
  TIndex64 wideIndex{};
  ASSERT_TRUE(ConvertRawSamples(&index, &wideIndex, vtIndex32, vtIndex64, 1, 1, 0));
  EXPECT_EQ(wideIndex.nIndex, -3);
  EXPECT_FALSE(ConvertRawSamples(&scaled, &level, vtIndexFloat64, vtFloat32, 1, 1, 0));
}

// What raises here lies outside the 64-bit integer range or has no integer value. 1e19 is above
// the int64 limit of about 9.22e18, whereas 2^32 + 7 in the first test fits in 64 bits and is
// merely cut to the target's width.
TEST(ConvertRawSamples, NaNAndOutOfRangeRaiseInvalidOperation) {
  const double bad[] = {kNaN, 1e19, -1e19, std::numeric_limits<double>::infinity()};
  for (double x : bad) {
    int32_t out = 0;
    EXPECT_THROW(ConvertRawSamples(&x, &out, vtFloat64, vtInt32, 1, 1, 0), EInvalidOp) << x;
  }
  const int32_t one = 1;
  int32_t out = 0;
  // Equal integer types are no shortcut when the gain is not 1: the product is NaN and cannot be
  // rounded.
  EXPECT_THROW(ConvertRawSamples(&one, &out, vtInt32, vtInt32, 1, kNaN, 0), EInvalidOp);
  float f = 0;  // float outputs carry NaN through
  EXPECT_TRUE(ConvertRawSamples(&one, &f, vtInt32, vtFloat32, 1, kNaN, 0));
  EXPECT_TRUE(std::isnan(f));
}

// The result's sign comes from the first pair of items that differ; zero means that none did.
TEST(CompareRawElements, ComparesEveryValueTypeByValue) {
  const double d1[] = {1.0, 2.0}, d2[] = {1.3, 2.0};
  EXPECT_LT(CompareRawElements(d1, d2, vtFloat64, 2), 0);
  EXPECT_GT(CompareRawElements(d2, d1, vtFloat64, 2), 0);
  const float f1[] = {0.25f}, f2[] = {0.25f};
  EXPECT_EQ(CompareRawElements(f1, f2, vtFloat32, 1), 0);
  const double n1[] = {kNaN, 1}, n2[] = {kNaN, 2}, n3[] = {5, 2};
  EXPECT_LT(CompareRawElements(n1, n2, vtFloat64, 2), 0);  // NaN equals NaN, the walk goes on
  // NaN ranks above a number, so the first pair decides and the second is not needed.
  EXPECT_GT(CompareRawElements(n1, n3, vtFloat64, 2), 0);
  const uint8_t b1[] = {200}, b2[] = {100};
  EXPECT_GT(CompareRawElements(b1, b2, vtUInt8, 1), 0);
  EXPECT_GT(CompareRawElements(b1, b2, vtBool8, 1), 0);
  // The low 32 bits of both values, and of their difference, are zero; a comparison cut to 32 bits
  // would call them equal.
  const int64_t i1[] = {int64_t(1) << 40}, i2[] = {int64_t(2) << 40};
  EXPECT_LT(CompareRawElements(i1, i2, vtInt64, 1), 0);
  EXPECT_LT(CompareRawElements(i1, i2, vtIndex64, 1), 0);
  // Read as signed, 2^63 would be negative and sort below 1.
  const uint64_t u1[] = {1ull << 63}, u2[] = {1};
  EXPECT_GT(CompareRawElements(u1, u2, vtUInt64, 1), 0);
  const int16_t s1[] = {-1}, s2[] = {1};
  EXPECT_LT(CompareRawElements(s1, s2, vtInt16, 1), 0);
  EXPECT_GT(CompareRawElements(s1, s2, vtBool16, 1), 0);  // a Boolean word compares unsigned
  const TSection32 sec1[] = {{1, 2}}, sec2[] = {{1, 3}};
  // The begins are equal, so the ends decide.
  EXPECT_LT(CompareRawElements(sec1, sec2, vtSection32, 1), 0);
  const TSectionFloat64 sf1[] = {{1, 2.5}}, sf2[] = {{1, 2.25}};
  // The ends differ by only 0.25, which would vanish if the difference were cut to an integer.
  EXPECT_GT(CompareRawElements(sf1, sf2, vtSectionFloat64, 1), 0);
  // With a count of zero nothing is compared, though the first items differ.
  EXPECT_EQ(CompareRawElements(d1, d2, vtFloat64, 0), 0);
  EXPECT_EQ(CompareRawElements(i1, i2, vtIUnknown, 1), 0);  // references have no order
}

TEST(FillRawSamples, FillsNumbersAndLeavesOtherTypes) {
  uint64_t u64[3] = {};
  FillRawSamples(u64, vtUInt64, 3, 5.5);
  EXPECT_EQ(u64[2], 6u);
  // The linear fill leaves vtUInt64 alone, unlike the constant fill above: the 6 that 5.5 was
  // rounded to is still there.
  FillRawSamplesLinear(u64, vtUInt64, 3, 1, 1);
  EXPECT_EQ(u64[0], 6u);
  int16_t s[4] = {};
  // The fourth argument is the first value and the fifth the step.
  FillRawSamplesLinear(s, vtInt16, 4, 0.5, 1.0);  // 0.5 1.5 2.5 3.5 round to even
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(s[1], 2);
  EXPECT_EQ(s[2], 2);
  EXPECT_EQ(s[3], 4);
  float f[2] = {};
  FillRawSamples(f, vtFloat32, 2, 0.1);
  EXPECT_EQ(f[1], 0.1f);
  uint8_t flags[2] = {7, 7};
  FillRawSamples(flags, vtBool8, 2, 1);
  EXPECT_EQ(flags[0], 7);
  EXPECT_THROW(FillRawSamples(s, vtInt16, 4, kNaN), EInvalidOp);
}

TEST(MinMaxKernels, FindExtremesThroughTheLibrary) {
  const float f[] = {0.75f, 0.25f};
  double lo = 0, hi = 0;
  RawSamplesMinMaxFloat(vtFloat32, f, 2, lo, hi);
  EXPECT_EQ(lo, 0.25);
  EXPECT_EQ(hi, 0.75);
  int64_t ilo = -1, ihi = -1;
  // The integer form does not just drop the fraction: 0.25 gives 0, but 0.75 gives 1.
  RawSamplesMinMax(vtFloat32, f, 2, ilo, ihi);
  EXPECT_EQ(ilo, 0);
  EXPECT_EQ(ihi, 1);
  const uint64_t big[] = {1, 1ull << 63};
  // The integer form returns its results as int64_t, so 2^63 comes back as INT64_MIN; the floating
  // form below gives the real magnitude.
  RawSamplesMinMax(vtUInt64, big, 2, ilo, ihi);
  EXPECT_EQ(ihi, INT64_MIN);  // the same 64 bits
  RawSamplesMinMaxFloat(vtUInt64, big, 2, lo, hi);
  EXPECT_EQ(hi, 9223372036854775808.0);
  const int16_t s[] = {5, -7, 3, 9, 1};
  // The count comes before the start index: two items from index 2 are 3 and 9. The next call
  // takes three items from index 0, so the 9 is not seen.
  EXPECT_EQ(SamplesMin(s, 2, 2), 3);
  EXPECT_EQ(SamplesMax(s, 3, 0), 5);
  EXPECT_EQ(RawSamplesMin(vtInt16, s, 5, 0), -7);
  EXPECT_EQ(RawSamplesMax(vtInt16, s, 5, 0), 9);
  EXPECT_EQ(RawSamplesMaxInt64(vtInt16, s, 5), 9);
  // vtBool16 and vtUInt64 are not served by this function, which answers 0 although the buffers
  // hold larger items.
  EXPECT_EQ(RawSamplesMax(vtBool16, s, 5, 0), 0);
  EXPECT_EQ(RawSamplesMax(vtUInt64, big, 2, 0), 0);
  // An empty buffer is never handed to the library, which would read its first item.
  EXPECT_EQ(SamplesMin<int16_t>(nullptr, 0, 0), 0);
  // Both results are set to 0 rather than left at the 1 and INT64_MIN of the earlier call.
  RawSamplesMinMax(vtInt16, nullptr, 0, ilo, ihi);
  EXPECT_EQ(ilo, 0);
  EXPECT_EQ(ihi, 0);
}

TEST(TextForms, HexDecimalAndAscii) {
  const uint8_t bytes[] = {10, 255};
  EXPECT_EQ(BytesToHexText(bytes, 2, 2), QStringLiteral("0A FF"));
  // The width is a minimum: 10 shrinks to one digit, but 255 still gets the two it needs.
  EXPECT_EQ(BytesToHexText(bytes, 2, 1), QStringLiteral("A FF"));
  EXPECT_EQ(BytesToDecText(bytes, 2), QStringLiteral("10 255"));
  EXPECT_EQ(BytesToDecText(nullptr, 2), QString());
  EXPECT_EQ(BytesToHexText(bytes, 0, 2), QString());
  EXPECT_EQ(BytesToHexText(bytes, 2, 3), QStringLiteral("00A 0FF"));
  EXPECT_EQ(BytesToHexText(bytes, 2, -3), QStringLiteral("A00 FF0"));  // a negative width pads on the right
  EXPECT_EQ(BytesToHexText(bytes, -1, 2), QString());
  // Appended forms leave what the text held.
  QString appended = QStringLiteral("0x");
  // Width 8 pads 7A3 to 000007A3, width 0 still writes one digit for zero, and width 2 does not
  // shorten the sixteen digits of UINT64_MAX.
  AppendUpperHex(appended, 0x7A3, 8);
  AppendUpperHex(appended, 0, 0);
  AppendUpperHex(appended, UINT64_MAX, 2);
  EXPECT_EQ(appended, QStringLiteral("0x000007A30FFFFFFFFFFFFFFFF"));
  appended = QStringLiteral("|");
  AppendBytesHexText(appended, bytes, 2, 2);
  // INT64_MIN is the edge case for the sign, since its magnitude does not fit in an int64_t.
  AppendDecimal(appended, INT64_MIN);
  EXPECT_EQ(appended, QStringLiteral("|0A FF-9223372036854775808"));
  // Any nonzero word counts as true and is written as 1, whatever its bits.
  const uint16_t bits[] = {0, 0xFFFF, 2};
  EXPECT_EQ(WordBoolsToHexText(bits, 3, 1), QStringLiteral("0 1 1"));
  EXPECT_EQ(WordBoolsToDecText(bits, 3), QStringLiteral("0 1 1"));
  const uint8_t ascii[] = {65, 0, 32, 127, 128};
  // Control codes, the space and DEL appear by name. Code 128 has no name but still leaves its
  // mark: the text ends in two blanks.
  EXPECT_EQ(BytesToAsciiText(ascii, 5), QStringLiteral("A NUL SPACE DEL  "));
  QString name = QStringLiteral("x");
  // A failed lookup empties the text instead of leaving the old one in place.
  EXPECT_FALSE(AsciiCodeName(200, name));
  EXPECT_TRUE(name.isEmpty());
  EXPECT_EQ(AsciiCodeNameOrDefault(9, QString()), QStringLiteral("TAB"));
}

TEST(LibKorvexM, VersionTextJoinsTheNumbers) {
  const QString version = GetLibKorvexMVersion();
  // Three dots mean four numbers.
  EXPECT_EQ(version.count(QLatin1Char('.')), 3) << version.toStdString();
  EXPECT_TRUE(version.front().isDigit());
}

}  // namespace
