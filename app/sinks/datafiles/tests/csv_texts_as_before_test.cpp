// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV number texts and rows are byte for byte those of the first formatter, kept here as the
// reference: a character at a time from std::to_chars' digits, its exponent read back with atoi,
// every cell in a line of its own.

#include "sinks/datafiles/csv_writer.h"

#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"
#include "signals/tests/buffer_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

namespace reference {

// A rounded number as its decimal digits, with the point after the first one: digits 1235 with
// exponent 2 stand for 123.5.
struct Decimal {
  bool negative = false;
  char digits[24] = {};
  int32_t count = 0;
  int32_t exponent = 0;
  bool IsZero() const {
    return std::all_of(digits, digits + count, [](char c) { return c == '0'; });
  }
  // Indexes on either side of the stored digits read as zero. This gives AppendPositional its
  // leading and trailing zeros without special cases.
  char At(int32_t index) const { return index >= 0 && index < count ? digits[index] : '0'; }
};

// Takes finite values only; AppendCSVNumber handles NaN and infinity before it calls this. One
// digit stands before the point, so significant - 1 decimals give the wanted count. A carry is
// already in the exponent: 9.9996 at 4 digits comes as 1.000e+01, hence digits 1000 and exponent
// 1.
Decimal Round(double value, int32_t significant) {
  char text[48];
  const auto end =
      std::to_chars(text, text + sizeof text - 1, value, std::chars_format::scientific, significant - 1).ptr;
  *end = '\0';
  Decimal d;
  const char* p = text;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p && *p != 'e'; ++p)
    if (*p != '.' && d.count < int32_t(sizeof d.digits)) d.digits[d.count++] = *p;
  // The loop stopped at the 'e', so atoi reads the sign and the digits after it, such as +01 or
  // -05.
  d.exponent = *p ? std::atoi(p + 1) : 0;
  if (d.IsZero()) d.exponent = 0;
  return d;
}

void AppendExponent(QByteArray& out, int32_t exponent, int32_t minDigits) {
  char text[16];
  // The width pads with zeros to at least minDigits, at most 4, and never cuts: exponent 8 gives
  // E+8 for 0 and E+008 for 3. The sign is written apart, so the number is passed without it.
  const int n = std::snprintf(text, sizeof text, "E%c%0*d", exponent < 0 ? '-' : '+', std::clamp(minDigits, 0, 4),
                              std::abs(exponent));
  out.append(text, n);
}

void AppendScientific(QByteArray& out, const Decimal& d, int32_t expDigits, char separator, bool trim) {
  int32_t count = d.count;
  // The first digit always stays, so 1.000 becomes 1, and with a single digit left no separator is
  // written.
  if (trim)
    while (count > 1 && d.digits[count - 1] == '0') --count;
  if (d.negative) out += '-';
  out += d.digits[0];
  if (count > 1) {
    out += separator;
    out.append(d.digits + 1, count - 1);
  }
  AppendExponent(out, d.exponent, expDigits);
}

// A position is a power of ten, 0 for the units and -1 for the tenths, and its digit has the index
// exponent - position. For 0.25 (digits 25, exponent -1) the units read index -1 and give the
// leading 0, the tenths index 0 and give 2.
void AppendPositional(QByteArray& out, const Decimal& d, int32_t decimals, char separator, bool trim) {
  // A value whose digits are all zero loses its minus sign here, unlike in AppendScientific, which
  // keeps it.
  if (d.negative && !d.IsZero()) out += '-';
  for (int32_t position = std::max(d.exponent, 0); position >= 0; --position) out += d.At(d.exponent - position);
  int32_t last = -decimals;
  // Walks from the last decimal back towards the point while the digits are zero. If last reaches
  // 0, the separator is left out as well.
  if (trim)
    while (last < 0 && d.At(d.exponent - last) == '0') ++last;
  if (last < 0) {
    out += separator;
    for (int32_t position = -1; position >= last; --position) out += d.At(d.exponent - position);
  }
}

void AppendCSVNumber(QByteArray& out, double value, TCSVFloatFormat format, int32_t precision, int32_t digits,
                     char decimalSeparator) {
  if (std::isnan(value)) {
    out += "NAN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-INF" : "INF";
    return;
  }
  // Options out of range are clamped, not refused. Rounding to the precision comes before the
  // choice of layout, so a carry such as 9.9996 to 10.00 already counts in the exponent.
  precision = std::clamp(precision, 1, 15);
  digits = std::clamp(digits, 0, 15);
  const Decimal d = Round(value, precision);
  switch (format) {
    case ffmtExponent: return AppendScientific(out, d, digits, decimalSeparator, false);
    case ffmtFixed: {
      // The integer part has more digits than the precision allows, so Fixed turns scientific:
      // 123456 at precision 4 has exponent 5 and becomes 1.235E+5.
      if (d.exponent >= precision) return AppendScientific(out, d, 0, decimalSeparator, true);
      // The decimals reach the end of the rounded digits or go beyond it, so these are used and
      // filled with zeros: for 123.456 at precision 4 with 3 decimals, 2 + 1 + 3 >= 4 gives
      // 123.500.
      if (d.exponent + 1 + digits >= precision) return AppendPositional(out, d, digits, decimalSeparator, false);
      char text[400];
      const int n = std::snprintf(text, sizeof text, "%.*f", digits, value);
      const char* begin = text;
      // printf keeps the minus of a value that rounds to zero: -0.0004 with 2 decimals gives
      // -0.00, which is written as 0.00.
      if (text[0] == '-' && std::all_of(text + 1, text + n, [](char c) { return c == '0' || c == '.'; })) ++begin;
      for (const char* p = begin; p < text + n; ++p) out += *p == '.' ? decimalSeparator : *p;
      return;
    }
    case ffmtGeneral:
    default:
      if (d.IsZero()) {
        out += '0';
        return;
      }
      // These decimals just cover the significant digits, 7 for 1.5 at precision 8, and trimming
      // then leaves 1.5. An exponent of -5 is the last one written without E.
      if (d.exponent < precision && d.exponent >= -5)
        return AppendPositional(out, d, precision - 1 - d.exponent, decimalSeparator, true);
      return AppendScientific(out, d, digits, decimalSeparator, true);
  }
}

// The rows as the first writer made them, the line end included.
QByteArray Rows(const std::vector<std::vector<double>>& columns, int64_t firstNumber, double baseStart,
                double baseDelta, const TCSVColumns& layout, const TCSVNumbers& numbers) {
  const char sep = char(layout.ColumnSeparator.toLatin1());
  const char point = char(numbers.DecimalSeparator.toLatin1());
  // With one character for both uses, a bare number would split at its decimal point, so number
  // cells are quoted. Sample numbers are integers and stay bare.
  const bool quote = sep == point;
  auto number = [&](QByteArray& line, double x, TCSVFloatFormat format, int32_t precision, int32_t digits) {
    if (quote) line += '"';
    reference::AppendCSVNumber(line, x, format, precision, digits, point);
    if (quote) line += '"';
  };
  QByteArray rows;
  // The first column sets the number of rows, so there must be at least one column and the others
  // must be as long.
  for (size_t r = 0; r < columns[0].size(); ++r) {
    const int64_t n = firstNumber + int64_t(r);
    QByteArray line;
    if (layout.StoreSampleNumber) line += QByteArray::number(qlonglong(n));
    if (layout.StoreBase) {
      if (layout.StoreSampleNumber) line += sep;
      // The time is computed from the row's number, not summed up from row to row, so no rounding
      // error builds up. It is written in General with 15 digits whatever the number options are.
      number(line, baseStart + double(n) * baseDelta, ffmtGeneral, 15, 0);
    }
    for (size_t k = 0; k < columns.size(); ++k) {
      if (k > 0 || layout.StoreSampleNumber || layout.StoreBase) line += sep;
      number(line, columns[k][r], numbers.Format, numbers.Precision, numbers.Digits);
    }
    rows += line + "\r\n";
  }
  return rows;
}

}  // namespace reference

// Values of every kind a record holds: zeros of both signs, exact integers, halves and decimal
// fractions (ties for the rounding), powers of ten at each boundary of the formats, values just
// beside them, the extremes of the type and random values over the whole exponent range.
std::vector<double> CSVValueSpread() {
  std::vector<double> values{0.0,
                             -0.0,
                             1,
                             -1,
                             0.5,
                             -0.5,
                             1234.5,
                             0.125,
                             9.9996,
                             0.1 + 0.2,
                             1.0 / 3,
                             2.0 / 3,
                             99999999.5,
                             123456789012345678.0,
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::epsilon(),
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
  for (int e = -20; e <= 20; ++e) {
    const double p = std::pow(10.0, e);
    // The neighbours of each power of ten and the multiples 9.5 and 0.95 test the carry into a new
    // leading digit and the exponents where the formats change their layout.
    for (const double x : {p, -p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p), 5 * p, 9.5 * p, 0.95 * p})
      values.push_back(x);
  }
  std::mt19937_64 draw(178);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-320, 308);
  for (int i = 0; i < 150; ++i) values.push_back(std::ldexp(mantissa(draw), exponent(draw) / 3));
  // Near the ends of this range a product can leave the normal doubles and become subnormal or
  // infinite; the number texts are compared for those too.
  for (int i = 0; i < 150; ++i) values.push_back(mantissa(draw) * std::pow(10.0, exponent(draw)));
  for (int i = 0; i < 100; ++i) values.push_back(double(int16_t(draw())) / 32768);
  return values;
}

TEST(CSVTextsAsBefore, EveryNumberTextOfEveryOption) {
  const std::vector<double> values = CSVValueSpread();
  int64_t compared = 0;
  for (const TCSVFloatFormat format : {ffmtGeneral, ffmtFixed, ffmtExponent})
    for (int precision = -1; precision <= 17; ++precision)
      for (int digits = -1; digits <= 16; ++digits)
        for (const char point : {'.', ','})
          for (const double x : values) {
            // The text already in the array must survive, which shows that the number is appended
            // and does not replace it.
            QByteArray expected, actual("kept");
            reference::AppendCSVNumber(expected, x, format, precision, digits, point);
            AppendCSVNumber(actual, x, format, precision, digits, point);
            ASSERT_EQ(actual, "kept" + expected) << x << " format " << int(format) << " precision " << precision
                                                 << " digits " << digits << " point " << point;
            ++compared;
          }
  EXPECT_GT(compared, 0);
}

// The digits at each precision over many values, as Exponent and General texts: random bit
// patterns, the codes of 16-bit records in volts, the times of sample axes and subnormal numbers,
// whose shortest texts are longer than the precision and end in every digit.
TEST(CSVTextsAsBefore, TheDigitsOfManyValuesAtEveryPrecision) {
  std::mt19937_64 draw(1780);
  std::vector<double> values;
  for (int i = 0; i < 20000; ++i) {
    // Any 64 random bits make a double, so all exponents are drawn alike; the patterns of NaN and
    // infinity are dropped.
    const uint64_t bits = draw();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (std::isfinite(x)) values.push_back(x);
  }
  for (int code = -32768; code < 32768; code += 3) values.push_back(code / 32768.0);
  for (int64_t n = 0; n < 20000; ++n) values.push_back(double(n) * 1e-6);
  for (int64_t n = 0; n < 20000; ++n) values.push_back(0.25 + double(n) * 1e-3);
  // Subnormal numbers have fewer digits than their texts show.
  for (int64_t n = 1; n < 5000; n += 7) values.push_back(std::numeric_limits<double>::denorm_min() * double(n * n));
  for (const TCSVFloatFormat format : {ffmtExponent, ffmtGeneral})
    for (int precision = 1; precision <= 15; ++precision)
      for (const double x : values) {
        QByteArray expected, actual;
        reference::AppendCSVNumber(expected, x, format, precision, 3, '.');
        AppendCSVNumber(actual, x, format, precision, 3, '.');
        ASSERT_EQ(actual, expected) << x << " format " << int(format) << " precision " << precision;
      }
}

// Every layout of the columns and every number option over several sources and blocks of rows.
TEST(CSVTextsAsBefore, EveryRowOfEveryLayout) {
  const std::vector<double> spread = CSVValueSpread();
  // More rows than a block of the writer holds, so that rows of several blocks are compared.
  constexpr size_t kRows = 32800;
  std::vector<std::vector<double>> columns(3, std::vector<double>(kRows));
  for (size_t r = 0; r < kRows; ++r)
    for (size_t k = 0; k < columns.size(); ++k) {
      // The spread has 709 values, which 7 does not divide, so 709 successive rows bring all of
      // them into each column. The offset of 13 gives the columns different values in the same
      // row.
      const double x = spread[(r * 7 + k * 13) % spread.size()];
      // Samples of a record are finite.
      columns[k][r] = std::isfinite(x) ? x : double(r);
    }
  const auto a = BufferSource<double>(columns[0], dtFloat64, -1e308, 1e308);
  const auto b = BufferSource<double>(columns[1], dtFloat64, -1e308, 1e308);
  const auto c = BufferSource<double>(columns[2], dtFloat64, -1e308, 1e308);
  struct Layout {
    bool number, base;
    char separator, point;
  };
  // Two layouts use one character for both separators and so have quoted cells. The one without
  // number and time checks that a row starts with its first value and no separator.
  const Layout layouts[] = {{false, true, ';', '.'},  {true, true, ',', ','}, {true, false, '\t', '.'},
                            {false, false, ' ', ','}, {true, true, ' ', ' '}, {false, true, ',', '.'}};
  for (const Layout& layout : layouts)
    for (const TCSVFloatFormat format : {ffmtGeneral, ffmtFixed, ffmtExponent})
      for (const int precision : {1, 8, 15})
        for (const int digits : {0, 3, 15}) {
          TCSVColumns cells;
          cells.StoreSampleNumber = layout.number;
          cells.StoreBase = layout.base;
          cells.ColumnSeparator = QLatin1Char(layout.separator);
          const TCSVNumbers numbers{QLatin1Char(layout.point), format, precision, digits};
          TMemoryStream stream;
          stream.WriteBuffer("x", 1);  // not at the start: no byte order mark
          // Numbers start at -5, so the first time is 0.25 - 5 x 0.001 = 0.245 and the numbers
          // pass through zero in the sixth row.
          ASSERT_TRUE(WriteASCIIData(stream, ListOf(a, b, c), 0, int64_t(kRows), -5, 0.25, 1e-3, cells, numbers));
          const QByteArray expected = reference::Rows(columns, -5, 0.25, 1e-3, cells, numbers);
          ASSERT_EQ(stream.Data().mid(1), expected)
              << "number " << layout.number << " base " << layout.base << " separator " << layout.separator << " point "
              << layout.point << " format " << int(format) << " precision " << precision << " digits " << digits;
        }
}

}  // namespace
