#include "objectmodel/values/number_texts.h"

#include "objectmodel/values/decimal_digits.h"
#include "objectmodel/values/number_format.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Only magnitudes strictly below 10^-12 taken in single precision count as zero.
const double kZeroThreshold = double(1e-12f);

bool IsZero(double x) { return std::fabs(x) < kZeroThreshold; }

int32_t FloorDiv(int32_t a, int32_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

QString ZeroText(int32_t decimals, bool keepZeros) {
  QString text = QStringLiteral("0");
  if (keepZeros && decimals > 0) text += DecimalSeparator() + QString(decimals, u'0');
  return text;
}

QString ValueSeparator(bool tab) { return tab ? QStringLiteral("\t") : QStringLiteral(" "); }

// A property may hold an infinity, and its text must still be shown.
QString InfinityText(double x) { return x < 0 ? QStringLiteral("-\u221E") : QStringLiteral("\u221E"); }

// The mantissa of an engineering text: digits rounded half away from zero, shortened so that the
// exponent becomes a multiple of three, with the decimal separator in place. Made in a buffer on
// the stack: grids and tables make millions of these texts.
struct EngMantissa {
  QVarLengthArray<char16_t, 40> text;
  int32_t group = 0;
  int32_t digits = 0;          // digits of the mantissa text, sign not counted
  int32_t decimals = 0;        // decimals shown before zero stripping
  int32_t separatorIndex = 0;  // 1-based index at which the decimal separator goes
  int32_t stripped = 0;
};

// The remainder r in {0, -1, -2} that makes exponent + decimals - r a multiple of three.
int32_t GroupRemainder(int32_t exponent, int32_t decimals) {
  const int32_t m = ((exponent + decimals) % 3 + 3) % 3;
  return m == 0 ? 0 : m == 1 ? -2 : -1;
}

// FormatScientific of the value whose digits d are: its mantissa into text, its exponent returned.
int32_t ScientificMantissa(const ShortestDigits& d, int32_t count, QVarLengthArray<char16_t, 40>& text) {
  text.clear();
  if (d.negative) text.append(u'-');
  const qsizetype at = text.size();
  text.resize(at + count);
  return ScientificDigits(d, count, text.data() + at);
}

// Rounding d to count digits carries into a new leading digit: they are all nines, and what
// follows rounds up.
bool RoundingCarries(const ShortestDigits& d, int32_t count) {
  return d.count > count && d.digits[count] >= u'5' &&
         std::all_of(d.digits, d.digits + count, [](char16_t c) { return c == u'9'; });
}

EngMantissa MakeEngMantissa(double x, int32_t digits, int32_t decimals, int32_t minDigits, bool keepZeros) {
  digits = std::max(digits, 1);
  const ShortestDigits d = ToShortestDigits(x);
  EngMantissa m;
  QVarLengthArray<char16_t, 40>& s = m.text;
  // The exponent of the first rounding, whose mantissa is needed only when the group keeps it.
  const int32_t firstExponent = d.count == 0 ? 0 : d.exponent + (RoundingCarries(d, digits) ? 1 : 0) - digits;
  int32_t r = GroupRemainder(firstExponent, decimals);
  // Keep at least minDigits digits: the mantissa shows more decimals instead.
  minDigits = std::min(minDigits, digits);
  if (r < 0 && digits + r < minDigits) {
    const int32_t more = minDigits - (digits + r);
    r += more;
    decimals += more;
  }
  // Too few digits for the group: the next lower group keeps the mantissa with more digits.
  if (digits + r < 1) r += 3;
  m.group = (firstExponent - r + decimals) / 3;
  digits += r;
  if (ScientificMantissa(d, digits, s) != firstExponent - r) {  // the rounding carried into an extra digit
    s.append(u'0');
    ++digits;
  }
  const int32_t n = x < 0 ? 1 : 0;
  if (decimals > 0 && digits - decimals < 1) {
    // More decimals than digits: leading zeros give the text an integer digit.
    const int32_t pad = 1 - (digits - decimals);
    s.insert(s.begin() + n, pad, u'0');
    digits += pad;
  }
  m.digits = digits;
  m.decimals = decimals;
  m.separatorIndex = digits - decimals + n + 1;
  if (decimals > 0) {
    if (!keepZeros)
      while (m.stripped < decimals && !s.isEmpty() && s.back() == u'0') {
        s.removeLast();
        ++m.stripped;
      }
    if (m.stripped < decimals) s.insert(s.begin() + (m.separatorIndex - 1), DecimalSeparator().unicode());
  }
  return m;
}

QString MantissaText(const EngMantissa& m) { return QString::fromUtf16(m.text.data(), m.text.size()); }

void AppendSIPrefix(QString& text, int32_t group) {
  static constexpr QStringView kPrefixes[] = {u"p", u"n", u"\u00B5", u"m", u"", u"k", u"M", u"G", u"T", u"P", u"E"};
  if (group < -4)
    text += u'e' + QString::number(3 * group);
  else if (group > 6)
    text += QStringLiteral("e+") + QString::number(3 * group);
  else
    text += kPrefixes[group + 4];
}

// Flag 8 of FloatToEngString: decimals count in the base unit and the digits follow from them.
// x is already rounded to those decimals, so the digit count never meets a rounding carry.
void DecimalsInBaseUnit(double x, int32_t& digits, int32_t& decimals) {
  const int32_t e = int32_t(std::floor(std::log10(std::fabs(x)))) + 1;
  digits = std::min(e + decimals, 15);
  decimals = digits - e;
  int32_t g = FloorDiv(e - 1, 3);
  // A group too fine for the decimals would show a mantissa below one unit: take the next coarser one.
  if (decimals + 3 * g < 0) ++g;
  decimals += 3 * g;
  digits = std::max(digits, decimals);
}

void InsertGroupSeparators(QString& s, const EngMantissa& m, int32_t n) {
  const QChar group = DigitGroupSeparator();
  const int32_t i0 = m.separatorIndex;
  if (m.stripped < m.decimals && m.decimals - m.stripped > 4)
    for (int32_t i = i0 + 4; i <= s.size(); i += 4) s.insert(i - 1, group);
  if (m.digits - m.decimals > 4)
    for (int32_t i = i0 - 3; i > 1 + n; i -= 3) s.insert(i - 1, group);
}

}  // namespace

QString SIPrefixForExponentGroup(int32_t group) {
  QString prefix;
  AppendSIPrefix(prefix, group);
  return prefix;
}

QString FloatToEngString(double x, int32_t digits, int32_t decimals, uint32_t flags) {
  QString text;
  AppendEngString(text, x, digits, decimals, flags);
  return text;
}

void AppendEngString(QString& text, double x, int32_t digits, int32_t decimals, uint32_t flags) {
  const QChar separator = flags & kEngTabSeparator ? u'\t' : u' ';
  if ((flags & kEngNaNAsDash) && std::isnan(x)) {
    text += u'-';
  } else if (IsZero(x)) {
    text += ZeroText(decimals, flags & kEngKeepZeros);
  } else if (std::isinf(x)) {
    text += InfinityText(x);
  } else {
    if ((flags & kEngDecimalsInBaseUnit) && std::isfinite(x)) {
      x = RoundToDecimals(x, decimals);
      if (x == 0) {
        text += ZeroText(decimals, flags & kEngKeepZeros) + separator;
        return;
      }
      DecimalsInBaseUnit(x, digits, decimals);
    }
    const EngMantissa m = MakeEngMantissa(x, digits, decimals, 0, flags & kEngKeepZeros);
    text += QStringView(m.text.data(), m.text.size());
    text += separator;
    AppendSIPrefix(text, m.group);
    return;
  }
  text += separator;
}

QString FloatToEngWideString(double x, int32_t digits, int32_t decimals, uint32_t flags, int32_t minDigits) {
  const bool numberOnly = flags & kEngWideNumberOnly;
  const bool prefixOnly = flags & kEngWidePrefixOnly;
  const QString separator = ValueSeparator(flags & kEngWideTabSeparator);
  if (IsZero(x)) {
    if (prefixOnly) return QString();
    return ZeroText(decimals, flags & kEngWideKeepZeros) + (numberOnly ? QString() : separator);
  }
  if (std::isinf(x)) {
    if (prefixOnly) return QString();
    return InfinityText(x) + (numberOnly ? QString() : separator);
  }
  const EngMantissa m = MakeEngMantissa(x, digits, decimals, minDigits, flags & kEngWideKeepZeros);
  QString text;
  if (!prefixOnly) {
    text = MantissaText(m);
    if (!(flags & kEngWideNoGrouping)) InsertGroupSeparators(text, m, x < 0 ? 1 : 0);
  }
  if (numberOnly) return text;
  if (!prefixOnly) text += separator;
  return text + (m.group != 0 ? SIPrefixForExponentGroup(m.group) : QString());
}

QString FloatToEngMantissa(double x, int32_t digits, int32_t decimals, bool keepZeros) {
  if (IsZero(x)) return ZeroText(decimals, keepZeros);
  if (std::isinf(x)) return InfinityText(x);
  return MantissaText(MakeEngMantissa(x, digits, decimals, 0, keepZeros));
}

int32_t EngExponentGroup(double x, int32_t digits, int32_t decimals) {
  if (IsZero(x)) return 0;
  const ScientificText s = FormatScientific(x, std::max(digits, 1));
  return (s.exponent + decimals - GroupRemainder(s.exponent, decimals)) / 3;
}

QString EngPrefixText(double x, int32_t digits, int32_t decimals) {
  return SIPrefixForExponentGroup(EngExponentGroup(x, digits, decimals));
}

int32_t DigitsForRange(double x, double resolution) {
  const double a = std::fabs(x), b = std::fabs(resolution);
  if (!(a > b)) return 0;
  if (!(b > 0)) return 16;
  // Counted on the value as the resolution rounds it: a grid value a residue below a decade
  // ("-0.0999999" for -100 ms) is written as the decade and needs its digits.
  const double step = std::pow(10.0, std::floor(std::log10(b)));
  const double shown = std::max(a, std::nearbyint(a / step) * step);
  const double digits = std::floor(std::log10(shown)) - std::floor(std::log10(b)) + 1;
  return std::isfinite(digits) && std::fabs(digits) < 1e6 ? int32_t(digits) : 16;
}

QString FloatToEngStringRange(double x, double resolution, int32_t minIntDigits, uint32_t flags) {
  const int32_t f = DigitsForRange(x, resolution);
  const int32_t digits = std::max(minIntDigits, f);
  return FloatToEngWideString(x, digits, digits - minIntDigits, flags | kEngWideKeepZeros, f);
}

QString FloatToBinaryPrefixString(double x, int32_t precision, int32_t decimals, bool keepZeros) {
  QString text;
  int32_t g = 0;
  if (std::fabs(x) < 1024) {
    text = FormatFixed(x, precision, keepZeros ? decimals : 0);
  } else {
    // Values beyond the last prefix keep it and show a larger number.
    g = std::min(int32_t(std::trunc(std::log2(std::fabs(x)) / 10)), 8);
    text = FormatFixed(std::ldexp(x, -10 * g), precision, decimals);
  }
  const QChar sep = DecimalSeparator();
  if (keepZeros && decimals > 0) {
    const qsizetype at = text.indexOf(sep);
    if (at >= 0)
      text = text.leftJustified(at + 1 + decimals, u'0');
    else
      text += sep + QString(decimals, u'0');
  } else if (!keepZeros && text.contains(sep)) {
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(sep)) text.chop(1);
  }
  static const char* const kBinaryPrefixes[] = {"Ki", "Mi", "Gi", "Ti", "Pi", "Ei", "Zi", "Yi"};
  text += u' ';
  if (g >= 1 && g <= 8) text += QLatin1String(kBinaryPrefixes[g - 1]);
  return text;
}

QString FloatToEngOrBinaryString(double x, int32_t digits, int32_t decimals, uint32_t flags) {
  if (x >= 1 && x < 9223372036854775808.0 && x == std::trunc(x)) {
    const auto v = uint64_t(x);
    if ((v & (v - 1)) == 0) return FloatToBinaryPrefixString(x, digits, decimals, flags & kEngKeepZeros);
  }
  return FloatToEngString(x, digits, decimals, flags);
}

int32_t ResolutionDigits(int32_t bits) {
  if (bits == 0) return 6;
  if (bits < 0 || bits > 64) return 20;
  return int32_t(std::floor(bits * 0.30102999566398120)) + 1;
}

RangeFormatInfo FormatInfoForRange(double x, int32_t resolutionBits, double limit1, double limit2, bool fitValue) {
  RangeFormatInfo info;
  info.Precision = ResolutionDigits(resolutionBits);
  const double m = std::max({std::fabs(limit1), std::fabs(limit2), std::fabs(x)});
  const int32_t e = m == 0 || !std::isfinite(m) ? 0 : int32_t(std::floor(std::log10(m)));
  if (e + 1 > info.Precision)
    info.Group = (e - info.Precision) / 3 + 1;
  else if (e < 0)
    info.Group = (e + 1) / 3 - 1;
  info.Digits = info.Precision - (e + 1) + 3 * info.Group;
  if (fitValue && x != 0 && std::isfinite(x)) {
    const int32_t o = int32_t(std::floor(std::log10(std::fabs(x)))) - 3 * info.Group;
    if (o + 1 > 3) {
      info.Group += o / 3;
      info.Digits += 3 * (o / 3);
    }
  }
  info.Value = x / std::pow(1000.0, info.Group);
  return info;
}

QString FloatToFixedStringForRange(double x, int32_t resolutionBits, double limit1, double limit2, bool fitValue) {
  const RangeFormatInfo info = FormatInfoForRange(x, resolutionBits, limit1, limit2, fitValue);
  // Coarse resolutions below 1 ask for negative decimals: such values show none.
  return FormatFixed(info.Value, info.Precision, std::max(info.Digits, 0));
}

QString FloatToFixedStringWithUnitForRange(double x, int32_t resolutionBits, double limit1, double limit2,
                                           const QString& unit, bool fitValue) {
  const RangeFormatInfo info = FormatInfoForRange(x, resolutionBits, limit1, limit2, fitValue);
  QString text = FormatFixed(info.Value, info.Precision, std::max(info.Digits, 0));
  if (info.Group != 0)
    text += u' ' + SIPrefixForExponentGroup(info.Group) + unit;
  else if (!unit.isEmpty())
    text += u' ' + unit;
  return text;
}

QString SIPrefixForRange(double x, int32_t resolutionBits, double limit1, double limit2, bool fitValue) {
  return SIPrefixForExponentGroup(FormatInfoForRange(x, resolutionBits, limit1, limit2, fitValue).Group);
}

QString RemoveThinSpaces(const QString& text) {
  QString out = text;
  out.remove(DigitGroupSeparator());
  return out;
}
