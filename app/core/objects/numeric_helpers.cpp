/*
 * Clamps, rounds, orders and compares numbers, counts bits and works out how many digits a value
 * shows; no state is kept between calls, so they may come in any order. A double bound for an
 * integer type goes through RoundClamp, which stops at the limits of the target instead of letting
 * the cast overflow, while the floating targets go through ClampValue. The integer forms of
 * AssignClamped also return what they stored.
 */
#include "core/objects/numeric_helpers.h"

#include <QString>

#include <bit>
#include <cmath>
#include <limits>

void SortPair(int32_t& a, int32_t& b) {
  if (a > b) ExchangeValues(a, b);
}

void SortPair(double& a, double& b) {
  if (a > b) ExchangeValues(a, b);  // a NaN compares false and never swaps
}

// Both results start at the first element, so min <= max holds throughout and a value below min
// cannot also lie above max. A later NaN fails both tests and is passed over.
void MinMaxOf(std::span<const double> values, double& min, double& max) {
  min = max = values.front();
  for (double v : values.subspan(1)) {
    if (v < min)
      min = v;
    else if (v > max)
      max = v;
  }
}

int32_t IndexOfValue(double value, std::span<const double> values, double tolerance) {
  for (std::size_t i = 0; i < values.size(); ++i)
    if (std::abs(values[i] - value) <= tolerance) return static_cast<int32_t>(i);
  return -1;
}

bool InRange(double value, double limit1, double limit2) {
  if (limit2 > limit1) return limit1 <= value && value <= limit2;
  return limit2 <= value && value <= limit1;
}

// The limits are copies, so sorting them leaves the caller's values alone. Touching ends overlap:
// (1, 0) and (1, 2) become 0..1 and 1..2 and give true.
bool RangesOverlap(double a1, double a2, double b1, double b2) {
  SortPair(a1, a2);
  SortPair(b1, b2);
  return !(b1 > a2 || a1 > b2);
}

// With the limits 0 and 255, 300 gives 255, -4 gives 0 and 2.5 gives 2.
int64_t RoundClamp(double x, int64_t lo, int64_t hi) {
  if (x < static_cast<double>(lo)) return lo;
  if (x > static_cast<double>(hi)) return hi;
  const double r = std::nearbyint(x);
  // hi converted to double may round up past the range (2^63 for the 64-bit limit).
  if (r >= static_cast<double>(hi)) return hi;
  // A NaN has failed the three comparisons above and must be caught here, because casting it to an
  // integer is undefined.
  if (std::isnan(r)) return 0;
  return static_cast<int64_t>(r);
}

double ClampValue(double x, double lo, double hi) {
  if (x < lo) return lo;
  if (x > hi) return hi;
  return x;
}

// The limits are the largest finite doubles, so an infinity becomes finite; a NaN passes through
// unchanged.
double ClampValue(double x) { return ClampValue(x, -1.7976931348623157e308, 1.7976931348623157e308); }

namespace {
template <typename T>
T AssignRounded(double x, T& dest) {
  dest =
      static_cast<T>(RoundClamp(x, std::numeric_limits<T>::min(), static_cast<int64_t>(std::numeric_limits<T>::max())));
  return dest;
}
}  // namespace

int8_t AssignClamped(double x, int8_t& dest) { return AssignRounded(x, dest); }
int16_t AssignClamped(double x, int16_t& dest) { return AssignRounded(x, dest); }
int32_t AssignClamped(double x, int32_t& dest) { return AssignRounded(x, dest); }
int64_t AssignClamped(double x, int64_t& dest) { return AssignRounded(x, dest); }
uint8_t AssignClamped(double x, uint8_t& dest) { return AssignRounded(x, dest); }
uint16_t AssignClamped(double x, uint16_t& dest) { return AssignRounded(x, dest); }
uint32_t AssignClamped(double x, uint32_t& dest) { return AssignRounded(x, dest); }

void AssignClamped(double x, float& dest) {
  dest = static_cast<float>(ClampValue(x, -3.4028234663852886e38, 3.4028234663852886e38));
}

void AssignClamped(double x, double& dest) { dest = ClampValue(x); }

uint16_t BitCount(int64_t x) { return static_cast<uint16_t>(std::popcount(static_cast<uint64_t>(x))); }

bool IsPowerOfTwo(int32_t x) {
  const auto u = static_cast<uint32_t>(x);
  return u != 0 && (u & (u - 1)) == 0;
}

bool IsPowerOfTwo(uint64_t x) { return x != 0 && (x & (x - 1)) == 0; }

bool HasSeveralBits(uint64_t x) { return std::popcount(x) > 1; }

int32_t LowestSetBit(uint64_t x) { return x == 0 ? -1 : std::countr_zero(x); }

// Looks up the low and high four bits of a byte separately: 0xB7 gives 3 for 7 and 3 for 11, so 6.
// A count of zero or less returns 0 without reading the buffer.
int64_t BitCountOfBuffer(const void* buffer, int64_t count) {
  static constexpr uint8_t kNibbleBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  int64_t total = 0;
  for (int64_t i = 0; i < count; ++i) total += kNibbleBits[bytes[i] & 15] + kNibbleBits[bytes[i] >> 4];
  return total;
}

namespace {
// The shortest general text of a value as the number routines show it: 15 significant
// digits, exponent forms written "1.5E-7" (no plus sign, no leading exponent zeros).
QString GeneralFloatText(double x) {
  QString t = QString::number(x, 'g', 15);
  const qsizetype e = t.indexOf(u'e');
  if (e < 0) return t;
  QString mantissa = t.left(e);
  QString exponent = t.mid(e + 1);
  const bool negative = exponent.startsWith(u'-');
  if (exponent.startsWith(u'+') || negative) exponent.remove(0, 1);
  while (exponent.size() > 1 && exponent.startsWith(u'0')) exponent.remove(0, 1);
  return mantissa + u'E' + (negative ? QStringLiteral("-") : QString()) + exponent;
}
}  // namespace

// Skips the sign, leading zeros and a leading point, then corrects the remaining length. "0.0123"
// leaves "123", so 3; "1200" has no point and loses its trailing zeros, so 2; "12.5" leaves four
// characters and loses one for the point, so 3.
int32_t SignificantDigits(double x) {
  if (x == 0) return 1;
  const QString t = GeneralFloatText(x);
  qsizetype lead = 0;
  while (lead < t.size() && (t[lead] == u'-' || t[lead] == u'0' || t[lead] == u'.')) ++lead;
  qsizetype n = t.size() - lead;
  if (!t.contains(u'.')) {
    for (qsizetype i = t.size() - 1; i >= 0 && t[i] == u'0'; --i) --n;
  }
  if (n > 2 && t.right(n - 1).contains(u'.')) --n;
  return static_cast<int32_t>(n);
}

bool IsValidBounds(const TBounds& b) { return std::isfinite(b.rLow) && std::isfinite(b.rHigh); }
