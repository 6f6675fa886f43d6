/*
 * Compares the texts made from numbers with expected ones, for engineering notation, binary
 * prefixes and fixed-point texts within a range. One table of engineering cases serves both the
 * function that returns a text and the one that appends to a text, so the two cannot drift apart.
 * Further tests check that mantissa, group and prefix asked for separately match the whole text.
 * The decimal separator is process-wide; the test that changes it sets it back.
 */
#include "objectmodel/values/number_texts.h"

#include "core/objects/exception.h"
#include "objectmodel/values/number_format.h"

#include "objectmodel/values/tests/utf8_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The thin space U+2009 stands between groups of three digits.
const QString kThin = QString(QChar(0x2009));

// The expected text includes the separator even where no prefix follows, as in "42 ", because the
// unit is appended to it directly.
struct EngCase {
  double x;
  int digits, decimals;
  uint32_t flags;
  const char* text;
};

// The group is settled after rounding: 999.9995 with three decimals becomes 1000.000 and so "1 k".
// With kEngDecimalsInBaseUnit the decimals count in the unit without prefix: 1234.5678 with one
// decimal is 1234.6, shown as "1.2346 k", and 0.0001 with two decimals is 0. Very small values
// such as 1e-13 show as zero without a prefix, while 1e-12 is still "1 p".
const EngCase kEngCases[] = {
    {1234.5, 6, 3, 0, "1.235 k"},  // a half rounds away from zero
    {-1234.5, 6, 3, 0, "-1.235 k"},
    {123456.7, 6, 3, 0, "123.457 k"},
    {1000, 6, 3, 0, "1 k"},
    {1500, 6, 3, 0, "1.5 k"},
    {-1500, 6, 3, 0, "-1.5 k"},
    {0.5, 6, 3, 0, "500 m"},
    {42, 6, 3, 0, "42 "},
    {999.9996, 6, 3, 0, "1 k"},
    {999.9995, 6, 3, 0, "1 k"},  // a carry that moves the text into the next group
    {999.9994, 6, 3, 0, "999.999 "},
    {-0.00099999951, 6, 3, 0, "-1 m"},
    {9.9999951e-7, 4, 3, 0, "1 \u00B5"},
    {1.5e-300, 6, 3, 0, "0 "},
    {2.5e200, 6, 3, 0, "250 e+198"},
    {99999.7, 6, 3, 0, "100 k"},
    {1e18, 6, 3, 0, "1 E"},
    {1e21, 6, 3, 0, "1 e+21"},
    {1e-15, 6, 3, 0, "0 "},  // below the zero threshold
    {1e-12, 6, 3, 0, "1 p"},
    {2.5e-6, 6, 3, 0, "2.5 \u00B5"},
    {0, 6, 3, 0, "0 "},
    {0, 6, 3, kEngKeepZeros, "0.000 "},
    {1e-13, 6, 3, 0, "0 "},
    {1500, 6, 3, kEngKeepZeros, "1.500 k"},
    {1500, 6, 3, kEngTabSeparator, "1.5\tk"},
    {0.0012345, 6, 7, kEngDecimalsInBaseUnit, "1.2345 m"},
    {9.96, 6, 1, kEngDecimalsInBaseUnit, "10 "},
    {0.0001, 6, 2, kEngDecimalsInBaseUnit, "0 "},
    {0.0001, 6, 2, kEngDecimalsInBaseUnit | kEngKeepZeros, "0.00 "},
    {1.0005, 4, 3, 0, "1.001 "},  // the digits as typed, not the binary neighbour 1.000499...
    {0.06, 6, 1, kEngDecimalsInBaseUnit, "0.1 "},
    {0.5, 6, 2, kEngDecimalsInBaseUnit, "0.5 "},
    {1234.5678, 6, 1, kEngDecimalsInBaseUnit, "1.2346 k"},
    // More decimals than digits: a zero in front of the separator.
    {0.0123, 3, 4, kEngKeepZeros, "0.0123 "},
    {0.5, 3, 4, 0, "0.0005 k"},
    // Too few digits for the group: the lower group with more digits.
    {0.5, 2, 3, 0, "0.5 "},
};

TEST(NumberTexts, FormatInEngineeringNotation) {
  for (const auto& c : kEngCases)
    EXPECT_EQ(FloatToEngString(c.x, c.digits, c.decimals, c.flags), U(c.text)) << c.x << " " << c.decimals;
}

// The text already holds something, so an implementation that clears it, or that looks for its
// digits from the start of the buffer, fails here.
TEST(NumberTexts, AppendTheSameTextToWhatTheTextHolds) {
  for (const auto& c : kEngCases) {
    QString text = QStringLiteral("x|");
    AppendEngString(text, c.x, c.digits, c.decimals, c.flags);
    EXPECT_EQ(text, QStringLiteral("x|") + U(c.text)) << c.x << " " << c.decimals;
  }
}

TEST(NumberTexts, NameGroupsBeyondThePrefixTable) {
  // Beyond the prefixes the exponent is three times the group: -5 gives e-15, and 7 gives e+21
  // with its plus sign written.
  EXPECT_EQ(SIPrefixForExponentGroup(-5), "e-15");
  EXPECT_EQ(SIPrefixForExponentGroup(7), "e+21");
  EXPECT_EQ(SIPrefixForExponentGroup(0), "");
  EXPECT_EQ(SIPrefixForExponentGroup(-2), U("\u00B5"));
}

TEST(NumberTexts, HandleNaNAndInfinity) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The dash takes the place of the mantissa only; the separator still follows it, so columns
  // split at tabs stay aligned. The wide text and the mantissa raise for NaN.
  EXPECT_EQ(FloatToEngString(nan, 6, 3, kEngNaNAsDash), "- ");
  EXPECT_EQ(FloatToEngString(nan, 6, 3, kEngNaNAsDash | kEngTabSeparator), "-\t");
  EXPECT_THROW(FloatToEngString(nan), EConvertError);
  EXPECT_THROW(FloatToEngWideString(nan, 6, 3, 0, 0), EConvertError);
  EXPECT_THROW(FloatToEngMantissa(nan, 6, 3, false), EConvertError);

  // Infinities are shown as the sign and the infinity sign, with the separator and no prefix.
  const double inf = std::numeric_limits<double>::infinity();
  // An infinity has no exponent group, so asking for the prefix alone gives an empty text, and
  // asking for the number alone drops the separator too.
  const struct {
    QString text, expected;
  } cases[] = {
      {FloatToEngString(inf), U("\u221E ")},
      {FloatToEngString(-inf), U("-\u221E ")},
      {FloatToEngString(inf, 6, 3, kEngTabSeparator | kEngKeepZeros), U("\u221E\t")},
      {FloatToEngString(-inf, 6, 3, kEngDecimalsInBaseUnit), U("-\u221E ")},
      {FloatToEngWideString(-inf, 6, 3, 0, 0), U("-\u221E ")},
      {FloatToEngWideString(inf, 6, 3, kEngWideNumberOnly, 0), U("\u221E")},
      {FloatToEngWideString(inf, 6, 3, kEngWidePrefixOnly, 0), U("")},
      {FloatToEngWideString(inf, 6, 3, kEngWideTabSeparator, 0), U("\u221E\t")},
      {FloatToEngMantissa(inf, 6, 3, true), U("\u221E")},
      {FloatToEngMantissa(-inf, 6, 3, false), U("-\u221E")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(NumberTexts, PartsAgreeWithTheWholeText) {
  EXPECT_EQ(FloatToEngMantissa(1234.5, 6, 3, false), "1.235");
  EXPECT_EQ(FloatToEngMantissa(1500, 6, 3, true), "1.500");
  EXPECT_EQ(FloatToEngMantissa(0, 6, 3, true), "0.000");
  EXPECT_EQ(EngExponentGroup(1234.5, 6, 3), 1);
  EXPECT_EQ(EngExponentGroup(0.5, 6, 3), -1);
  // A value shown as zero gets group 0, not the group of its tiny magnitude; otherwise a zero
  // would carry a prefix.
  EXPECT_EQ(EngExponentGroup(1e-13, 6, 3), 0);
  EXPECT_EQ(EngPrefixText(2e6, 6, 3), "M");
  EXPECT_EQ(FloatToEngWideString(1234.5, 6, 3, kEngWideNumberOnly, 0), "1.235");
  EXPECT_EQ(FloatToEngWideString(1234.5, 6, 3, kEngWidePrefixOnly, 0), "k");
  EXPECT_EQ(FloatToEngWideString(0, 6, 3, kEngWidePrefixOnly, 0), "");
  EXPECT_EQ(FloatToEngWideString(0, 6, 3, kEngWideKeepZeros | kEngWideTabSeparator, 0), "0.000\t");
}

// Groups of three are counted from the decimal separator in both directions, so the short group is
// the first one of the integer part and the last one of the decimals. The sign does not count as a
// digit.
TEST(NumberTexts, GroupDigitsWithThinSpaces) {
  EXPECT_EQ(FloatToEngWideString(1234567.891, 12, 5, 0, 0), "1" + kThin + "234" + kThin + "567.891 ");
  EXPECT_EQ(FloatToEngWideString(1.23456789, 9, 8, 0, 0), "1.234" + kThin + "567" + kThin + "89 ");
  EXPECT_EQ(FloatToEngWideString(-1234567.891, 12, 5, 0, 0), "-1" + kThin + "234" + kThin + "567.891 ");
  EXPECT_EQ(FloatToEngWideString(1234567.891, 12, 5, kEngWideNoGrouping, 0), "1234567.891 ");
  EXPECT_EQ(FloatToEngWideString(1.23456789, 9, 8, kEngWideNoGrouping, 0), "1.23456789 ");
  EXPECT_EQ(RemoveThinSpaces(FloatToEngWideString(1234567.891, 12, 5, 0, 0)), "1234567.891 ");
}

TEST(NumberTexts, KeepMinimumDigitsWithMoreDecimals) {
  // 1234.5 at 6 digits would lose two digits to reach the "k" group; with 6 kept they show as decimals.
  EXPECT_EQ(FloatToEngWideString(1234.5, 6, 3, kEngWideKeepZeros | kEngWideNoGrouping, 6), "1.23450 k");
  EXPECT_EQ(FloatToEngWideString(1234.5, 6, 3, kEngWideKeepZeros, 6), "1.234" + kThin + "50 k");
  EXPECT_EQ(FloatToEngStringRange(1.2345, 0.001, 1, 0), "1.235 ");
  EXPECT_EQ(FloatToEngStringRange(1234.5, 1, 1, kEngWideNoGrouping), "1.235 k");
  EXPECT_EQ(FloatToEngStringRange(123456.5, 1, 1, kEngWideNoGrouping), "0.123457 M");  // six digits kept
  // At a resolution of 0.001 the value has one integer digit and three decimals, hence 4. A value
  // far below its resolution has none.
  EXPECT_EQ(DigitsForRange(1.2345, 0.001), 4);
  EXPECT_EQ(DigitsForRange(0.001, 1), 0);
  // A grid value a residue below a decade has the digits of the decade it is written as.
  for (const double decade : {0.1, 1.0, 100.0})
    EXPECT_EQ(FloatToEngStringRange(-(decade - decade * 1e-12), decade / 1000, 1, 0),
              u'-' + FloatToEngStringRange(decade, decade / 1000, 1, 0))
        << decade;
  // A zero resolution or an infinite value gives no usable ratio, and 16 digits are taken instead.
  EXPECT_EQ(DigitsForRange(5, 0), 16);
  EXPECT_EQ(DigitsForRange(std::numeric_limits<double>::infinity(), 1), 16);
}

TEST(NumberTexts, UseTheProcessWideDecimalSeparator) {
  SetDecimalSeparator(u',');
  EXPECT_EQ(FloatToEngString(1234.5), "1,235 k");
  EXPECT_EQ(FloatToEngString(0, 6, 3, kEngKeepZeros), "0,000 ");
  EXPECT_EQ(FloatToBinaryPrefixString(1536, 6, 3, false), "1,5 Ki");
  // A failed EXPECT does not leave the test, so this line is still reached and later tests get
  // their point back.
  SetDecimalSeparator(u'.');
}

TEST(NumberTexts, FormatBinaryPrefixes) {
  // Each prefix is a step of 1024: 1536 / 1024 gives 1.5 Ki. Yi, for 2^80, is the last prefix, so
  // 2^90 stays with it and the number grows to 1024.
  const struct {
    double x;
    bool keepZeros;
    const char* text;
  } cases[] = {
      {1024, false, "1 Ki"},   {1536, false, "1.5 Ki"},     {512, false, "512 "},
      {512.5, false, "513 "},  {1536, true, "1.500 Ki"},    {512, true, "512.000 "},
      {-2048, false, "-2 Ki"}, {1073741824, false, "1 Gi"}, {std::ldexp(1.0, 90), false, "1024 Yi"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToBinaryPrefixString(c.x, 6, 3, c.keepZeros), c.text) << c.x;
  // 16384 is 2^14 and gets a binary prefix; 10000 is no power of two and gets an SI one.
  EXPECT_EQ(FloatToEngOrBinaryString(16384, 6, 3, 0), "16 Ki");
  EXPECT_EQ(FloatToEngOrBinaryString(10000, 6, 3, 0), "10 k");
  EXPECT_EQ(FloatToEngOrBinaryString(2.5, 6, 3, 0), "2.5 ");
}

TEST(NumberTexts, FormatValuesWithinARange) {
  // The digits have to cover the number of steps: 10 bits are 1024 steps and need 4, 4 bits are 16
  // steps and need 2. No bits give the default of 6, and counts outside 0 to 64 give 20 as 64
  // does.
  EXPECT_EQ(ResolutionDigits(0), 6);
  EXPECT_EQ(ResolutionDigits(1), 1);
  EXPECT_EQ(ResolutionDigits(4), 2);
  EXPECT_EQ(ResolutionDigits(10), 4);
  EXPECT_EQ(ResolutionDigits(64), 20);
  EXPECT_EQ(ResolutionDigits(65), 20);
  EXPECT_EQ(ResolutionDigits(-1), 20);

  // 12 bits are 4096 steps, so 4 digits. A limit of 10 takes two of them before the separator,
  // which leaves two decimals: "1.50". The limits choose the prefix too, so texts of one range
  // line up.
  const RangeFormatInfo volts = FormatInfoForRange(1.5, 12, -10, 10, false);  // 4 digits, +-10
  EXPECT_EQ(volts.Precision, 4);
  EXPECT_EQ(volts.Group, 0);
  EXPECT_EQ(volts.Digits, 2);
  EXPECT_EQ(FloatToFixedStringForRange(1.5, 12, -10, 10, false), "1.50");
  EXPECT_EQ(FloatToFixedStringWithUnitForRange(1.5, 12, -10, 10, "V", false), "1.50 V");
  EXPECT_EQ(FloatToFixedStringWithUnitForRange(0.0125, 12, -0.02, 0.02, "V", false), "12.50 mV");
  EXPECT_EQ(SIPrefixForRange(0.0125, 12, -0.02, 0.02, false), "m");
  // With both limits 0 the value itself chooses the prefix. 8 bits are 256 steps, so three digits:
  // 123 k.
  EXPECT_EQ(FloatToFixedStringWithUnitForRange(123456, 8, 0, 0, "Hz", false), "123 kHz");
  EXPECT_EQ(FloatToFixedStringForRange(0.5, 0, 0, 0, false), "500.000");
  // A value far larger than the limits moves into its own group when fitted.
  const RangeFormatInfo fitted = FormatInfoForRange(2e6, 12, -10, 10, true);
  EXPECT_EQ(fitted.Group, 2);
  // The value comes back scaled to its group: 2e6 / 10^6 = 2.
  EXPECT_DOUBLE_EQ(fitted.Value, 2);
  // One bit leaves one digit, which the limit of 1 uses up, so there are no decimals and 0.25
  // rounds to 0.
  EXPECT_EQ(FloatToFixedStringForRange(0.25, 1, 0, 1, false), "0");
}

}  // namespace
