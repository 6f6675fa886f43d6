#include "sinks/datafiles/csv_number_texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The value rounded to significant digits: its digits (no sign, no point) and the decimal
// exponent of the first one.
struct Decimal {
  bool negative = false;
  char digits[24] = {};
  int32_t count = 0;
  int32_t exponent = 0;
  bool IsZero() const {
    return std::all_of(digits, digits + count, [](char c) { return c == '0'; });
  }
  char At(int32_t index) const { return index >= 0 && index < count ? digits[index] : '0'; }
};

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
  d.exponent = *p ? std::atoi(p + 1) : 0;
  if (d.IsZero()) d.exponent = 0;
  return d;
}

void AppendExponent(QByteArray& out, int32_t exponent, int32_t minDigits) {
  char text[16];
  const int n = std::snprintf(text, sizeof text, "E%c%0*d", exponent < 0 ? '-' : '+', std::clamp(minDigits, 0, 4),
                              std::abs(exponent));
  out.append(text, n);
}

void AppendScientific(QByteArray& out, const Decimal& d, int32_t expDigits, char separator, bool trim) {
  int32_t count = d.count;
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

// Digits placed around the decimal point, with decimals places after it (padded with zeros).
void AppendPositional(QByteArray& out, const Decimal& d, int32_t decimals, char separator, bool trim) {
  if (d.negative && !d.IsZero()) out += '-';
  for (int32_t position = std::max(d.exponent, 0); position >= 0; --position) out += d.At(d.exponent - position);
  int32_t last = -decimals;
  if (trim)
    while (last < 0 && d.At(d.exponent - last) == '0') ++last;
  if (last < 0) {
    out += separator;
    for (int32_t position = -1; position >= last; --position) out += d.At(d.exponent - position);
  }
}

}  // namespace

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
  precision = std::clamp(precision, 1, 15);
  digits = std::clamp(digits, 0, 15);
  const Decimal d = Round(value, precision);
  switch (format) {
    case ffmtExponent: return AppendScientific(out, d, digits, decimalSeparator, false);
    case ffmtFixed: {
      if (d.exponent >= precision) return AppendScientific(out, d, 0, decimalSeparator, true);
      if (d.exponent + 1 + digits >= precision) return AppendPositional(out, d, digits, decimalSeparator, false);
      // The decimals end before the significant digits do: rounded at the last decimal.
      char text[400];
      const int n = std::snprintf(text, sizeof text, "%.*f", digits, value);
      const char* begin = text;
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
      if (d.exponent < precision && d.exponent >= -5)
        return AppendPositional(out, d, precision - 1 - d.exponent, decimalSeparator, true);
      return AppendScientific(out, d, digits, decimalSeparator, true);
  }
}

QString CSVNumberText(double value, TCSVFloatFormat format, int32_t precision, int32_t digits, QChar decimalSeparator) {
  QByteArray out;
  AppendCSVNumber(out, value, format, precision, digits, char(decimalSeparator.toLatin1()));
  return QString::fromLatin1(out);
}
