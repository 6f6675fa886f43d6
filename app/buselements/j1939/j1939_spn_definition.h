#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One J1939 suspect parameter as the parameter database and the INI SPN definition files
// describe it: where its bits lie in the frame's data, how they scale, the valid range, the
// unit. A definition file holds one section per parameter, named "<PGN>.<SPN>".

#include "buselements/extractors/field_info.h"

#include <QString>

#include <cstdint>
#include <optional>

class TMemIniFile;

// The first data bit of a TCANMessage record: the data bytes follow 14 bytes of header.
inline constexpr uint16_t J1939DataBitOffset = 112;

struct TJ1939SPNDefinition {
  uint32_t PGN = 0;
  uint32_t SPN = 0;
  QString Name;
  int64_t Position = 0;  // bit of the least significant bit in the data bytes
  int64_t Size = 0;      // bits
  double Gain = 1;       // physical value = raw x Gain + Offset
  double Offset = 0;
  double Min = 0;
  double Max = 0;
  QString Unit;
};

// The two numbers of a section name "<PGN>.<SPN>", each 0 to 4294967295.
bool ParseJ1939SectionName(const QString& section, uint32_t& pgn, uint32_t& spn);
QString J1939SectionName(uint32_t pgn, uint32_t spn);

// A definition the extraction can use: a size whose low 8 bits give an unsigned type (the type
// is chosen from them), a field inside the 64 data bits, and finite scaling and limits.
bool UsableSPNDefinition(const TJ1939SPNDefinition& definition);
// The field of a usable definition in a record whose data begin at bit dataBitOffset, with its
// range completed; the unit the parser rejects becomes the empty unit.
TFieldInfo J1939FieldInfo(const TJ1939SPNDefinition& definition, uint16_t dataBitOffset);
// The definition's maximum as the field's range completes it.
void CompleteSPNDefinitionRange(TJ1939SPNDefinition& definition);

// The section's keys (values that are no numbers take the defaults; a unit the parser rejects
// becomes the empty unit); none for a section name that is no pair or a definition that is not
// usable.
std::optional<TJ1939SPNDefinition> ReadSPNDefinition(const TMemIniFile& ini, const QString& section);
void WriteSPNDefinition(TMemIniFile& ini, const TJ1939SPNDefinition& definition);
