/*
 * Converts texts of legacy INI files to numbers and day counts, leaving the caller a default or a
 * false result when a text does not convert.
 */
#include "sinks/import/legacy_ini.h"

#include "core/resources/mem_ini_file.h"
#include "objectmodel/values/number_format.h"

#include <QDateTime>
#include <QLocale>

double ReadLegacyFloat(const TMemIniFile& AIni, const QString& ASection, const QString& AKey, double ADefault) {
  double value = ADefault;
  if (!TryVariantTextToDouble(AIni.ReadString(ASection, AKey, QString()), value)) return ADefault;
  return value;
}

bool TryLegacyDateTime(const QString& AText, double& ADateTime) {
  const QString text = AText.trimmed();
  if (text.isEmpty()) return false;
  const QLocale locale;
  // The first valid reading wins; a date alone comes last and counts from midnight.
  QDateTime moment = locale.toDateTime(text, QLocale::ShortFormat);
  if (!moment.isValid()) moment = locale.toDateTime(text, QLocale::LongFormat);
  if (!moment.isValid()) moment = QDateTime::fromString(text, Qt::ISODate);
  if (!moment.isValid()) {
    const QDate day = locale.toDate(text, QLocale::ShortFormat);
    if (day.isValid()) moment = QDateTime(day, QTime(0, 0));
  }
  if (!moment.isValid()) return false;
  // Days count from this date with the time as a fraction: 1 January 1900, 06:00 gives 2 +
  // 21600000 / 86400000 = 2.25.
  static const QDate kDayZero(1899, 12, 30);
  const QTime time = moment.time();
  ADateTime = double(kDayZero.daysTo(moment.date())) + double(time.msecsSinceStartOfDay()) / 86400000.0;
  return true;
}
