/*
 * Checks the texts of single numbers against a table of expected strings, then the texts of a time
 * axis against those of the same products written as doubles in General format with 15 digits. An
 * axis object is made for a step and a range of sample numbers, and it is asked whether it serves
 * them before it writes one.
 */
#include "sinks/datafiles/csv_number_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// The meaning of digits depends on the format: decimals in Fixed, the least number of exponent
// digits in General and Exponent, where more than 4 count as 4 (9 gives E+0300).
struct Case {
  double value;
  TCSVFloatFormat format;
  int precision, digits;
  const char* text;
};

// Precision rounds first and zeros fill the rest: 123.456 in Fixed with precision 4 and 3 decimals
// becomes 123.5, then 123.500. General turns scientific below an exponent of -5, hence 9.9E-6
// beside 0.00001.
const Case kCases[] = {
    {0, ffmtGeneral, 8, 0, "0"},
    {1.5, ffmtGeneral, 8, 0, "1.5"},
    {-0.25, ffmtGeneral, 8, 0, "-0.25"},
    {12345678, ffmtGeneral, 8, 0, "12345678"},
    {123456789, ffmtGeneral, 8, 0, "1.2345679E+8"},
    {123456789, ffmtGeneral, 8, 3, "1.2345679E+008"},
    {0.00001, ffmtGeneral, 8, 0, "0.00001"},
    {0.0000099, ffmtGeneral, 8, 0, "9.9E-6"},
    {1.0 / 3, ffmtGeneral, 3, 0, "0.333"},
    {9.9996, ffmtGeneral, 4, 0, "10"},
    {1e300, ffmtGeneral, 15, 9, "1E+0300"},
    {3.14159, ffmtFixed, 8, 2, "3.14"},
    {2, ffmtFixed, 8, 3, "2.000"},
    {123.456, ffmtFixed, 4, 3, "123.500"},
    {123456, ffmtFixed, 4, 2, "1.235E+5"},
    {0.0004, ffmtFixed, 8, 2, "0.00"},
    {-0.006, ffmtFixed, 8, 2, "-0.01"},
    {1234.5, ffmtExponent, 3, 2, "1.23E+03"},
    {-0.5, ffmtExponent, 2, 0, "-5.0E-1"},
    {0, ffmtExponent, 3, 4, "0.00E+0000"},
    {1.5, ffmtGeneral, 40, -1, "1.5"},
    {NAN, ffmtGeneral, 8, 0, "NAN"},
    {-INFINITY, ffmtFixed, 8, 0, "-INF"},
};

TEST(CSVNumberText, FormatsByTheChosenRule) {
  for (const Case& c : kCases)
    EXPECT_EQ(CSVNumberText(c.value, c.format, c.precision, c.digits).toStdString(), c.text)
        << c.value << " format " << int(c.format) << " p " << c.precision << " d " << c.digits;
}

TEST(CSVNumberText, UsesTheGivenDecimalSeparator) {
  EXPECT_EQ(CSVNumberText(1.5, ffmtGeneral, 8, 0, QLatin1Char(',')), QStringLiteral("1,5"));
  EXPECT_EQ(CSVNumberText(1.5e-9, ffmtExponent, 2, 0, QLatin1Char(',')), QStringLiteral("1,5E-9"));
}

}  // namespace

namespace {

// The texts of an axis from 0 with a decimal step are those of its doubles: around every power of
// ten of the sample numbers and of their products with the step's digits, up to the last product
// of 15 digits, on both sides of 0, and where General turns scientific.
TEST(CSVAxisTexts, AreTheTextsOfTheAxisDoubles) {
  const double steps[] = {1e-6, 1e-9, 8e-10, 2.5e-7, 1e-3, 0.1, 0.3, 0.2, 1, 3, 10, 1e-22, 7e-12, 4e-8, 123456789e-9};
  std::vector<int64_t> numbers;
  for (int64_t n = -1100; n <= 1100; ++n) numbers.push_back(n);
  for (int64_t p = 10; p <= 1000000000000000; p *= 10)
    for (const int64_t n : {p - 1, p, p + 1, 3 * p - 1, 7 * p + 3})
      for (const int64_t sign : {1, -1}) numbers.push_back(sign * n);
  std::mt19937_64 draw(178);
  for (int i = 0; i < 20000; ++i) numbers.push_back(int64_t(draw() % 2000000000000) - 1000000000000);
  int64_t compared = 0;
  for (const double step : steps) {
    for (const int64_t n : numbers) {
      // The range reaches from 0 to n on either side, so whether the axis serves depends on n
      // itself as its far end.
      const TCSVAxisTexts axis(step, std::min<int64_t>(n, 0), std::max<int64_t>(n, 0));
      if (!axis.Serves()) continue;
      for (const char point : {'.', ','}) {
        char expected[kCSVNumberMaxBytes], actual[kCSVNumberMaxBytes];
        const std::string want(expected, WriteCSVNumber(expected, double(n) * step, ffmtGeneral, 15, 0, point));
        ASSERT_EQ(std::string(actual, axis.Write(actual, n, point)), want) << n << " x " << step;
        ++compared;
      }
    }
  }
  // Pairs that are not served are skipped above; this count keeps the test from passing with
  // hardly anything compared.
  EXPECT_GT(compared, 100000);
}

TEST(CSVAxisTexts, ServeOnlyDecimalStepsAndFifteenDigits) {
  EXPECT_TRUE(TCSVAxisTexts(1e-6, -5, 1000).Serves());
  // The limit lies in the product of the digits: 8 x 124999999999999 = 999999999999992 has 15
  // digits, one sample more gives 10^15 with 16.
  EXPECT_TRUE(TCSVAxisTexts(8e-10, 0, 124999999999999).Serves());
  EXPECT_FALSE(TCSVAxisTexts(8e-10, 0, 125000000000000).Serves());
  EXPECT_FALSE(TCSVAxisTexts(1e-6, -1000000000000000, 0).Serves());
  // The lowest 64-bit number has no positive counterpart, so its magnitude does not fit the signed
  // type.
  EXPECT_FALSE(TCSVAxisTexts(1e-6, INT64_MIN, INT64_MAX).Serves());
  for (const double step : {1.0 / 3, 1e-23 / 3, 0.0, -1e-6, 1e16, std::nan(""), HUGE_VAL})
    EXPECT_FALSE(TCSVAxisTexts(step, 0, 10).Serves()) << step;
}

}  // namespace
