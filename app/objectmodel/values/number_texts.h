#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers as the texts users read: engineering notation with SI prefixes, binary prefixes,
// fixed-point texts for a value within a range at a known resolution.

#include <QString>

#include <cstdint>

// Flags of FloatToEngString.
inline constexpr uint32_t kEngKeepZeros = 1;
inline constexpr uint32_t kEngTabSeparator = 2;
inline constexpr uint32_t kEngNaNAsDash = 4;
inline constexpr uint32_t kEngDecimalsInBaseUnit = 8;

// Flags of FloatToEngWideString (a different layout).
inline constexpr uint32_t kEngWideNumberOnly = 1;
inline constexpr uint32_t kEngWidePrefixOnly = 2;
inline constexpr uint32_t kEngWideNoGrouping = 4;
inline constexpr uint32_t kEngWideKeepZeros = 8;
inline constexpr uint32_t kEngWideTabSeparator = 16;

// Mantissa, separator and SI prefix; the caller appends the unit. Infinities give "∞" or "-∞" and
// the separator; NaN without kEngNaNAsDash raises EConvertError. The mantissa has `decimals`
// places after the separator (before trailing zeros are dropped) and at most `digits` digits: one
// to three integer digits, as the prefix leaves them, so it shows digits - 2 to digits significant
// digits (4700 with 3 and 0 gives "5 k", with 3 and 2 "4.7 k").
QString FloatToEngString(double x, int32_t digits = 6, int32_t decimals = 3, uint32_t flags = 0);
// The same text appended to text, which keeps its buffer: for texts made in bulk.
void AppendEngString(QString& text, double x, int32_t digits = 6, int32_t decimals = 3, uint32_t flags = 0);
QString FloatToEngWideString(double x, int32_t digits, int32_t decimals, uint32_t flags, int32_t minDigits);
QString FloatToEngMantissa(double x, int32_t digits, int32_t decimals, bool keepZeros);
int32_t EngExponentGroup(double x, int32_t digits, int32_t decimals);
QString EngPrefixText(double x, int32_t digits, int32_t decimals);
// p n µ m "" k M G T P E for groups -4..6, "e-15"/"e+21" style beyond.
QString SIPrefixForExponentGroup(int32_t group);

QString FloatToEngStringRange(double x, double resolution, int32_t minIntDigits, uint32_t flags);
int32_t DigitsForRange(double x, double resolution);

QString FloatToBinaryPrefixString(double x, int32_t precision, int32_t decimals, bool keepZeros);
// Positive powers of two get binary prefixes ("16 Ki"), everything else SI prefixes.
QString FloatToEngOrBinaryString(double x, int32_t digits, int32_t decimals, uint32_t flags);

// Decimal digits needed for a resolution of n bits.
int32_t ResolutionDigits(int32_t bits);

struct RangeFormatInfo {
  int32_t Precision = 0;
  int32_t Digits = 0;
  int32_t Group = 0;
  double Value = 0.0;
};
RangeFormatInfo FormatInfoForRange(double x, int32_t resolutionBits, double limit1, double limit2, bool fitValue);
QString FloatToFixedStringForRange(double x, int32_t resolutionBits, double limit1, double limit2, bool fitValue);
QString FloatToFixedStringWithUnitForRange(double x, int32_t resolutionBits, double limit1, double limit2,
                                           const QString& unit, bool fitValue);
QString SIPrefixForRange(double x, int32_t resolutionBits, double limit1, double limit2, bool fitValue);

QString RemoveThinSpaces(const QString& text);
