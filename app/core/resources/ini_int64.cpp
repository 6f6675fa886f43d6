/*
 * Parses and writes 64-bit INI integers through their text form, since the sign and the
 * hexadecimal prefixes need handling of their own.
 */
#include "core/resources/ini_int64.h"

#include "core/resources/mem_ini_file.h"

int64_t IniReadIntegerHex(const TMemIniFile& ini, const QString& section, const QString& key, int64_t defaultValue) {
  const QString text = ini.ReadString(section, key, QString()).trimmed();
  bool ok = false;
  int64_t value = 0;
  if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
    value = int64_t(text.mid(2).toULongLong(&ok, 16));
  else if (text.startsWith(u'$'))
    value = int64_t(text.mid(1).toULongLong(&ok, 16));
  else
    value = text.toLongLong(&ok, 10);
  return ok ? value : defaultValue;
}

void IniWriteInt64(TMemIniFile& ini, const QString& section, const QString& key, int64_t value) {
  ini.WriteString(section, key, QString::number(value));
}
