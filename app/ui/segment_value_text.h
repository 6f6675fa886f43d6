#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The texts a value display shows: numbers in fixed notation limited to the digits the display
// has, with the decimal point shifted by a power of ten.

#include <QByteArray>

#include <cstdint>

// The value rounded to at most precision significant digits (1 to 15) and written with exactly
// digits decimals (0 to 18), halves of the exact binary value rounding away from zero; when its integer part needs more
// digits than precision, scientific notation with the significant digits and an exponent ("1.2345E10", "-5E-7"). "NAN",
// "INF" and
// "-INF" for the special values. The decimal separator is the application's.
QByteArray FixedPrecisionText(double value, int32_t precision, int32_t digits);

// The text of a value display before the display takes it: NaN shows dashes in every digit;
// otherwise the value with DigitCount as precision and max(0, DecimalCount - ValuePower)
// decimals, the point moved right by -ValuePower places when ValuePower is negative (leading
// zeros then dropped), and the last -DecimalCount characters dropped when DecimalCount is
// negative.
QByteArray SegmentValueText(double value, int32_t digitCount, int32_t decimalCount, int8_t valuePower);
