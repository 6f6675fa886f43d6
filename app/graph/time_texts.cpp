#include "graph/time_texts.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

#include "objectmodel/values/decimal_digits.h"
#include "objectmodel/values/number_format.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"

namespace {

constexpr double kDelphiEpochToUnixDays = 25569;

// Decimals of a second that a resolution needs (none from one second on).
int32_t SecondDecimals(double resolution) {
  if (!(resolution > 0) || resolution >= 1) return 0;
  return std::min(9, int32_t(std::ceil(-std::log10(resolution) - 1e-9)));
}

// The fraction of a value already rounded to decimals, as decimals digits. Rounded once more, not
// cut: the binary fraction of a decimal one may lie just below it (22.15 is 22.1499...); the
// rounding was done on the whole value, so it can no longer carry into the seconds.
QString FractionText(double fraction, int32_t decimals) {
  if (decimals <= 0) return {};
  const auto scale = std::llround(std::pow(10.0, decimals));
  const auto units = std::min<int64_t>(std::llround(fraction * double(scale)), scale - 1);
  return DecimalSeparator() + QString::number(units).rightJustified(decimals, u'0');
}

QString TwoDigits(int64_t value) { return QString::number(value).rightJustified(2, u'0'); }

}  // namespace

QString TimeSpanToString(double seconds, double resolution, int32_t minDigits, uint32_t flags) {
  // Spans whose whole seconds a 64-bit count cannot hold (far beyond any record) are written in
  // engineering notation, as the ones below a second.
  if (!std::isfinite(seconds) || std::fabs(seconds) < 1 || std::fabs(seconds) >= 0x1p62) {
    if (flags & kTimeSpanTabSeparator) {
      const QString number = FloatToEngStringRange(seconds, resolution, minDigits, kEngWideTabSeparator);
      return flags & kTimeSpanWithUnit ? number + UnitToUIString(UnitSecond) : number;
    }
    const QString number = FloatToEngStringRange(seconds, resolution, minDigits, 0);
    return flags & kTimeSpanWithUnit ? ValueWithUnitToUIString(number, UnitSecond) : number.trimmed();
  }
  const int32_t decimals = SecondDecimals(resolution);
  const double magnitude = RoundToDecimals(std::fabs(seconds), decimals);
  const auto whole = int64_t(std::floor(magnitude));
  const int64_t days = whole / 86400, hours = whole / 3600 % 24, minutes = whole / 60 % 60, secs = whole % 60;
  // "1d 01:01:01", "1:01:01", "1:05" or, below a minute, the seconds alone, which take the unit.
  QString text;
  if (days > 0)
    text = QStringLiteral("%1%2 %3:%4:%5")
               .arg(days)
               .arg(UnitToUIString(UnitD), TwoDigits(hours), TwoDigits(minutes), TwoDigits(secs));
  else if (hours > 0)
    text = QStringLiteral("%1:%2:%3").arg(hours).arg(TwoDigits(minutes), TwoDigits(secs));
  else if (minutes > 0)
    text = QStringLiteral("%1:%2").arg(minutes).arg(TwoDigits(secs));
  else
    text = QString::number(secs);
  text += FractionText(magnitude - double(whole), decimals);
  if (flags & kTimeSpanTabSeparator) text += u'\t';
  if (whole < 60 && (flags & kTimeSpanWithUnit))
    text =
        flags & kTimeSpanTabSeparator ? text + UnitToUIString(UnitSecond) : ValueWithUnitToUIString(text, UnitSecond);
  return seconds < 0 ? QStringLiteral("-") + text : text;
}

QString AbsoluteTimeToString(double dateTime, double seconds, double resolution) {
  const int32_t decimals = SecondDecimals(resolution);
  seconds = RoundToDecimals(seconds, decimals);
  const double whole = std::floor(seconds);
  const auto ms = qint64(std::llround((dateTime - kDelphiEpochToUnixDays) * 86400000.0));
  // The day count is a local clock face: show it as it stands, without a zone shift.
  const QDateTime face = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).addSecs(qint64(whole));
  return face.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + FractionText(seconds - whole, decimals);
}
