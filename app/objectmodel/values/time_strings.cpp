/*
 * Reads typed durations and calendar moments into seconds. TimeStringToSeconds first tries the
 * text as a number or expression and hands it to the cursor-based clock reader only when that
 * fails; SecondsStringToValue parses a date and measures it from a given day count. Text that fits
 * no form ends in an exception in both, while ReadDigits reports failure by its result.
 */
#include "objectmodel/values/time_strings.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>
#include <cstdint>

#include "core/objects/exception.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/number_format.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"

namespace {

// Days from 1899-12-30, where the day counts start, to 1970-01-01.
constexpr double kDelphiEpochToUnixDays = 25569;

[[noreturn]] void NotATime(const QString& text) {
  throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
}

[[noreturn]] void InvalidFormat() { throw Exception(QStringLiteral("Invalid format")); }

// A number or expression, in seconds when it carries a unit.
bool TryNumberOfSeconds(const QString& text, double& value) {
  QString unit, number;
  try {
    EvaluateWithUnit(text, value, unit, number);
  } catch (const std::exception&) {
    return false;
  }
  // Another unit, such as volts, or an infinite result sends the text on to the clock reader
  // instead of raising here.
  return (unit.isEmpty() || !UnitsDiffer(unit, UnitSecond)) && std::isfinite(value);
}

// Reads the clock forms with a cursor; every step that finds something else raises.
class TClockTextReader {
 public:
  // Keeps a reference, so the text must outlive the reader.
  explicit TClockTextReader(const QString& text) : text_(text), length_(text.size()) {}

  // The separators found decide whether the first number means seconds, minutes, hours or days.
  // The sign is set aside and applied to the finished sum, so "-1:30" is -90 and not -30; "1d
  // 2:03:04.5" is 86400 + 7200 + 180 + 4.5 = 93784.5.
  double Seconds() {
    const bool negative = text_.startsWith(u'-');
    pos_ = negative ? 1 : 0;
    const int64_t first = Number();
    if (AtMostOneLeft()) {
      total_ = first;
    } else if (Is(u'.')) {
      total_ = first;
      Fraction();
    } else if (Is(u'd')) {
      ++pos_;
      while (pos_ < length_ && text_[pos_] == u' ') ++pos_;
      total_ = Scaled(first, 86400);
      total_ = Sum(total_, Scaled(NumberBefore(u':'), 3600));
      total_ = Sum(total_, Scaled(NumberBefore(u':'), 60));
      SecondsAndFraction();
    } else if (Is(u':')) {
      ++pos_;
      const int64_t second = Number();
      if (AtMostOneLeft()) {
        total_ = Sum(Scaled(first, 60), second);
      } else if (Is(u'.')) {
        total_ = Sum(Scaled(first, 60), second);
        Fraction();
      } else if (Is(u':')) {
        ++pos_;
        total_ = Sum(Scaled(first, 3600), Scaled(second, 60));
        SecondsAndFraction();
      } else {
        InvalidFormat();
      }
    } else {
      InvalidFormat();
    }
    const double result = double(total_) + fraction_;
    return negative ? -result : result;
  }

 private:
  bool AtMostOneLeft() const { return pos_ >= length_ - 1; }
  bool Is(QChar c) const { return pos_ < length_ && text_[pos_] == c; }

  int64_t Number() {
    int64_t value = 0;
    if (!ReadDigits(text_, pos_, value)) InvalidFormat();
    return value;
  }
  int64_t NumberBefore(QChar separator) {
    const int64_t value = Number();
    if (!Is(separator)) InvalidFormat();
    ++pos_;
    return value;
  }
  // Long durations must not wrap into a wrong or negative count.
  static int64_t Scaled(int64_t value, int64_t factor) {
    int64_t product = 0;
    if (__builtin_mul_overflow(value, factor, &product)) InvalidFormat();
    return product;
  }
  static int64_t Sum(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) InvalidFormat();
    return sum;
  }

  void SecondsAndFraction() {
    total_ = Sum(total_, Number());
    if (pos_ < length_ - 1 && !Is(u'.')) InvalidFormat();
    Fraction();
  }
  // The point and the digits after it; the clock forms always write the fraction with a point.
  void Fraction() {
    // A lone point at the end is passed over and the fraction stays 0.
    if (pos_ >= length_ - 1) return;
    bool ok = false;
    fraction_ = (u'0' + text_.mid(pos_)).toDouble(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text_.mid(pos_)));
  }

  const QString& text_;
  const qsizetype length_;
  qsizetype pos_ = 0;
  // Whole seconds stay an integer so that Scaled and Sum can detect overflow; the fraction joins
  // them at the end.
  int64_t total_ = 0;
  double fraction_ = 0;
};

}  // namespace

bool ReadDigits(const QString& Text, qsizetype& position, int64_t& value) {
  value = 0;
  const qsizetype start = position;
  for (; position < Text.size() && Text[position] >= u'0' && Text[position] <= u'9'; ++position) {
    const int digit = Text[position].unicode() - u'0';
    // Tests before multiplying, since signed overflow is undefined: 9223372036854775807 still
    // passes, and with a last digit of 8 it does not. On this failure position stays at the digit
    // that did not fit.
    if (value > (INT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return position > start;
}

double TimeStringToSeconds(const QString& Text) {
  // Blanks around a typed text are no part of it.
  const QString text = Text.trimmed();
  double value = 0;
  if (TryNumberOfSeconds(text, value)) return value;
  return TClockTextReader(text).Seconds();
}

double SecondsStringToValue(const QString& Text, double dateTime) {
  QString text = Text.trimmed();
  text.replace(DecimalSeparator(), u'.');
  QString whole = text, fraction;
  // Only a point after the last colon starts a fraction.
  if (const qsizetype dot = text.lastIndexOf(u'.'); dot > text.lastIndexOf(u':')) {
    whole = text.left(dot);
    fraction = text.mid(dot);
  }
  const QDateTime face = QDateTime::fromString(whole, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  if (!face.isValid()) NotATime(Text);
  double fractionValue = 0;
  if (!fraction.isEmpty()) {
    bool ok = false;
    fractionValue = (u'0' + fraction).toDouble(&ok);
    if (!ok) NotATime(Text);
  }
  // The day counts are clock faces: compare them without any zone shift.
  const QDateTime utcFace(face.date(), face.time(), Qt::UTC);
  const double days = kDelphiEpochToUnixDays + double(utcFace.toMSecsSinceEpoch()) / 86400000.0;
  // Rounds the difference of day counts to milliseconds to remove binary noise, then adds the
  // typed fraction, which keeps its finer digits: a text 1.0005 s past a whole-second dateTime
  // gives 1 + 0.0005.
  return std::nearbyint((days - dateTime) * 86400.0 * 1000.0) / 1000.0 + fractionValue;
}
