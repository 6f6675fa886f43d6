#include "objectmodel/values/decimal_digits.h"

#include "core/objects/exception.h"
#include "objectmodel/values/number_format.h"

#include <charconv>
#include <cmath>

DecimalDigits ToDecimalDigits(double x) {
  if (!std::isfinite(x))
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value")
                            .arg(std::isnan(x) ? QStringLiteral("NAN")
                                 : x > 0       ? QStringLiteral("INF")
                                               : QStringLiteral("-INF")));
  DecimalDigits d;
  d.negative = std::signbit(x) && x != 0.0;
  if (x == 0.0) return d;
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific);
  const std::string_view text(buffer, size_t(r.ptr - buffer));
  const size_t e = text.find('e');
  for (char c : text.substr(0, e))
    if (c != '.') d.digits += QLatin1Char(c);
  d.exponent = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
  return d;
}

DecimalDigits RoundToSignificant(const DecimalDigits& d, int32_t count) {
  DecimalDigits out = d;
  if (d.digits.isEmpty()) {
    out.digits = QString(count, u'0');
    return out;
  }
  if (d.digits.size() <= count) {
    out.digits = d.digits + QString(count - d.digits.size(), u'0');
    return out;
  }
  out.digits = d.digits.left(count);
  if (d.digits[count] >= u'5') {
    qsizetype i = count - 1;
    while (i >= 0 && out.digits[i] == u'9') out.digits[i--] = u'0';
    if (i >= 0) {
      out.digits[i] = QChar(out.digits[i].unicode() + 1);
    } else {
      out.digits = u'1' + out.digits.left(count - 1);
      ++out.exponent;
    }
  }
  return out;
}

ScientificText FormatScientific(double x, int32_t count) {
  DecimalDigits d = ToDecimalDigits(x);
  ScientificText s;
  if (d.digits.isEmpty()) {
    s.mantissa = QString(count, u'0');
    return s;
  }
  d = RoundToSignificant(d, count);
  s.mantissa = (d.negative ? QStringLiteral("-") : QString()) + d.digits;
  s.exponent = d.exponent - count;
  return s;
}

QString FormatFixed(double x, int32_t precision, int32_t decimals) {
  decimals = std::max(decimals, 0);
  DecimalDigits d = ToDecimalDigits(x);
  QString integerPart = QStringLiteral("0");
  QString fraction(decimals, u'0');
  if (!d.digits.isEmpty()) {
    // The digits kept: no more than precision, none beyond the last decimal.
    const int32_t keep = std::min(precision, d.exponent + decimals);
    if (keep >= 1) {
      const DecimalDigits r = RoundToSignificant(d, keep);
      // Digits past the precision read as zeros, as the run-time's fixed format writes them.
      const int32_t width = std::max(r.exponent, 0) + decimals;
      QString all = QString(std::max(-r.exponent, 0), u'0') + r.digits;
      all = all.leftJustified(width, u'0', true);
      const int32_t intDigits = std::max(r.exponent, 0);
      if (intDigits > 0) integerPart = all.left(intDigits);
      fraction = all.mid(intDigits, decimals);
    } else if (keep == 0 && d.digits[0] >= u'5') {
      // Below the last decimal but at least half of it: one unit of the last place.
      if (decimals > 0)
        fraction[decimals - 1] = u'1';
      else
        integerPart = QStringLiteral("1");
    } else {
      d.negative = false;  // rounds to zero, which has no sign
    }
  }
  QString text = (d.negative ? QStringLiteral("-") : QString()) + integerPart;
  if (decimals > 0) text += DecimalSeparator() + fraction;
  return text;
}

double RoundToDecimals(double x, int32_t decimals) {
  const DecimalDigits d = ToDecimalDigits(x);
  if (d.digits.isEmpty()) return 0;
  const int32_t keep = d.exponent + decimals;
  if (keep < 0 || (keep == 0 && d.digits[0] < u'5')) return 0;
  const DecimalDigits r =
      keep == 0 ? DecimalDigits{d.negative, QStringLiteral("1"), d.exponent + 1} : RoundToSignificant(d, keep);
  const QString text =
      (r.negative ? QStringLiteral("-0.") : QStringLiteral("0.")) + r.digits + u'e' + QString::number(r.exponent);
  return text.toDouble();
}
