#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The number texts of CSV files: General, Fixed and Exponent with a number of significant
// digits and a digits setting, always with the letter E and the exponent's sign.

#include <QByteArray>
#include <QString>

#include <cstdint>

enum TCSVFloatFormat : uint8_t { ffmtGeneral, ffmtFixed, ffmtExponent };

// General: the shortest text of at most precision significant digits, fixed notation while the
// number has at most precision integer digits and is at least 0.00001, else d.dddE+x with at
// least digits (up to 4) exponent digits. Fixed: digits decimals, rounded to precision
// significant digits; scientific once the integer part is longer than precision. Exponent:
// d.ddd...E+dddd with precision significant digits. Precision is clamped to 1..15 and digits to
// 0..15 first.
QString CSVNumberText(double value, TCSVFloatFormat format, int32_t precision, int32_t digits,
                      QChar decimalSeparator = QLatin1Char('.'));
// The most bytes a number text takes: a Fixed text of the largest numbers has over 300 digits.
constexpr int kCSVNumberMaxBytes = 400;
// The same text written at out as Latin-1 bytes (the separators are ASCII), at most
// kCSVNumberMaxBytes of them; returns the end of the text.
char* WriteCSVNumber(char* out, double value, TCSVFloatFormat format, int32_t precision, int32_t digits,
                     char decimalSeparator);
// The same text appended to out.
void AppendCSVNumber(QByteArray& out, double value, TCSVFloatFormat format, int32_t precision, int32_t digits,
                     char decimalSeparator);

// The General texts at 15 digits of the values n x step of an axis from 0 whose step is the
// double nearest to a whole number D times 10^-m (1e-6, 8e-10, 0.25): that double times n is the
// decimal N x 10^-m (N = n x D) within two units of its last place, less than half a unit of
// the 15th digit while N has at most 15 digits, so its text is that decimal's, made from the
// integer N without any floating-point step.
class TCSVAxisTexts {
 public:
  // For the values of n from first to last.
  TCSVAxisTexts(double step, int64_t first, int64_t last);
  // Whether the step and the values are such; otherwise Write must not be called.
  bool Serves() const { return FStepDigits > 0; }
  // What WriteCSVNumber writes of double(n) * step as ffmtGeneral with precision 15, digits 0.
  char* Write(char* out, int64_t n, char decimalSeparator) const;

 private:
  // The step is the double nearest FStepDigits x 10^-FStepExponent; no digits where nothing is
  // served.
  int64_t FStepDigits = 0;
  int32_t FStepExponent = 0;
};
