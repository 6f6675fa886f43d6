/*
 * Formats a double for a display with few digits. FixedPrecisionText first finds the rounded
 * significant digits and their exponent, then chooses scientific or fixed notation;
 * SegmentValueText calls it and edits the resulting text to move the point or drop characters. The
 * helpers work on printf output with a '.', and the application's separator goes in when a text is
 * assembled.
 */
#include "ui/segment_value_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "objectmodel/values/number_format.h"

namespace {

char Separator() {
  const char c = DecimalSeparator().toLatin1();
  return c ? c : '.';
}

// A non-negative value in printf's "%.*e" or "%.*f" form, halves rounding away from zero (printf
// alone rounds an exact half to even).
QByteArray Formatted(const char* format, int precision, double magnitude) {
  char exact[512];
  std::snprintf(exact, sizeof exact, format, precision + 40, magnitude);
  const char* dropped = std::strchr(exact, '.') + 1 + precision;
  // A tie is a 5 followed only by zeros. 0.125 at two decimals is one, so the next larger double
  // is printed and gives 0.13; 2.675 is stored slightly below the tie and gives 2.67.
  bool half = *dropped == '5';
  for (const char* p = dropped + 1; half && *p && *p != 'e'; ++p) half = *p == '0';
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, format, precision, half ? std::nextafter(magnitude, INFINITY) : magnitude);
  return buffer;
}

// Significant digits and the decimal exponent of the first one, rounded to precision digits.
void Significant(double magnitude, int precision, QByteArray& digits, int& exponent) {
  const QByteArray formatted = Formatted("%.*e", precision - 1, magnitude);
  const char* buffer = formatted.constData();
  const char* e = std::strchr(buffer, 'e');
  exponent = std::atoi(e + 1);
  digits.clear();
  for (const char* p = buffer; p != e; ++p)
    if (*p != '.') digits += *p;
}

QByteArray Scientific(QByteArray digits, int exponent) {
  while (digits.size() > 1 && digits.endsWith('0')) digits.chop(1);
  QByteArray text = digits.left(1);
  if (digits.size() > 1) text += Separator() + digits.mid(1);
  return text + 'E' + QByteArray::number(exponent);
}

}  // namespace

QByteArray FixedPrecisionText(double value, int32_t precision, int32_t digits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  precision = std::clamp(precision, 1, 15);
  digits = std::clamp(digits, 0, 18);
  const double magnitude = std::fabs(value);
  const QByteArray sign = value < 0 ? "-" : "";
  QByteArray significant;
  int exponent = 0;
  Significant(magnitude, precision, significant, exponent);
  // Also bounds the integer part to 15 digits for the fixed branch below, which keeps its output
  // within the buffers of Formatted.
  if (magnitude != 0 && exponent + 1 > precision) return sign + Scientific(significant, exponent);
  QByteArray text;
  // Picks the coarser rounding. At precision 6, 1234.5678 has two significant decimals: asked for
  // one it becomes 1234.6 here, asked for four it becomes 1234.5700 in the other branch.
  if (magnitude == 0 || precision - (exponent + 1) >= digits) {
    // Rounding at the last decimal is the coarser one.
    text = Formatted("%.*f", digits, magnitude);
    if ((digits > 0 ? text.indexOf('.') : text.size()) > precision) {
      Significant(std::strtod(text.constData(), nullptr), precision, significant, exponent);
      return sign + Scientific(significant, exponent);
    }
  } else {
    // Rounding at the last significant digit is: the decimals beyond it are zeros.
    const QByteArray fraction =
        exponent >= 0 ? significant.mid(exponent + 1) : QByteArray(-exponent - 1, '0') + significant;
    text =
        (exponent >= 0 ? significant.left(exponent + 1) : QByteArray("0")) + '.' + fraction.leftJustified(digits, '0');
  }
  text.replace('.', Separator());
  // A value rounded to zero loses its sign: -0.001 at two decimals gives 0.00.
  const bool allZero = std::none_of(text.begin(), text.end(), [](char c) { return c >= '1' && c <= '9'; });
  return allZero ? text : sign + text;
}

QByteArray SegmentValueText(double value, int32_t digitCount, int32_t decimalCount, int8_t valuePower) {
  if (std::isnan(value)) return QByteArray(std::max(digitCount, 1), '-');
  // Widened to 64 bits so that extreme decimal counts cannot overflow the subtraction.
  const int64_t decimals = std::max<int64_t>(0, int64_t{decimalCount} - valuePower);
  QByteArray text = FixedPrecisionText(value, digitCount, int32_t(std::min<int64_t>(decimals, 18)));
  // With value 0.0125, six digits, one decimal and power -3, the text "0.0125" turns into "00125",
  // then "0012.5" and finally "12.5". A target at the end of the text gets no separator.
  if (valuePower < 0) {
    if (const qsizetype j = text.indexOf(Separator()); j >= 0) {
      text.remove(j, 1);
      // 0-based j is the 1-based position minus one; the point moves -valuePower places right.
      const qsizetype target = j - valuePower;
      if (target >= 0 && target < text.size()) text.insert(target, Separator());
    }
    const qsizetype first = text.startsWith('-') ? 1 : 0;
    // Stops before the last character, so a zero without decimals keeps one digit.
    qsizetype end = first;
    while (end < text.size() - 1 && text[end] == '0') ++end;
    text.remove(first, end - first);
  }
  // Cuts characters without rounding: with -2, "1299" becomes "12".
  if (decimalCount < 0) text.chop(std::min<qsizetype>(text.size(), -qsizetype{decimalCount}));
  return text;
}
