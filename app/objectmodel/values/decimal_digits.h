#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Decimal digits of a double, rounded half away from zero at a chosen place. The digits are
// those of the shortest text that reads back as the same double, so a value typed as 1234.5
// or 0.0012345 rounds the way it reads, not the way its binary neighbour would.

#include <QString>

#include <cstdint>

struct DecimalDigits {
  bool negative = false;
  QString digits;        // significant digits without leading zeros; empty for zero
  int32_t exponent = 0;  // the value is 0.d1d2d3... · 10^exponent
};

// Raises EConvertError for an infinity or a NaN.
DecimalDigits ToDecimalDigits(double x);
// The same digits in a fixed buffer, for texts made in bulk without an allocation.
struct ShortestDigits {
  bool negative = false;
  int32_t count = 0;  // 0 for zero
  int32_t exponent = 0;
  char16_t digits[20];
};
ShortestDigits ToShortestDigits(double x);
// The first count digits of digits[0, size) rounded half away from zero into out[0, count),
// padded with zeros; True when the rounding carried into a new leading digit (out then reads
// 1 0 0 ... and the exponent grows by one).
bool RoundDigitsTo(const char16_t* digits, int32_t size, int32_t count, char16_t* out);
// FormatScientific's mantissa digits of d (count of them, no sign) into out; returns its exponent.
int32_t ScientificDigits(const ShortestDigits& d, int32_t count, char16_t* out);
// Rounds to count significant digits (count >= 1), half away from zero, padding with zeros.
DecimalDigits RoundToSignificant(const DecimalDigits& d, int32_t count);

// x rounded half away from zero to decimals decimal places.
double RoundToDecimals(double x, int32_t decimals);

// Scientific form with an integer mantissa of exactly count digits: x ≈ mantissa · 10^exponent.
struct ScientificText {
  QString mantissa;  // with "-" in front for negative values
  int32_t exponent = 0;
};
ScientificText FormatScientific(double x, int32_t count);

// The run-time's fixed format: at most precision significant digits, exactly decimals decimals,
// rounded half away from zero, with the process-wide decimal separator.
QString FormatFixed(double x, int32_t precision, int32_t decimals);
