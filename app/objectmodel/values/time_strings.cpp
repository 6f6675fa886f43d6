#include "objectmodel/values/time_strings.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

#include "core/objects/exception.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/number_format.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"

namespace {

constexpr double kDelphiEpochToUnixDays = 25569;

[[noreturn]] void NotATime(const QString& text) {
  throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
}

// Seconds with an optional fraction, in either decimal separator.
double SecondsField(const QString& field, const QString& text) {
  bool ok = false;
  QString normal = field;
  normal.replace(DecimalSeparator(), u'.');
  const double value = normal.toDouble(&ok);
  if (!ok || value < 0 || value >= 60) NotATime(text);
  return value;
}

int WholeField(const QString& field, int limit, const QString& text) {
  bool ok = false;
  const int value = field.toInt(&ok);
  if (!ok || value < 0 || (limit > 0 && value >= limit)) NotATime(text);
  return value;
}

}  // namespace

double TimeStringToSeconds(const QString& Text) {
  QString text = Text.trimmed();
  if (text.isEmpty()) NotATime(Text);
  if (!text.contains(u':')) {
    double value = 0;
    QString unit, number;
    try {
      EvaluateWithUnit(text, value, unit, number);
    } catch (const std::exception&) {
      NotATime(Text);
    }
    if ((!unit.isEmpty() && UnitsDiffer(unit, UnitSecond)) || !std::isfinite(value)) NotATime(Text);
    return value;
  }
  const bool negative = text.startsWith(u'-');
  if (negative) text = text.mid(1).trimmed();
  double days = 0;
  if (const qsizetype space = text.indexOf(u' '); space >= 0) {
    days = WholeField(text.left(space), 0, Text);
    text = text.mid(space + 1).trimmed();
  }
  const QStringList fields = text.split(u':');
  if (fields.size() > 3 || (days > 0 && fields.size() != 3)) NotATime(Text);
  const double seconds = SecondsField(fields.last(), Text);
  const int minutes = WholeField(fields[fields.size() - 2], fields.size() == 3 ? 60 : 0, Text);
  const int hours = fields.size() == 3 ? WholeField(fields[0], days > 0 ? 24 : 0, Text) : 0;
  const double total = ((days * 24 + hours) * 60 + minutes) * 60 + seconds;
  return negative ? -total : total;
}

double SecondsStringToValue(const QString& Text, double dateTime) {
  QString text = Text.trimmed();
  text.replace(DecimalSeparator(), u'.');
  QString whole = text, fraction;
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
  return std::nearbyint((days - dateTime) * 86400.0 * 1000.0) / 1000.0 + fractionValue;
}
