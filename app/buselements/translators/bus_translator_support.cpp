#include "buselements/translators/bus_translator_support.h"

#include "core/resources/kx_strings.h"

QString JoinedCaption(uint32_t firstID, uint32_t secondID) {
  return UIString(firstID) + QLatin1Char(' ') + UIString(secondID);
}

QString PrefixedHex(uint64_t value, int minDigits) {
  return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(minDigits, QLatin1Char('0'));
}
