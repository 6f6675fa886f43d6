#include "sinks/datafiles/csv_number_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The value rounded to significant digits: its digits (no sign, no point) and the decimal
// exponent of the first one.
struct Decimal {
  bool negative = false;
  QByteArray digits;
  int32_t exponent = 0;
  bool IsZero() const { return digits.count('0') == digits.size(); }
};

Decimal Round(double value, int32_t significant) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", significant - 1, value);
  Decimal d;
  const char* p = text;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') d.digits.append(*p);
  d.exponent = *p ? std::atoi(p + 1) : 0;
  if (d.IsZero()) d.exponent = 0;
  return d;
}

QString ExponentText(int32_t exponent, int32_t minDigits) {
  return QStringLiteral("E%1%2")
      .arg(exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'))
      .arg(std::abs(exponent), std::clamp(minDigits, 0, 4), 10, QLatin1Char('0'));
}

QString Scientific(const Decimal& d, QByteArray mantissa, int32_t expDigits, QChar separator, bool trim) {
  if (trim)
    while (mantissa.size() > 1 && mantissa.endsWith('0')) mantissa.chop(1);
  QString text = d.negative ? QStringLiteral("-") : QString();
  text += QLatin1Char(mantissa[0]);
  if (mantissa.size() > 1) text += separator + QString::fromLatin1(mantissa.mid(1));
  return text + ExponentText(d.exponent, expDigits);
}

// Digits placed around the decimal point, with decimals places after it (padded with zeros).
QString Positional(const Decimal& d, int32_t decimals, QChar separator, bool trim) {
  QByteArray integer, fraction;
  for (int32_t position = std::max(d.exponent, 0); position >= -decimals && position > -1000; --position) {
    const int32_t index = d.exponent - position;
    const char digit = index >= 0 && index < d.digits.size() ? d.digits[index] : '0';
    (position >= 0 ? integer : fraction).append(digit);
  }
  if (trim)
    while (fraction.endsWith('0')) fraction.chop(1);
  QString text = d.negative && !d.IsZero() ? QStringLiteral("-") : QString();
  text += QString::fromLatin1(integer);
  if (!fraction.isEmpty()) text += separator + QString::fromLatin1(fraction);
  return text;
}

}  // namespace

QString CSVNumberText(double value, TCSVFloatFormat format, int32_t precision, int32_t digits, QChar decimalSeparator) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  precision = std::clamp(precision, 1, 15);
  digits = std::clamp(digits, 0, 15);
  const Decimal d = Round(value, precision);
  switch (format) {
    case ffmtExponent:
      return Scientific(d, d.digits, digits, decimalSeparator, false);
    case ffmtFixed: {
      if (d.exponent >= precision) return Scientific(d, d.digits, 0, decimalSeparator, true);
      if (d.exponent + 1 + digits >= precision) return Positional(d, digits, decimalSeparator, false);
      // The decimals end before the significant digits do: rounded at the last decimal.
      char text[400];
      std::snprintf(text, sizeof text, "%.*f", digits, value);
      QString fixed = QString::fromLatin1(text);
      if (fixed.startsWith(QLatin1Char('-')) && fixed.count(QLatin1Char('0')) == fixed.size() - (digits ? 2 : 1))
        fixed.remove(0, 1);
      return fixed.replace(QLatin1Char('.'), decimalSeparator);
    }
    case ffmtGeneral:
    default:
      if (d.IsZero()) return QStringLiteral("0");
      if (d.exponent < precision && d.exponent >= -5) return Positional(d, precision - 1 - d.exponent, decimalSeparator, true);
      return Scientific(d, d.digits, digits, decimalSeparator, true);
  }
}
