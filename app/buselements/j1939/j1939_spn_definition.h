#pragma once
// One J1939 suspect parameter as the parameter database and the INI SPN definition files
// describe it: where its bits lie in the frame's data, how they scale, the valid range, the
// unit. A definition file holds one section per parameter, named "<PGN>.<SPN>".

#include <QString>

#include <cstdint>
#include <optional>

class TMemIniFile;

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
// Without an explicit range, a field that is no whole number of bytes ranges over all its raw
// values (the codes for missing values need a range only where a byte holds them).
void CompleteSPNDefinitionRange(TJ1939SPNDefinition& definition);

// The section's keys (values that are no numbers take the defaults; a unit the parser rejects
// becomes the empty unit); none for a section name that is no pair or a definition that is not
// usable.
std::optional<TJ1939SPNDefinition> ReadSPNDefinition(const TMemIniFile& ini, const QString& section);
void WriteSPNDefinition(TMemIniFile& ini, const TJ1939SPNDefinition& definition);
