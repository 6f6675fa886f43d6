#include "sinks/datafiles/csv_number_texts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Case {
  double value;
  TCSVFloatFormat format;
  int precision, digits;
  const char* text;
};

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
