/*
 * Translates between the address-to-name map and its INI section. Reading passes each accepted key
 * through I2CAddressKey, so 80, $50 and 0x50 become one entry and the one read last wins.
 */
#include "decoders/analyzers/i2c_address_list.h"

#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"

namespace {

const QString kI2CAddressSection = QStringLiteral("I2C analyzer");

// Decimal, "$" or "0x" hexadecimal; -1 for anything else.
int64_t ParseI2CAddressKey(const QString& key) {
  const QString text = key.trimmed();
  bool ok = false;
  int64_t value = -1;
  if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
    value = text.mid(2).toLongLong(&ok, 16);
  else if (text.startsWith(u'$'))
    value = text.mid(1).toLongLong(&ok, 16);
  else
    value = text.toLongLong(&ok, 10);
  return ok ? value : -1;
}

}  // namespace

QString I2CAddressKey(uint32_t address) {
  // Address 80 gives the prefix and 050; toUpper binds to the digits alone, so the prefix keeps
  // its case.
  return UIString(KXID_ANALYZER_HEX_PREFIX) + QStringLiteral("%1").arg(address, 3, 16, QChar(u'0')).toUpper();
}

TI2CAddressNames I2CAddressNamesFromIni(const TMemIniFile& ini) {
  TI2CAddressNames names;
  for (const QString& key : ini.ReadSection(kI2CAddressSection)) {
    const int64_t address = ParseI2CAddressKey(key);
    // This also drops keys that are not numbers, because their -1 lies below the minimum.
    if (address < kI2CAddressMin || address > kI2CAddressMax) continue;
    names.insert(I2CAddressKey(static_cast<uint32_t>(address)), ini.ReadString(kI2CAddressSection, key, QString{}));
  }
  return names;
}

void WriteI2CAddressNames(const TI2CAddressNames& names, TMemIniFile& ini) {
  // Erasing first removes entries whose address was deleted from the map since the last save.
  ini.EraseSection(kI2CAddressSection);
  for (auto it = names.cbegin(); it != names.cend(); ++it) ini.WriteString(kI2CAddressSection, it.key(), it.value());
}
