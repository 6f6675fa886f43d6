#include "objectmodel/routines/time_stamp_text.h"

#include <QDate>

QString TimeStampToText(int64_t nanoseconds) {
  if (nanoseconds == 0) return QStringLiteral("-");
  constexpr int64_t kNanosPerDay = 86400LL * 1000000000LL;
  int64_t days = nanoseconds / kNanosPerDay, inDay = nanoseconds % kNanosPerDay;
  if (inDay < 0) {
    inDay += kNanosPerDay;
    --days;
  }
  const QDate date = QDate(1970, 1, 1).addDays(days);
  const int64_t seconds = inDay / 1000000000LL;
  return QStringLiteral("%1 %2:%3:%4.%5")
      .arg(date.toString(QStringLiteral("yyyy-MM-dd")))
      .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'))
      .arg(inDay % 1000000000LL, 9, 10, QLatin1Char('0'));
}
