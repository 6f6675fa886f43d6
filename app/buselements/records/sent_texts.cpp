/*
 * Turns the identifiers and values of enhanced serial SENT messages into readable text. The
 * message functions first check the message kind, then whether it is of the 16-bit configuration,
 * since that decides what an identifier means. For the other configuration the identifier selects
 * how the value is read: through a code table, as two characters or as plain hexadecimal. The code
 * functions can also be called with a bare number. They work out texts for regular code blocks by
 * arithmetic and look up the rest in constant range tables.
 */
#include "buselements/records/sent_texts.h"

#include "arrays/bus_message_fields.h"

#include <iterator>

namespace {

// One text for the codes First to Last.
struct TSENTCodeRange {
  // Both ends are inclusive, so a single code has First equal to Last.
  uint16_t First, Last;
  const char* Text;
};

// Searches from the top and returns the first range that holds the code, so a new entry that
// overlaps an earlier one would stay hidden for the shared codes. Tables may have gaps; a code in
// a gap gets the text in otherwise. The result points to a literal and needs no release.
template <size_t N>
const char* SENTRangeText(uint16_t code, const TSENTCodeRange (&table)[N], const char* otherwise) {
  for (const TSENTCodeRange& range : table)
    if (code >= range.First && code <= range.Last) return range.Text;
  return otherwise;
}

QString SENTHex(uint16_t value) {
  // The prefix is joined on after toUpper, which keeps its x in lower case: 175 becomes af, AF,
  // 00AF and then 0x00AF. Four digits are enough for any 16-bit value.
  return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// Meanings of the identifiers outside the 16-bit configuration, without a gap from 0 to 255. The
// range 144 to 151 must agree with the one that SENTMessageSerialValueText decodes as characters.
const TSENTCodeRange kSENTIdentifiers8[] = {
    {0, 0, "Not assigned"},
    {1, 1, "Error and Status Codes"},
    {2, 2, "reserved"},
    {3, 3, "Channel 1 / 2 Sensor type"},
    {4, 4, "Configuration Code"},
    {5, 5, "Manufacturer code"},
    {6, 6, "Protocol standard revision"},
    {7, 7, "Fast channel 1 Characteristic X1"},
    {8, 8, "Fast channel 1 Characteristic X2"},
    {9, 9, "Fast channel 1 Characteristic Y1"},
    {10, 10, "Fast channel 1 Characteristic Y2"},
    {11, 11, "Fast channel 2 Characteristic X1"},
    {12, 12, "Fast channel 2 Characteristic X2"},
    {13, 13, "Fast channel 2 Characteristic Y1"},
    {14, 14, "Fast channel 2 Characteristic Y2"},
    {15, 15, "Not assigned"},
    {16, 16, "Supplementary data channel #1,1"},
    {17, 17, "Supplementary data channel #1,2"},
    {18, 18, "Supplementary data channel #1 Characteristic X1"},
    {19, 19, "Supplementary data channel #1 Characteristic X2"},
    {20, 20, "Supplementary data channel #1 Characteristic Y1"},
    {21, 21, "Supplementary data channel #1 Characteristic Y2"},
    {22, 22, "Supplementary data channel #2,1"},
    {23, 23, "Supplementary data channel #2,2"},
    {24, 24, "Supplementary data channel #2 Characteristic X1"},
    {25, 25, "Supplementary data channel #2 Characteristic X2"},
    {26, 26, "Supplementary data channel #2 Characteristic Y1"},
    {27, 27, "Supplementary data channel #2 Characteristic Y2"},
    {28, 28, "Supplementary data channel #3,1"},
    {29, 29, "Supplementary data channel #3,2"},
    {30, 30, "Supplementary data channel #3 Characteristic X1"},
    {31, 31, "Reserved"},
    {32, 32, "Supplementary data channel #3 Characteristic X2"},
    {33, 33, "Supplementary data channel #3 Characteristic Y1"},
    {34, 34, "Supplementary data channel #3 Characteristic Y2"},
    {35, 35, "Supplementary data channel #4,1"},
    {36, 36, "Supplementary data channel #4,2"},
    {37, 37, "Supplementary data channel #4 Characteristic X1"},
    {38, 38, "Supplementary data channel #4 Characteristic X2"},
    {39, 39, "Supplementary data channel #4 Characteristic Y1"},
    {40, 40, "Supplementary data channel #4 Characteristic Y2"},
    {41, 41, "Sensor ID #1"},
    {42, 42, "Sensor ID #2"},
    {43, 43, "Sensor ID #3"},
    {44, 44, "Sensor ID #4"},
    {45, 127, "Reserved"},
    {128, 143, "OEM/Supplier defined"},
    {144, 151, "ASCII characters OEM codes"},
    {152, 255, "OEM/Supplier defined"},
};

// Holds just the codes with fixed texts. The blocks 257 to 511 and 1025 to 4095 are missing
// because SENTErrorStatusCodeText answers them before it searches here.
const TSENTCodeRange kSENTErrorCodes[] = {
    {0, 0, "No error"},
    {1, 1, "Channel 1 out of range high"},
    {2, 2, "Channel 1 out of range low"},
    {3, 3, "Initialization error (Channel 1)"},
    {4, 4, "Channel 2 out of range high"},
    {5, 5, "Channel 2 out of range low"},
    {6, 6, "Initialization error (Channel 2)"},
    {7, 7, "Channel 1 and 2 rationality error"},
    {8, 31, "Reserved for Fast Channel Status"},
    {32, 32, "Undervoltage Status"},
    {33, 33, "Overvoltage Status"},
    {34, 34, "Overtemperature Status"},
    {35, 47, "Reserved for Sensor Error and Status"},
    {48, 256, "Reserved"},
    {512, 1024, "Reserved"},
};

// Indexed by the low four bits of a multiplexed error code, so it needs exactly 16 entries in this
// order. The %x is a marker for a text replacement, not a printf format, and entries 8 to 15 have
// none.
const char* const kSENTMultiplexedTexts[16] = {
    "",
    "First Channel of multiplexed frame %x out of range high",
    "First Channel of multiplexed frame %x out of range low",
    "First Channel of multiplexed frame %x initialization error",
    "Second Channel of multiplexed frame %x out of range high",
    "Second Channel of multiplexed frame %x out of range low",
    "Secodn Channel of multiplexed frame %x initialization error",
    "First and Second Channel of multiplexed Frame %x rationality error",
    "Reserved for multiplexed Fast Channel Status",
    "Reserved for multiplexed Fast Channel Status",
    "Reserved for multiplexed Fast Channel Status",
    "Reserved for multiplexed Fast Channel Status",
    "Reserved for multiplexed Fast Channel Status",
    "Reserved for multiplexed Fast Channel Status",
    "Reserved for multiplexed Fast Channel Status",
    "Reserved for multiplexed Fast Channel Status",
};

// Covers 0 to 4094 without a gap; 4095 and above get the fallback text of SENTSensorTypeText.
const TSENTCodeRange kSENTSensorTypes[] = {
    {0, 0, "Not specified Sensor Type"},
    {1, 1, "P Pressure (short) H.2 E.2.4"},
    {2, 2, "P/-  Pressure  H.5 E.2.4"},
    {3, 3, "P/S Pressure / Secure sensor H.4 E.2.4"},
    {4, 4, "P/S/t Pressure / Securesensor / Temperature in supplementary channel H.4 E.2.4"},
    {5, 5, "P/S/t Pressure / Securesensor / Temperature in supplementary channel H.4 E.2.4 E.2.2.3"},
    {6, 6, "P/P Pressure 1 / Pressure 2 H.1 E.2.4"},
    {7, 7, "P/T Pressure / Temperature H.1 E.2.4, E.2.2.1"},
    {8, 8, "P/T Pressure / Temperature H.1 E.2.4, E.2.2.3"},
    {9, 9, "P/P/t Pressure 1 / Pressure 2 / Temperature in supplementary channel H.1 E.2.4"},
    {10, 10, "P/P/t Pressure 1 / Pressure 2 / Temperature in supplementary channel H.1 E.2.4, E.2.2.3"},
    {11, 11, "P/t Pressure (short) /Temperature in supplementary channel H.2 E.2.4, E.2.2.3"},
    {12, 12, "P/-/t Pressure / Temperature in supplementary channel H.1 E.2.4, E.2.2.3"},
    {13, 13, "P (High Speed)Pressure (high speed) H.3 E.2.4"},
    {14, 14, "P/t (High Speed)Pressure (high speed) /Temperature in supplementary channel H.3 E.2.4, E.2.2.3"},
    {15, 15, "not specified Pressure Sensor"},
    {16, 16, "MAF Sensors not specified MAF Sensors"},
    {17, 17, "MAF (hi-res, lin) H.7 E.2.6"},
    {18, 18, "MAF (hi-res, non-lin) H.7"},
    {19, 19, "MAF (hi-res, lin) / Pressure H.7 E.2.6, E.2.4"},
    {20, 20, "MAF (hi-res, non-lin) / Pressure H.7 E.2.4 "},
    {21, 21, "MAF (lin) / Pressure (hi-res)H.6 E.2.6, E.2.4"},
    {22, 22, "MAF (non-lin) / Pressure (hi-res)H.6 E.2.4"},
    {23, 23, "MAF (lin) H.6 E.2.6"},
    {24, 24, "MAF (non-lin) H.6"},
    {25, 25, "MAF (lin) / Temperature H.6 E.2.6, E.2.2.1"},
    {26, 26, "MAF (non-lin) / Temperature H.6 E.2.2.1"},
    {27, 27, "MAF (hi-res, lin) / Temperature H.7 E.2.6, E.2.2.1"},
    {28, 28, "MAF (hi-res, non-lin) / Temperature H.7 E.2.2.1"},
    {29, 29, "MAF (low-res, non-lin) H.1"},
    {30, 30, "MAF (low-res, non-lin) / Pressure H.1 E.2.4"},
    {31, 31, "MAF (low-res, non-lin) /Temperature H.1 E.2.2.1"},
    {32, 47, "Reserved for MAF Sensors"},
    {48, 63, "Reserved for Pressure Sensors"},
    {64, 64, "Temperature Sensors not specified Temperature Sensors"},
    {65, 65, "Temperature H.1 E.2.2.1"},
    {66, 66, "Temperature / Secure Sensor H.4 E.2.2.1"},
    {67, 67, "Temperature / Temperature H.1 E.2.2.1"},
    {68, 68, "Temperature Sensor Cluster F.6.1 E.2.2.1"},
    {69, 69, "High Temperature H.1 E.2.2.2"},
    {70, 70, "High Temperature / Secure Sensor H.4 E.2.2.2"},
    {71, 71, "High Temperature / High Temperature H.1 E.2.2.2"},
    {72, 72, "High Temperature Sensor Cluster F.6.1 E.2.2.2"},
    {73, 73, "Special Temperature H.1 E.2.2.3"},
    {74, 74, "Special Temperature / Secure Sensor H.4 E.2.2.3"},
    {75, 75, "Special Temperature / Special Temperature H.1 E.2.2.3"},
    {76, 76, "Special Temperature Sensor Cluster F.6.1 E.2.2.3"},
    {77, 77, "Not specified Sensor Type"},
    {78, 79, "reserved for Temperature Sensors"},
    {80, 80, "Position Sensor"},
    {81, 81, "Linear Position H.2 E.2.5"},
    {82, 82, "Linear Position H.1 E.2.5"},
    {83, 83, "Linear Position (high speed) H.3 E.2.5"},
    {84, 84, "Linear Position 1 / Linear Position 2 H.1 E.2.5"},
    {85, 85, "Linear Position / Secure Sensor H.4 E.2.5"},
    {86, 86, "Linear Position / Temperature H.1 E.2.5, E.2.2.1"},
    {87, 87, "Linear Position / Ratio H.1 E.2.5, E.2.3"},
    {88, 95, "Reserved for Linear Position Sensors"},
    {96, 96, "Angle Position H.2 E.2.5"},
    {97, 97, "Angle Position H.1 E.2.5"},
    {98, 98, "Angle Position (high speed) H.3 E.2.5"},
    {99, 99, "Angle Position 1 / Angle Position 2 H.1 E.2.5"},
    {100, 100, "Angle Position / Secure Sensor H.4 E.2.5"},
    {101, 101, "Angle Position Sensor /Temperature H.1 E.2.5, E.2.2.1"},
    {102, 111, "Reserved for Angle Position Sensors"},
    {112, 112, "Relative Position H.2 E.2.5"},
    {113, 113, "Relative Position H.1 E.2.5"},
    {114, 114, "Relative Position (high speed) H.3 E.2.5"},
    {115, 115, "Relative Position 1 / Relative Position 2 H.1 E.2.5"},
    {116, 116, "Relative Position / Secure Sensor H.4 E.2.5"},
    {117, 117, "Relative Position / Temperature H.1 E.2.5, E.2.2.1"},
    {118, 118, "Relative Position / Ratio H.1 E.2.5, E.2.3"},
    {119, 127, "Reserved for Relative Position Sensors"},
    {128, 128, "Coded Position H.2"},
    {129, 129, "Coded Position H.1"},
    {130, 130, "Coded Position (high speed) H.3"},
    {131, 131, "Coded Position 1 / Coded Position 2 H.1"},
    {132, 132, "Coded Position / Secure Sensor H.4"},
    {133, 133, "Coded Position / Temperature H.1 E.2.2.1"},
    {134, 143, "Reserved for Coded Position Sensors"},
    {144, 144, "Not specified multi Dimension Position Sensors F.6"},
    {145, 159, "Reserved for multi Dimension Position Sensors"},
    {160, 175, "Reserved for Position Sensors"},
    {176, 176, "Ratio Sensors not specified Ratio Sensors"},
    {177, 177, "Ratio H.2 E.2.3"},
    {178, 178, "Ratio H.1 E.2.3"},
    {179, 179, "Ratio (high speed) H.3 E.2.3"},
    {180, 180, "Ratio 1 / Ratio 2 H.1 E.2.3"},
    {181, 181, "Ratio / Secure Sensor H.4 E.2.3"},
    {182, 182, "Ratio / Temperature H.1 E.2.3, E.2.2.1"},
    {183, 183, "Ratio / Pressure H.1 E.2.3, E.2.4"},
    {184, 191, "Reserved for Ratio Sensors"},
    {192, 192, "Acceleration Sensors not specified Acceleration Sensors"},
    {193, 207, "Reserved for Acceleration Sensors"},
    {208, 4094, "Reserved for further Sensor Classes Definitions"},
};

// This table has gaps, for example 10 to 15, which end in the fallback text of
// SENTManufacturerCodeText. Several codes may share one name, so a text cannot be turned back into
// a code.
const TSENTCodeRange kSENTManufacturers[] = {
    {0, 0, "not specified"},
    {1, 1, "Bosch"},
    {2, 2, "HitachiSTX"},
    {3, 3, "Continental"},
    {4, 4, "Infineon"},
    {5, 5, "Sensata"},
    {6, 6, "Melexis"},
    {7, 7, "Micronas"},
    {8, 8, "Austria MicroSystems"},
    {9, 9, "DensoHT"},
    {16, 16, "Bosch"},
    {18, 18, "Stoneridge"},
    {32, 32, "SiemensVDO"},
    {50, 50, "i2s IntelligenteSensorsysteme"},
    {64, 65, "Autoliv"},
    {66, 66, "Bosch"},
    {67, 67, "Continental"},
    {69, 69, "Elmos"},
    {70, 70, "Freescale"},
    {72, 72, "Hella"},
    {73, 73, "InfineonI"},
    {78, 78, "NXPSemiconductors"},
    {79, 79, "OnSemi"},
    {83, 83, "STMicroelectronics"},
    {84, 84, "TRW"},
    {86, 86, "Valeo"},
    {90, 90, "ZMDI"},
    {105, 105, "IHR"},
    {115, 115, "Seskion"},
    {128, 128, "Continental"},
    {255, 4095, "not specified"},
};

// The order follows the numbering of the error codes from 1025 on: the first signals of channels 1
// to 4, then their second signals. With three faults each, the eight entries account for 24 codes.
const char* const kSENTSupplementaryChannels[8] = {"1,1", "2,1", "3,1", "4,1", "1,2", "2,2", "3,2", "4,2"};
// Also in code order, since the remainder of a division by 3 selects the fault.
const char* const kSENTSupplementaryFaults[3] = {"out of range high", "out of range low", "initialization error"};

// The two characters of an OEM code: the low six bits first.
QString SENTOEMCharacters(uint16_t value) {
  // Adding 32 to six bits gives characters from 32 to 95, so digits and capitals are possible but
  // lower-case letters are not. For 0x0862 the low six bits are 34 and give B, the next six are 33
  // and give A, so the text is BA. Bits 12 and up are ignored.
  return QString(QChar(char16_t(32 + (value & 63)))) + QChar(char16_t(32 + ((value >> 6) & 63)));
}

}  // namespace

// The range leaves out 0, which means no error, and the supplier codes from 2048 on. Reserved
// codes inside it do count as errors.
bool SENTIsDefinedErrorCode(uint16_t code) { return code >= 1 && code <= 2047; }

// Codes whose text depends on their digits or needs the number itself are handled first, and what
// remains goes to the table. Since the blocks and the table together cover 0 to 4095, the fallback
// text appears from 4096 on.
QString SENTErrorStatusCodeText(uint16_t code) {
  // These codes are 0x101 to 0x1FF: the last hexadecimal digit picks the fault and the middle one
  // is the frame number. Code 0x135 uses entry 5 and puts 3 in place of the marker, giving "Second
  // Channel of multiplexed frame 3 out of range low".
  if (code >= 257 && code <= 511) {
    const QString text = QString::fromLatin1(kSENTMultiplexedTexts[code & 15]);
    // QString::replace changes the string it is called on, so it works on a copy of the const
    // text. The frame number is written in hexadecimal, 10 as a.
    return text.contains(QLatin1String("%x"))
               ? QString(text).replace(QLatin1String("%x"), QString::number((code >> 4) & 15, 16))
               : text;
  }
  // Three consecutive codes belong to each signal. Code 1030 has offset 5: 5 / 3 = 1 selects "2,1"
  // and 5 % 3 = 2 selects "initialization error".
  if (code >= 1025 && code <= 1048) {
    const int offset = code - 1025;
    return QStringLiteral("Supplementary Data Channel #") + QLatin1String(kSENTSupplementaryChannels[offset / 3]) +
           QStringLiteral(" signal ") + QLatin1String(kSENTSupplementaryFaults[offset % 3]);
  }
  // The rest of the supplementary block has no text for each code, so the number is shown to keep
  // the codes apart.
  if (code >= 1049 && code <= 1055)
    return SENTHex(code) + QStringLiteral(", reserved for Supplementary Data Channel Error and Status");
  if (code >= 1056 && code <= 2047) return SENTHex(code) + QStringLiteral(" reserved");
  if (code >= 2048 && code <= 4095) return SENTHex(code) + QStringLiteral(" OEM / supplier defined");
  return QString::fromLatin1(SENTRangeText(code, kSENTErrorCodes, "Not specified"));
}

QString SENTSensorTypeText(uint16_t code) {
  return QString::fromLatin1(SENTRangeText(code, kSENTSensorTypes, "Not specified Sensor Type"));
}

QString SENTManufacturerCodeText(uint16_t code) {
  return QString::fromLatin1(SENTRangeText(code, kSENTManufacturers, "Not specified"));
}

QString SENTProtocolRevisionText(uint16_t code) {
  static const char* const kRevisions[] = {"Not specified", "J2716 FEB2007 SENT Revision 1",
                                           "J2716 FEB2008 SENT Revision 2", "J2716 JAN2010 SENT Revision 3",
                                           "J2716 APR2016 SENT Revision 4"};
  // The size test guards the index and follows the array, so a further revision needs only a new
  // entry, and the reserved range then starts one later.
  if (code < std::size(kRevisions)) return QString::fromLatin1(kRevisions[code]);
  // Reached from 5 on, as smaller codes have returned above; 7 gives "Reserved (7)". Codes above
  // 4095 do not fit 12 bits and get a null string.
  if (code <= 4095) return QStringLiteral("Reserved (") + QString::number(code) + QLatin1Char(')');
  return {};
}

bool SENTMessageIDText(const TSENTMessage& m, QString& text) {
  // Cleared first, so that a caller who ignores False does not show the text of an earlier
  // message.
  text.clear();
  if (!SENTMessageIsEnhancedSerial(m)) return false;
  // The two configurations number their identifiers independently: 4 is "Barometric Pressure" here
  // but "Configuration Code" in the table. An identifier with no name of its own still returns
  // True, with "Undefined".
  if (SENTMessageIsEnhancedConfigData16Bit(m)) {
    switch (m.byID) {
      case 0: text = QStringLiteral("Air Temperature"); break;
      case 2: text = QStringLiteral("Humidity"); break;
      case 4: text = QStringLiteral("Barometric Pressure"); break;
      default: text = QStringLiteral("Undefined"); break;
    }
  } else {
    text = QString::fromLatin1(SENTRangeText(m.byID, kSENTIdentifiers8, ""));
  }
  return true;
}

bool SENTMessageSerialValueText(const TSENTMessage& m, QString& text) {
  text.clear();
  uint32_t raw = 0;
  // The kind is tested before the value is fetched, and either failure returns False with the text
  // cleared.
  if (!SENTMessageIsEnhancedSerial(m) || !SENTMessageSerialValue(m, raw)) return false;
  // The code functions take 16 bits, so higher bits of the raw value would be cut off.
  const uint16_t value = uint16_t(raw);
  // This must come before the switch, whose identifiers have other meanings in the 16-bit
  // configuration. Here 1 is not an error code, and the value is shown as a number.
  if (SENTMessageIsEnhancedConfigData16Bit(m)) {
    text = SENTHex(value);
    return true;
  }
  switch (m.byID) {
    // Identifiers 0 and 2 are unassigned and reserved, so their value is not shown: the text stays
    // cleared while the result is True. Without these cases they would fall to the default and
    // appear as hexadecimal.
    case 0:
    case 2: break;
    case 1: text = SENTErrorStatusCodeText(value); break;
    case 3: text = SENTSensorTypeText(value); break;
    case 5: text = SENTManufacturerCodeText(value); break;
    case 6: text = SENTProtocolRevisionText(value); break;
    // Identifiers 144 to 151 carry characters; the others without a code table, such as the
    // characteristic points 7 to 14, show the number as it is.
    default: text = m.byID >= 144 && m.byID <= 151 ? SENTOEMCharacters(value) : SENTHex(value); break;
  }
  return true;
}

// Only identifier 1 outside the 16-bit configuration carries error codes, so the value is read
// after those tests. False covers "no error", a different kind of message and a value that could
// not be read, and does not tell them apart.
bool SENTMessageSerialValueIsError(const TSENTMessage& m) {
  uint32_t value = 0;
  return SENTMessageIsEnhancedSerial(m) && !SENTMessageIsEnhancedConfigData16Bit(m) && m.byID == 1 &&
         SENTMessageSerialValue(m, value) && SENTIsDefinedErrorCode(uint16_t(value));
}
