#include "sinks/datafiles/csv_number_texts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

// Rounded values hold at most kMostDigits digits; runs of digits and zeros up to kCopyBytes are
// copied with one store of that size.
constexpr int32_t kMostDigits = 24;
constexpr int32_t kCopyBytes = 24;
// Trailing zeros are skipped a run of this many at a time.
constexpr int32_t kZeroRun = 8;
constexpr char kZeroDigits[] = "00000000";

// The value rounded to significant digits: its digits (no sign, no point) and the decimal
// exponent of the first one. Only zero has a first digit of 0.
struct Decimal {
  bool negative = false;
  // Room for a copy of kCopyBytes from any held digit on.
  char digits[48];
  int32_t count = 0;
  int32_t exponent = 0;
  bool IsZero() const { return digits[0] == '0'; }
  char At(int32_t index) const { return index >= 0 && index < count ? digits[index] : '0'; }
};

// The digits and exponent of std::to_chars' scientific text of the value.
Decimal Parse(const char* text, const char* end) {
  Decimal d;
  const char* p = text;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  d.digits[d.count++] = *p++;
  if (p < end && *p == '.') {
    const char* const mantissaEnd = std::find(p + 1, end, 'e');
    const int32_t more = std::min(int32_t(mantissaEnd - p - 1), kMostDigits - 1);
    std::memcpy(d.digits + 1, p + 1, size_t(more));
    d.count += more;
    p = mantissaEnd;
  }
  // "e+dd" or "e-ddd".
  if (p < end && *p == 'e') {
    const bool negativeExponent = p[1] == '-';
    int32_t exponent = 0;
    for (p += 2; p < end; ++p) exponent = exponent * 10 + (*p - '0');
    d.exponent = negativeExponent ? -exponent : exponent;
  }
  return d;
}

// The exact value rounded to significant digits, as std::to_chars rounds it at a precision.
Decimal RoundExactly(double value, int32_t significant) {
  char text[48];
  return Parse(text,
               std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, significant - 1).ptr);
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int32_t kExactPowers = int32_t(std::size(kPowersOfTen));
// 10^k as integers up to 10^15, the bound of an axis text's digits.
constexpr auto kIntegerPowersOfTen = [] {
  std::array<uint64_t, 16> powers{};
  powers[0] = 1;
  for (size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 10;
  return powers;
}();
constexpr int32_t kAxisDigits = 15;
constexpr uint64_t kAxisLimit = kIntegerPowersOfTen[kAxisDigits];
constexpr int32_t kLog10Of2Times2To18 = 78913;

// The two digits of each number below 100.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[size_t(2 * i)] = char('0' + i / 10);
    pairs[size_t(2 * i + 1)] = char('0' + i % 10);
  }
  return pairs;
}();

// count digits of a value below 10^8 at out, leading zeros included.
void WriteShortDigits(char* out, uint32_t value, int32_t count) {
  for (; count >= 2; count -= 2, value /= 100) std::memcpy(out + count - 2, &kDigitPairs[size_t(value % 100) * 2], 2);
  if (count == 1) out[0] = char('0' + value % 10);
}

constexpr int32_t kShortDigits = 8;
constexpr uint64_t kShortLimit = 100000000;
// The powers of ten below kShortLimit by which trailing zeros go, with their zeros.
struct TZeroStep {
  uint64_t Power;
  int32_t Zeros;
};
constexpr TZeroStep kZeroSteps[] = {{10000, 4}, {100, 2}, {10, 1}};

// count digits of value at out, leading zeros included: in two halves of 32-bit arithmetic,
// which divides faster than 64-bit.
void WriteDigits(char* out, uint64_t value, int32_t count) {
  if (count <= kShortDigits) return WriteShortDigits(out, uint32_t(value), count);
  WriteShortDigits(out, uint32_t(value / kShortLimit), count - kShortDigits);
  WriteShortDigits(out + count - kShortDigits, uint32_t(value % kShortLimit), kShortDigits);
}

// The value's digits as the integer nearest to |value| x 10^k, for k that gives it significant
// digits: std::to_chars at a precision takes many times as long. Up to 10^22 the power is exact,
// and the product is the exact value times the power rounded by at most half a unit of its last
// place (u), while a fraction other than one half lies at least u from one half: the fraction
// tells the nearest integer, and at one half a fused multiply-add tells the product's error.
// False where that does not hold (a power beyond 10^22 or below 1, a subnormal value) or at an
// exact tie. nearestDigits has significant digits, the first of them at firstExponent.
bool NearestByProduct(double value, int32_t significant, uint64_t& nearestDigits, int32_t& firstExponent) {
  const double magnitude = std::fabs(value);
  if (!(magnitude >= std::numeric_limits<double>::min()) || std::isinf(magnitude)) return false;
  const double least = kPowersOfTen[significant - 1], beyond = kPowersOfTen[significant];
  uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  // The binary exponent times log10(2) (78913 / 2^18), rounded down: the exponent of the first
  // digit, or one off it.
  int32_t exponent = ((int32_t(bits >> 52) - 1023) * kLog10Of2Times2To18) >> 18;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int32_t k = significant - 1 - exponent;
    if (k < 0 || k >= kExactPowers) return false;
    const double product = magnitude * kPowersOfTen[k];
    // Positive and far below 2^63: the truncation is the floor, without a call, and a signed
    // conversion both ways is a single instruction each.
    const double whole = double(int64_t(product));
    const double fraction = product - whole;
    double nearest = whole;
    if (fraction > 0.5) {
      nearest += 1;
    } else if (fraction == 0.5) {
      const double error = std::fma(magnitude, kPowersOfTen[k], -product);
      if (error == 0) return false;
      if (error > 0) nearest += 1;
    }
    if (nearest >= beyond) {
      ++exponent;
    } else if (nearest < least) {
      --exponent;
    } else {
      nearestDigits = uint64_t(int64_t(nearest));
      firstExponent = exponent;
      return true;
    }
  }
  return false;
}

bool RoundByProduct(double value, int32_t significant, Decimal& d) {
  uint64_t nearest;
  if (!NearestByProduct(value, significant, nearest, d.exponent)) return false;
  d.negative = std::signbit(value);
  d.count = significant;
  WriteDigits(d.digits, nearest, significant);
  return true;
}

Decimal Round(double value, int32_t significant) {
  Decimal d;
  if (value == 0) {
    d.negative = std::signbit(value);
    d.count = significant;
    std::memset(d.digits, '0', size_t(significant));
  } else if (!RoundByProduct(value, significant, d)) {
    d = RoundExactly(value, significant);
  }
  // One object returned on every way, so that it is built in place.
  return d;
}

// count zeros at out. Short runs, the usual ones, are written as one store of fixed size: a text
// has room for it (kCSVNumberMaxBytes).
char* Zeros(char* out, int32_t count) {
  if (count <= 0) return out;
  if (count <= kCopyBytes) {
    std::memset(out, '0', size_t(kCopyBytes));
  } else {
    std::memset(out, '0', size_t(count));
  }
  return out + count;
}

// The digits from index first to index last (inclusive), zeros where the rounded value has none.
char* DigitRange(char* out, const Decimal& d, int32_t first, int32_t last) {
  if (last < first) return out;
  const int32_t heldFirst = std::max(first, 0), heldLast = std::min(last, d.count - 1);
  if (heldLast < heldFirst) return Zeros(out, last - first + 1);
  out = Zeros(out, heldFirst - first);
  // At most kMostDigits held ones, copied as a whole.
  std::memcpy(out, d.digits + heldFirst, size_t(kCopyBytes));
  out += heldLast - heldFirst + 1;
  return Zeros(out, last - heldLast);
}

char* WriteExponent(char* out, int32_t exponent, int32_t minDigits) {
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  char text[12];
  const char* const end = std::to_chars(text, text + sizeof text, exponent < 0 ? -exponent : exponent).ptr;
  out = Zeros(out, std::clamp(minDigits, 0, 4) - int32_t(end - text));
  std::memcpy(out, text, size_t(end - text));
  return out + (end - text);
}

char* WriteScientific(char* out, const Decimal& d, int32_t expDigits, char separator, bool trim) {
  int32_t count = d.count;
  if (trim)
    while (count > 1 && d.digits[count - 1] == '0') --count;
  if (d.negative) *out++ = '-';
  *out++ = d.digits[0];
  if (count > 1) {
    *out++ = separator;
    std::memcpy(out, d.digits + 1, size_t(count - 1));
    out += count - 1;
  }
  return WriteExponent(out, d.exponent, expDigits);
}

// Digits placed around the decimal point, with decimals places after it (padded with zeros).
char* WritePositional(char* out, const Decimal& d, int32_t decimals, char separator, bool trim) {
  if (d.negative && !d.IsZero()) *out++ = '-';
  // The integer part: the digits of positions max(exponent, 0) down to 0.
  out = DigitRange(out, d, d.exponent - std::max(d.exponent, 0), d.exponent);
  int32_t last = -decimals;
  if (trim) {
    // Decimals past the held digits are zeros; of the held ones the trailing zeros go, eight at
    // a time while all eight are held decimals.
    last = std::max(last, d.exponent - d.count + 1);
    int32_t index = d.exponent - last;
    while (last <= -kZeroRun && index >= kZeroRun - 1 &&
           std::memcmp(d.digits + index - (kZeroRun - 1), kZeroDigits, size_t(kZeroRun)) == 0) {
      index -= kZeroRun;
      last += kZeroRun;
    }
    for (; last < 0 && d.At(index) == '0'; --index) ++last;
  }
  if (last < 0) {
    *out++ = separator;
    out = DigitRange(out, d, d.exponent + 1, d.exponent - last);
  }
  return out;
}

char* WriteFixedBeyondPrecision(char* out, double value, int32_t digits, char separator) {
  // The decimals end before the significant digits do: rounded at the last decimal.
  char text[kCSVNumberMaxBytes];
  const int n = std::snprintf(text, sizeof text, "%.*f", digits, value);
  const char* begin = text;
  if (text[0] == '-' && std::all_of(text + 1, text + n, [](char c) { return c == '0' || c == '.'; })) ++begin;
  for (const char* p = begin; p < text + n; ++p) *out++ = *p == '.' ? separator : *p;
  return out;
}

// The bytes a fraction of General is moved by at once to make room for the point: it has at
// most 14 digits.
constexpr size_t kFractionMove = 16;
// "0." and the zeros before the first digit of a General text below 1 (at most four), written
// at once.
constexpr char kZeroPoint[] = "0.000000";

// General's text of a value whose digits the product tells (NearestByProduct): the same text as
// WritePositional or WriteScientific with trimming give, from the digits without their trailing
// zeros. The digits are written where they go and moved by fixed sizes, which the room of a text
// (kCSVNumberMaxBytes) allows.
char* WriteGeneralDigits(char* out, bool negative, uint64_t nearest, int32_t count, int32_t exponent, int32_t precision,
                         int32_t expDigits, char separator) {
  // Trailing zeros off in steps of 8, 4, 2 and 1: a value has at most 14 of them.
  while (nearest % kShortLimit == 0) {
    nearest /= kShortLimit;
    count -= kShortDigits;
  }
  for (const auto& [power, zeros] : kZeroSteps)
    if (nearest % power == 0) {
      nearest /= power;
      count -= zeros;
    }
  if (negative) *out++ = '-';
  if (exponent < precision && exponent >= -5) {
    if (exponent < 0) {
      std::memcpy(out, kZeroPoint, sizeof kZeroPoint - 1);
      out[1] = separator;
      out += 1 - exponent;
      WriteDigits(out, nearest, count);
      return out + count;
    }
    const int32_t ones = exponent + 1;
    WriteDigits(out, nearest, count);
    if (count <= ones) return Zeros(out + count, ones - count);
    char fraction[kFractionMove];
    std::memcpy(fraction, out + ones, kFractionMove);
    out[ones] = separator;
    std::memcpy(out + ones + 1, fraction, kFractionMove);
    return out + count + 1;
  }
  // The digits one place on, their first moved before the point.
  WriteDigits(out + 1, nearest, count);
  out[0] = out[1];
  if (count > 1) {
    out[1] = separator;
    out += count + 1;
  } else {
    out += 1;
  }
  return WriteExponent(out, exponent, expDigits);
}

}  // namespace

char* WriteCSVNumber(char* out, double value, TCSVFloatFormat format, int32_t precision, int32_t digits,
                     char decimalSeparator) {
  if (std::isnan(value)) return std::copy_n("NAN", 3, out);
  if (std::isinf(value)) return value < 0 ? std::copy_n("-INF", 4, out) : std::copy_n("INF", 3, out);
  precision = std::clamp(precision, 1, 15);
  digits = std::clamp(digits, 0, 15);
  if (format == ffmtGeneral && value != 0) {
    uint64_t nearest;
    int32_t exponent;
    if (NearestByProduct(value, precision, nearest, exponent))
      return WriteGeneralDigits(out, std::signbit(value), nearest, precision, exponent, precision, digits,
                                decimalSeparator);
  }
  const Decimal d = Round(value, precision);
  switch (format) {
    case ffmtExponent: return WriteScientific(out, d, digits, decimalSeparator, false);
    case ffmtFixed:
      if (d.exponent >= precision) return WriteScientific(out, d, 0, decimalSeparator, true);
      if (d.exponent + 1 + digits >= precision) return WritePositional(out, d, digits, decimalSeparator, false);
      return WriteFixedBeyondPrecision(out, value, digits, decimalSeparator);
    case ffmtGeneral:
    default:
      if (d.IsZero()) {
        *out++ = '0';
        return out;
      }
      if (d.exponent < precision && d.exponent >= -5)
        return WritePositional(out, d, precision - 1 - d.exponent, decimalSeparator, true);
      return WriteScientific(out, d, digits, decimalSeparator, true);
  }
}

void AppendCSVNumber(QByteArray& out, double value, TCSVFloatFormat format, int32_t precision, int32_t digits,
                     char decimalSeparator) {
  char text[kCSVNumberMaxBytes];
  out.append(text, WriteCSVNumber(text, value, format, precision, digits, decimalSeparator) - text);
}

QString CSVNumberText(double value, TCSVFloatFormat format, int32_t precision, int32_t digits, QChar decimalSeparator) {
  QByteArray out;
  AppendCSVNumber(out, value, format, precision, digits, char(decimalSeparator.toLatin1()));
  return QString::fromLatin1(out);
}

TCSVAxisTexts::TCSVAxisTexts(double step, int64_t first, int64_t last) {
  if (!(step > 0) || std::isinf(step) || first > last) return;
  // The furthest value from 0, without overflow: both bounds are within 10^15 or nothing is served.
  const uint64_t widest =
      std::max(first < 0 ? 0 - uint64_t(first) : uint64_t(first), last < 0 ? 0 - uint64_t(last) : uint64_t(last));
  if (widest >= kAxisLimit) return;
  for (int32_t m = 0; m < kExactPowers; ++m) {
    const double digits = std::nearbyint(step * kPowersOfTen[m]);
    if (!(digits >= 1 && digits < double(kAxisLimit))) continue;
    // Both exact, so the quotient is the double nearest to D x 10^-m.
    if (digits / kPowersOfTen[m] != step) continue;
    const auto d = uint64_t(digits);
    if (widest > 0 && widest > (kAxisLimit - 1) / d) return;
    FStepDigits = int64_t(d);
    FStepExponent = m;
    return;
  }
}

char* TCSVAxisTexts::Write(char* out, int64_t n, char decimalSeparator) const {
  if (n == 0) {
    *out++ = '0';
    return out;
  }
  const uint64_t magnitude = (n < 0 ? 0 - uint64_t(n) : uint64_t(n)) * uint64_t(FStepDigits);
  // Its digit count: from its bit width, one less where it lies below the power that width reaches.
  const int32_t estimate = (int32_t(std::bit_width(magnitude)) * 1233) >> 12;
  const int32_t count = estimate + (magnitude >= kIntegerPowersOfTen[size_t(estimate)] ? 1 : 0);
  return WriteGeneralDigits(out, n < 0, magnitude, count, count - 1 - FStepExponent, kAxisDigits, 0, decimalSeparator);
}
