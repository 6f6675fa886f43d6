#include "objectmodel/values/decimal_digits.h"

#include "core/objects/exception.h"
#include "objectmodel/values/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

ShortestDigits ToShortestDigits(double x) {
  if (!std::isfinite(x))
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value")
                            .arg(std::isnan(x) ? QStringLiteral("NAN")
                                 : x > 0       ? QStringLiteral("INF")
                                               : QStringLiteral("-INF")));
  ShortestDigits d;
  d.negative = std::signbit(x) && x != 0.0;
  if (x == 0.0) return d;
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific);
  // "d.ddde+XX": the exponent has two or three digits, so its "e" is found from the end.
  const char* e = r.ptr - 4;
  if (*e != 'e') --e;
  d.digits[d.count++] = char16_t(buffer[0]);
  for (const char* c = buffer + 2; c < e; ++c) d.digits[d.count++] = char16_t(*c);
  int32_t exponent = 0;
  std::from_chars(e + 2, r.ptr, exponent);
  d.exponent = (e[1] == '-' ? -exponent : exponent) + 1;
  return d;
}

DecimalDigits ToDecimalDigits(double x) {
  const ShortestDigits s = ToShortestDigits(x);
  return {s.negative, QString::fromUtf16(s.digits, s.count), s.exponent};
}

bool RoundDigitsTo(const char16_t* digits, int32_t size, int32_t count, char16_t* out) {
  const int32_t kept = std::min(size, count);
  std::copy(digits, digits + kept, out);
  std::fill(out + kept, out + count, u'0');
  if (size <= count || digits[count] < u'5') return false;
  int32_t i = count - 1;
  while (i >= 0 && out[i] == u'9') out[i--] = u'0';
  if (i >= 0) {
    ++out[i];
    return false;
  }
  if (count > 0) out[0] = u'1';
  return true;
}

DecimalDigits RoundToSignificant(const DecimalDigits& d, int32_t count) {
  DecimalDigits out = d;
  out.digits = QString(count, u'0');
  if (RoundDigitsTo(reinterpret_cast<const char16_t*>(d.digits.utf16()), int32_t(d.digits.size()), count,
                    reinterpret_cast<char16_t*>(out.digits.data())))
    ++out.exponent;
  return out;
}

int32_t ScientificDigits(const ShortestDigits& d, int32_t count, char16_t* out) {
  if (d.count == 0) {
    std::fill(out, out + count, u'0');
    return 0;
  }
  const bool carried = RoundDigitsTo(d.digits, d.count, count, out);
  return d.exponent + (carried ? 1 : 0) - count;
}

ScientificText FormatScientific(double x, int32_t count) {
  const ShortestDigits d = ToShortestDigits(x);
  ScientificText s;
  // A negative value's "-" stays in front of the digits written after it.
  const int32_t sign = d.negative ? 1 : 0;
  s.mantissa = QString(count + sign, u'-');
  s.exponent = ScientificDigits(d, count, reinterpret_cast<char16_t*>(s.mantissa.data()) + sign);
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
