/*
 * Converts between separated texts and lists. The reading functions share ConvertParts, which
 * splits the text and hands each part to a converter; the nested forms use it twice, once for rows
 * and once, through the flat function, for the values in a row. A converter that throws abandons
 * the whole list, so callers never get a partial one.
 */
#include "objectmodel/values/number_lists.h"

#include "core/objects/exception.h"
#include "objectmodel/values/expression_front_ends.h"

#include <QStringList>

#include <cmath>

namespace {

template <typename T, typename Convert>
QList<T> ConvertParts(const QString& text, QChar separator, Convert convert) {
  QList<T> values;
  // Splitting an empty text would yield one empty part, which the number converters would reject.
  if (text.isEmpty()) return values;
  for (const QString& part : text.split(separator)) values << convert(part);
  return values;
}

template <typename T>
QString JoinValues(const QList<T>& values, const QString& separator) {
  QStringList parts;
  for (T v : values) parts << QString::number(unsigned(v));
  return parts.join(separator);
}

bool TextToBool(const QString& part) {
  const QString t = part.trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  // A plain number, not an expression: "0.5" and "-1" are true, while "1+1" raises.
  const double number = t.toDouble(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(part));
  return number != 0;
}

// Scales by 2^fracBits before rounding, so "1.5" with 8 bits gives 384; with 0 bits "2.5" gives 2,
// the even neighbour.
int64_t FixedPoint(const QString& part, int32_t fracBits) {
  const double scaled = std::nearbyint(std::ldexp(EvaluateToFloat(part), fracBits));
  // Checked before the cast, which is undefined outside the 64-bit range; the negated form catches
  // a NaN as well.
  if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0))
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(part));
  return int64_t(scaled);
}

}  // namespace

QString BoolArrayToString(const QList<bool>& values, const QString& separator) { return JoinValues(values, separator); }

QString ByteArrayToString(const QList<uint8_t>& values, const QString& separator) {
  return JoinValues(values, separator);
}

QList<bool> StringToBoolArray(const QString& text, QChar separator) {
  return ConvertParts<bool>(text, separator, TextToBool);
}

QList<uint8_t> StringToByteArray(const QString& text, QChar separator, int32_t offset) {
  return ConvertParts<uint8_t>(text, separator, [offset](const QString& part) {
    // Unsigned arithmetic makes the sum wrap instead of overflowing: "255" with offset 1 gives 0,
    // and "-1" with offset 0 gives 255.
    return uint8_t(uint32_t(EvaluateToInt(part)) + uint32_t(offset));
  });
}

QList<QList<uint8_t>> StringToByteArrays(const QString& text, QChar rowSeparator, int32_t offset) {
  // Values within a row are always split at commas, so "1,2;3" with ";" gives the rows 1, 2 and 3.
  // An empty row becomes an empty list rather than an error.
  return ConvertParts<QList<uint8_t>>(text, rowSeparator,
                                      [offset](const QString& row) { return StringToByteArray(row, u',', offset); });
}

QList<double> StringToFloatArray(const QString& text, QChar separator) {
  return ConvertParts<double>(text, separator, EvaluateToFloat);
}

QList<int64_t> StringToFixedPointArray(const QString& text, QChar separator, int32_t fracBits) {
  return ConvertParts<int64_t>(text, separator, [fracBits](const QString& part) { return FixedPoint(part, fracBits); });
}

QList<QList<int64_t>> StringToFixedPointArrays(const QString& text, QChar rowSeparator, int32_t fracBits) {
  return ConvertParts<QList<int64_t>>(
      text, rowSeparator, [fracBits](const QString& row) { return StringToFixedPointArray(row, u',', fracBits); });
}
