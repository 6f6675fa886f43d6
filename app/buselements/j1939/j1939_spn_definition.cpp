/*
 * Translates a parameter definition between its INI section, its structure and the field used for
 * extraction. Reading parses the section name first, then the keys, and finally rejects what
 * UsableSPNDefinition does not accept. J1939FieldInfo relies on that test having passed, because
 * it narrows the numbers without checking them again.
 */
#include "buselements/j1939/j1939_spn_definition.h"

#include "arrays/element_types.h"
#include "core/resources/mem_ini_file.h"
#include "objectmodel/values/units.h"

#include <QStringList>

#include <cmath>

namespace {

bool ParseSectionNumber(const QString& text, uint32_t& value) {
  bool ok = false;
  const qulonglong number = text.toULongLong(&ok, 10);
  // Qt accepts a leading plus sign, which a section name must not have. 4294967296 is one too
  // large; on failure the value stays untouched.
  if (!ok || number > 0xFFFFFFFFull || text.startsWith(QLatin1Char('+'))) return false;
  value = uint32_t(number);
  return true;
}

}  // namespace

// "61444.190" gives PGN 61444 and SPN 190. The PGN may already be written when the second number
// fails, so look at the result first.
bool ParseJ1939SectionName(const QString& section, uint32_t& pgn, uint32_t& spn) {
  const QStringList parts = section.split(QLatin1Char('.'));
  return parts.size() == 2 && ParseSectionNumber(parts[0], pgn) && ParseSectionNumber(parts[1], spn);
}

QString J1939SectionName(uint32_t pgn, uint32_t spn) { return QStringLiteral("%1.%2").arg(pgn).arg(spn); }

// Position 48 with size 16 ends at 64 and fits; position 56 would end at 72 and is refused.
bool UsableSPNDefinition(const TJ1939SPNDefinition& d) {
  return UnsignedTypeForBits(uint8_t(d.Size & 0xFF)) != vtUndefined && d.Position >= 0 && d.Size >= 0 &&
         d.Position + d.Size <= 64 && std::isfinite(d.Gain) && std::isfinite(d.Offset) && std::isfinite(d.Min) &&
         std::isfinite(d.Max);
}

TFieldInfo J1939FieldInfo(const TJ1939SPNDefinition& d, uint16_t dataBitOffset) {
  TFieldInfo f;
  // Position 24 behind the 112 header bits becomes bit 136 of the record.
  f.wOffset = uint16_t(d.Position + dataBitOffset);
  f.wSize = uint16_t(d.Size);
  f.DataType = UnsignedTypeForBits(uint8_t(d.Size & 0xFF));
  f.dGain = d.Gain;
  f.dOffset = d.Offset;
  f.dMin = d.Min;
  f.dMax = d.Max;
  f.Unit_ = CheckedUnitDef(d.Unit, QString());
  CompleteFieldRange(f);
  return f;
}

// The bit offset does not matter here, as just the maximum is taken from the field.
void CompleteSPNDefinitionRange(TJ1939SPNDefinition& d) { d.Max = J1939FieldInfo(d, 0).dMax; }

std::optional<TJ1939SPNDefinition> ReadSPNDefinition(const TMemIniFile& ini, const QString& section) {
  TJ1939SPNDefinition d;
  if (!ParseJ1939SectionName(section, d.PGN, d.SPN)) return std::nullopt;
  d.Name = ini.ReadString(section, QStringLiteral("Name"), QString());
  d.Position = ini.ReadInteger(section, QStringLiteral("Position"), 0);
  d.Size = ini.ReadInteger(section, QStringLiteral("Size"), 0);
  d.Gain = ini.ReadFloat(section, QStringLiteral("Gain"), 1);
  d.Offset = ini.ReadFloat(section, QStringLiteral("Offset"), 0);
  d.Min = ini.ReadFloat(section, QStringLiteral("Min"), 0);
  d.Max = ini.ReadFloat(section, QStringLiteral("Max"), 0);
  d.Unit = CheckedUnitDef(ini.ReadString(section, QStringLiteral("Unit"), QString()), QString());
  if (!UsableSPNDefinition(d)) return std::nullopt;
  return d;
}

void WriteSPNDefinition(TMemIniFile& ini, const TJ1939SPNDefinition& d) {
  const QString section = J1939SectionName(d.PGN, d.SPN);
  ini.WriteString(section, QStringLiteral("Name"), d.Name);
  // The cast loses nothing for a usable definition, whose position and size are at most 64.
  ini.WriteInteger(section, QStringLiteral("Position"), int32_t(d.Position));
  ini.WriteInteger(section, QStringLiteral("Size"), int32_t(d.Size));
  ini.WriteFloat(section, QStringLiteral("Gain"), d.Gain);
  ini.WriteFloat(section, QStringLiteral("Offset"), d.Offset);
  ini.WriteFloat(section, QStringLiteral("Min"), d.Min);
  ini.WriteFloat(section, QStringLiteral("Max"), d.Max);
  ini.WriteString(section, QStringLiteral("Unit"), d.Unit);
}
