#include "arrays/array_text_forms.h"

#include <QStringList>

namespace {

template <class T, class F>
QString JoinItems(const T* items, int64_t count, F text) {
  if (!items || count <= 0) return {};
  QStringList parts;
  parts.reserve(qsizetype(count));
  for (int64_t i = 0; i < count; ++i) parts << text(items[i]);
  return parts.join(QLatin1Char(' '));
}

QString Hex(uint32_t value, int32_t digits) {
  return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

QString BytesToHexText(const uint8_t* AData, int64_t ACount, int32_t ADigits) {
  return JoinItems(AData, ACount, [ADigits](uint8_t b) { return Hex(b, ADigits); });
}

QString WordBoolsToHexText(const uint16_t* AValues, int64_t ACount, int32_t ADigits) {
  return JoinItems(AValues, ACount, [ADigits](uint16_t w) { return Hex(w != 0, ADigits); });
}

QString BytesToDecText(const uint8_t* AData, int64_t ACount) {
  return JoinItems(AData, ACount, [](uint8_t b) { return QString::number(b); });
}

QString WordBoolsToDecText(const uint16_t* AValues, int64_t ACount) {
  return JoinItems(AValues, ACount, [](uint16_t w) { return QString::number(int(w != 0)); });
}

bool AsciiCodeName(uint8_t ACode, QString& AName) {
  static const char* const kControlNames[32] = {
      "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",  "VT",  "FF", "CR", "SO", "SI",
      "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS", "GS", "RS", "US"};
  if (ACode < 32)
    AName = QLatin1String(kControlNames[ACode]);
  else if (ACode == 32)
    AName = QStringLiteral("SPACE");
  else if (ACode < 127)
    AName = QChar(ACode);
  else if (ACode == 127)
    AName = QStringLiteral("DEL");
  else {
    AName.clear();
    return false;
  }
  return true;
}

QString AsciiCodeNameOrDefault(uint8_t ACode, const QString& ADefault) {
  QString name;
  return AsciiCodeName(ACode, name) ? name : ADefault;
}

QString BytesToAsciiText(const uint8_t* AData, int64_t ACount) {
  return JoinItems(AData, ACount, [](uint8_t b) { return AsciiCodeNameOrDefault(b, QStringLiteral(" ")); });
}
