/*
 * Formats nanosecond counts as clock texts by integer division, so digits are cut off and never
 * rounded up; the dated form puts a UTC day in front of the same clock text.
 */
#include "objectmodel/values/time_of_day_text.h"

#include <QDateTime>

#include <algorithm>

QString DurationToClockString(int64_t ANanoseconds, int32_t ADecimals) {
  if (ANanoseconds <= 0) return QStringLiteral("-");
  constexpr int64_t kPerSecond = 1000000000;
  const int64_t seconds = ANanoseconds / kPerSecond;
  // Whole days drop out: 90000 seconds show as hour 01.
  const int64_t hour = (seconds / 3600) % 24, minute = (seconds / 60) % 60, second = seconds % 60;
  const auto two = [](int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  // Negative counts of decimals coarsen the text: tens of seconds, minutes, tens of minutes, hours.
  if (ADecimals < -3) return two(hour);
  if (ADecimals <= -2) return two(hour) + u':' + two(ADecimals == -3 ? minute / 10 * 10 : minute);
  QString text = two(hour) + u':' + two(minute) + u':' + two(ADecimals == -1 ? second / 10 * 10 : second);
  // The remainder is padded to nine digits before the cut, so 5000000 ns with three decimals gives
  // .005 and not .500.
  if (ADecimals > 0)
    text += QLatin1Char('.') +
            QStringLiteral("%1").arg(ANanoseconds % kPerSecond, 9, 10, QLatin1Char('0')).left(std::min(ADecimals, 9));
  return text;
}

QString UnixNanosecondsToString(int64_t ANanoseconds) {
  if (ANanoseconds == 0) return QStringLiteral("-");
  const QDate date = QDateTime::fromMSecsSinceEpoch(ANanoseconds / 1000000, Qt::UTC).date();
  return date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + DurationToClockString(ANanoseconds, 9);
}
