#include "objectmodel/values/time_of_day_text.h"

#include <algorithm>

QString NanosecondsToTimeText(int64_t ANanoseconds, int32_t ADecimals) {
  if (ANanoseconds <= 0) return QStringLiteral("-");
  constexpr int64_t kPerSecond = 1000000000;
  const int64_t seconds = ANanoseconds / kPerSecond;
  QString text = QStringLiteral("%1:%2:%3")
                     .arg((seconds / 3600) % 24, 2, 10, QLatin1Char('0'))
                     .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                     .arg(seconds % 60, 2, 10, QLatin1Char('0'));
  if (ADecimals > 0)
    text += QLatin1Char('.') +
            QStringLiteral("%1").arg(ANanoseconds % kPerSecond, 9, 10, QLatin1Char('0')).left(std::min(ADecimals, 9));
  return text;
}
