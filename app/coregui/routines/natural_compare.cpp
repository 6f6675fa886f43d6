#include "coregui/routines/natural_compare.h"

#include <cstdint>
#include <optional>

#include "objectmodel/values/expression_front_ends.h"

namespace {

bool IsSeparator(QChar c) { return c == u' ' || c == u'.' || c == u'_'; }

qsizetype NextSeparator(QStringView s, qsizetype from) {
  for (qsizetype i = from; i < s.size(); ++i)
    if (IsSeparator(s[i])) return i;
  return -1;
}

struct LeadingNumber {
  double value;
  qsizetype length;
};

// Up to this many decimal digits always fit the evaluator's 64-bit integers.
constexpr qsizetype kExactDigits = 18;

// Digits and at most one SI prefix character after them, valued by the expression evaluator.
std::optional<LeadingNumber> ReadLeadingNumber(QStringView segment) {
  static const QString kPrefixes = QStringLiteral("fpn\u00B5umkMGTP");
  qsizetype n = 0;
  while (n < segment.size() && segment[n] >= u'0' && segment[n] <= u'9') ++n;
  if (n == 0) return std::nullopt;
  if (n < segment.size() && kPrefixes.contains(segment[n])) {
    ++n;
  } else if (n <= kExactDigits) {
    // Plain digits are the exact integer the evaluator gives them; sorting a folder would
    // otherwise build an evaluator for every comparison.
    int64_t digits = 0;
    for (qsizetype i = 0; i < n; ++i) digits = digits * 10 + (segment[i].unicode() - u'0');
    return LeadingNumber{double(digits), n};
  }
  double value = 0;
  if (!TryEvaluateToFloat(segment.left(n).toString(), value)) return std::nullopt;
  return LeadingNumber{value, n};
}

int CompareSegments(QStringView a, QStringView b, bool numbersDescending) {
  const auto na = ReadLeadingNumber(a);
  const auto nb = ReadLeadingNumber(b);
  if (!na || !nb) return QString::localeAwareCompare(a, b);
  if (na->value != nb->value) {
    const int ascending = na->value < nb->value ? -1 : 1;
    return numbersDescending ? -ascending : ascending;
  }
  return QString::localeAwareCompare(a.mid(na->length), b.mid(nb->length));
}

}  // namespace

int NaturalCompare(const QString& A, const QString& B, bool NumbersDescending) {
  qsizetype pa = 0, pb = 0;
  for (;;) {
    const qsizetype sa = NextSeparator(A, pa);
    const qsizetype sb = NextSeparator(B, pb);
    if (sa < 0 || sb < 0) return CompareSegments(QStringView(A).mid(pa), QStringView(B).mid(pb), NumbersDescending);
    const int result =
        CompareSegments(QStringView(A).mid(pa, sa - pa), QStringView(B).mid(pb, sb - pb), NumbersDescending);
    if (result != 0) return result;
    pa = sa + 1;
    pb = sb + 1;
  }
}

int NaturalCompareAscending(const QStringList& Items, int32_t A, int32_t B) {
  return NaturalCompare(Items.at(A), Items.at(B), false);
}

int NaturalCompareDescending(const QStringList& Items, int32_t A, int32_t B) {
  return NaturalCompare(Items.at(A), Items.at(B), true);
}
