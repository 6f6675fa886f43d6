/*
 * Converts between day counts and QDateTime by treating whole days and the fraction separately; a
 * value that is not finite gives an invalid QDateTime.
 */
#include "sinks/datafiles/date_values.h"

#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
}  // namespace

QDateTime DateValueToDateTime(double value) {
  if (!std::isfinite(value)) return {};
  // Rounding down keeps the time of day positive before the epoch: -1.25 becomes day -2 plus 0.75,
  // 28 December 1899 at 18:00.
  const double days = std::floor(value);
  const auto ms = static_cast<int64_t>(std::llround((value - days) * kMsPerDay));
  return QDateTime(kEpoch.addDays(static_cast<int64_t>(days)), QTime(0, 0)).addMSecs(ms);
}

double DateTimeToDateValue(const QDateTime& time) {
  const QDateTime local = time.toLocalTime();
  return double(kEpoch.daysTo(local.date())) + local.time().msecsSinceStartOfDay() / kMsPerDay;
}

double NowDateValue() { return DateTimeToDateValue(QDateTime::currentDateTime()); }
