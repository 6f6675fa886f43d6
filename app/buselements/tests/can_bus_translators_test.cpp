/*
 * Checks the cell texts and the sort order of the columns that read a CAN frame, including the
 * J1939 and CANopen views of its identifier. CANFrame builds a record, BusElementInfo wraps a
 * pointer to it, and a translator made by name turns it into text or compares it with another.
 * Text cases run through ExpectCANTexts; order cases call Compare directly and look only at the
 * sign of the result. The wrapped pointer does not own the record, so a frame has to outlive the
 * call that reads it.
 */
#include "arrays/bus_flags.h"
#include "buselements/tests/bus_translator_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Fields without a parameter stay zero. The data word is copied as it lies in memory, so on a
// little-endian machine its lowest byte becomes the first data byte: 0xCCBBAA with length 3 shows
// as "AA BB CC".
TCANMessage CANFrame(uint32_t id, bool extended, uint16_t dlc = 0, uint64_t data = 0, uint32_t flags = 0) {
  TCANMessage m{};
  m.dwID = id;
  m.bIDE = extended ? 1 : 0;
  m.wDLC = dlc;
  std::memcpy(m.byarData, &data, sizeof m.byarData);
  m.dwFlags = flags;
  return m;
}

struct TCANTextCase {
  const char* ClassName;
  QString Expected;
};

// Makes a new translator for each case, so no state passes from one text to the next. The
// identifier in the message is printed in decimal: 0x123 appears as 291.
void ExpectCANTexts(const TCANMessage& frame, const std::vector<TCANTextCase>& cases) {
  for (const TCANTextCase& c : cases) {
    const auto translator = MakeBusTranslator(c.ClassName);
    ASSERT_TRUE(translator) << c.ClassName;
    EXPECT_EQ(translator->GetString(BusElementInfo(frame)), c.Expected) << c.ClassName << " of " << frame.dwID;
  }
}

// Identifier 0x123 splits into its low 7 bits, 0x23 or node 35, and the bits above them, function
// code 2. Identifier 0x18FEF100 splits into priority 6 (its top three of 29 bits), PDU format
// 0xFE, PDU specific 0xF1 and source address 0x00; the PGN is 0xFEF1, which is 65265. A frame of
// the other identifier kind leaves the view's columns empty.
TEST(CANTranslators, FramesShowTheirFieldsAndTheViewOfTheirIdentifierKind) {
  TCANMessage remote = CANFrame(0x7, false);
  // All bits set, yet the column has to show "1": the text tells whether the field is nonzero, not
  // its number.
  remote.bRTR = 0xFFFF;
  remote.wCRC = 0x1F;
  remote.bCRCDelimiter = 1;
  const struct {
    TCANMessage Frame;
    std::vector<TCANTextCase> Texts;
  } cases[] = {
      {CANFrame(0x123, false, 3, 0x0000000000CCBBAAull),
       {{"TElementTranslatorCANID", "0x123"},
        {"TElementTranslatorCANData", "AA BB CC"},
        {"TElementTranslatorCANDLC", "3"},
        {"TElementTranslatorCANR1", ""},
        {"TElementTranslatorCANIDE", "0"},
        {"TElementTranslatorCANCRC", "0x0000"},
        {"TElementTranslatorCANFlags", ""},
        {"TElementTranslatorJ1939Priority", ""},
        {"TElementTranslatorJ1939PGN", ""},
        {"TElementTranslatorJ1939SourceAddress", ""},
        {"TElementTranslatorJ1939Reserved", ""},
        {"TElementTranslatorJ1939DataPage", ""},
        {"TElementTranslatorJ1939PDUFormat", ""},
        {"TElementTranslatorJ1939PDUSpecific", ""},
        {"TElementTranslatorCANopenNodeID", "35"},
        {"TElementTranslatorCANopenFunctionCode", "2"}}},
      {CANFrame(0x18FEF100, true, 8, 0x0807060504030201ull),
       {{"TElementTranslatorCANID", "0x18FEF100"},
        {"TElementTranslatorCANData", "01 02 03 04 05 06 07 08"},
        {"TElementTranslatorCANR1", "0"},
        {"TElementTranslatorJ1939Priority", "6"},
        {"TElementTranslatorJ1939PGN", "65265"},
        {"TElementTranslatorJ1939SourceAddress", "0x00"},
        {"TElementTranslatorJ1939Reserved", "0"},
        {"TElementTranslatorJ1939DataPage", "0"},
        {"TElementTranslatorJ1939PDUFormat", "0xFE"},
        {"TElementTranslatorJ1939PDUSpecific", "0xF1"},
        {"TElementTranslatorCANopenNodeID", ""},
        {"TElementTranslatorCANopenFunctionCode", ""},
        {"TElementTranslatorCANopenObject", ""}}},
      {CANFrame(0x0, false),
       {{"TElementTranslatorCANopenNodeID", "0"},
        {"TElementTranslatorCANopenFunctionCode", "0"},
        {"TElementTranslatorCANopenObject", "NMT"},
        {"TElementTranslatorCANData", ""}}},
      {remote,
       {{"TElementTranslatorCANID", "0x007"},
        {"TElementTranslatorCANRTR", "1"},
        {"TElementTranslatorCANCRC", "0x001F"},
        {"TElementTranslatorCANCRCDelimiter", "1"},
        {"TElementTranslatorCANAck", "0"}}},
      {CANFrame(0x1, false, 9, ~0ull, CAN_ERR_DLC | CAN_ERR_SIZE | CAN_ERR_INVALID),
       {{"TElementTranslatorCANData", ""},
        {"TElementTranslatorCANDLC", "9"},
        {"TElementTranslatorCANFlags", "DLC SIZE INVALID"}}},
      {CANFrame(0x1, false, 0, 0, 0xFFFFFFFFu),
       {{"TElementTranslatorCANFlags", "START ID RTR SRR R1 R0 DLC CRC CRCDELIM ACK FDFRAME SIZE INVALID"}}},
      // An FD frame: its identifier and kind, the flag that names it, and no field it did not read.
      {CANFrame(0x123, false, 0, 0, CAN_FLAG_FDFRAME),
       {{"TElementTranslatorCANID", "0x123"},
        {"TElementTranslatorCANIDE", "0"},
        {"TElementTranslatorCANFlags", "FDFRAME"},
        {"TElementTranslatorCANDLC", ""},
        {"TElementTranslatorCANData", ""},
        {"TElementTranslatorCANCRC", ""},
        {"TElementTranslatorCANRTR", ""},
        {"TElementTranslatorCANR0", ""},
        {"TElementTranslatorCANCRCDelimiter", ""},
        {"TElementTranslatorCANAck", ""}}},
      {CANFrame(0x1ABCDEF0, true, 0, 0, CAN_FLAG_FDFRAME),
       {{"TElementTranslatorCANIDE", "1"}, {"TElementTranslatorCANR1", ""}}},
  };
  // The cases hold their frames by value, so the pointer inside the element info stays valid for
  // the whole call.
  for (const auto& c : cases) ExpectCANTexts(c.Frame, c.Texts);
}

// A length code above 8 without the error bit (a CAN FD code, another decoder, a loaded file)
// shows the eight stored bytes and nothing of the fields behind them.
TEST(CANTranslators, DataReadsNoMoreThanTheEightStoredBytes) {
  for (uint16_t dlc : {uint16_t(9), uint16_t(15), uint16_t(64), uint16_t(0xFFFF)}) {
    struct {
      TCANMessage Frame;
      // Lies after the frame to catch a read past its end: each byte read from here would add an
      // "EE" to the expected text. The frame's CRC gets the same pattern below.
      uint8_t Behind[64];
    } padded;
    padded.Frame = CANFrame(0x10, false, dlc, 0x8877665544332211ull);
    padded.Frame.wCRC = 0xEEEE;
    std::memset(padded.Behind, 0xEE, sizeof padded.Behind);
    ExpectCANTexts(padded.Frame, {{"TElementTranslatorCANData", "11 22 33 44 55 66 77 88"}});
  }
}

TEST(CANTranslators, OrdersByDataWordIdentifierKindAndWholeValues) {
  const auto data = MakeBusTranslator("TElementTranslatorCANData");
  // Tells word order from byte order. Byte by byte, 01 00 ... would come after 00 ... 01; as
  // little-endian 64-bit numbers, 1 is less than 0x0100000000000000.
  const TCANMessage lowByte = CANFrame(1, false, 8, 0x01), highByte = CANFrame(1, false, 8, 0x0100000000000000ull);
  // Same data word but another length and an error flag: neither may influence the order of the
  // data column.
  const TCANMessage lowOtherDLC = CANFrame(1, false, 2, 0x01, CAN_ERR_CRC);
  EXPECT_LT(data->Compare(BusElementInfo(lowByte), BusElementInfo(highByte)), 0);
  EXPECT_GT(data->Compare(BusElementInfo(highByte), BusElementInfo(lowByte)), 0);
  EXPECT_EQ(data->Compare(BusElementInfo(lowByte), BusElementInfo(lowOtherDLC)), 0);

  // Standard frames come before every extended one in each J1939 column, then by the masked
  // identifier; in the CANopen columns the reverse.
  const TCANMessage standard = CANFrame(0x7FF, false), extended = CANFrame(0x00FEF100, true);
  const TCANMessage otherExtended = CANFrame(0x18FEF200, true), otherStandard = CANFrame(0x001, false);
  for (const char* name : {"TElementTranslatorJ1939PGN", "TElementTranslatorJ1939Priority",
                           "TElementTranslatorJ1939SourceAddress", "TElementTranslatorJ1939PDUFormat"}) {
    const auto column = MakeBusTranslator(name);
    EXPECT_LT(column->Compare(BusElementInfo(standard), BusElementInfo(extended)), 0) << name;
    EXPECT_GT(column->Compare(BusElementInfo(extended), BusElementInfo(standard)), 0) << name;
    // 0x7FF and 0x001 are equal here, since a standard frame has no J1939 fields to order by.
    EXPECT_EQ(column->Compare(BusElementInfo(standard), BusElementInfo(otherStandard)), 0) << name;
  }
  const auto pgn = MakeBusTranslator("TElementTranslatorJ1939PGN");
  // Compares 0xFEF1 with 0xFEF2, the PGNs of the two identifiers.
  EXPECT_LT(pgn->Compare(BusElementInfo(extended), BusElementInfo(otherExtended)), 0);
  const auto node = MakeBusTranslator("TElementTranslatorCANopenNodeID");
  EXPECT_GT(node->Compare(BusElementInfo(otherStandard), BusElementInfo(extended)), 0);
  // Node 1 against node 127, the low 7 bits of 0x7FF.
  EXPECT_LT(node->Compare(BusElementInfo(otherStandard), BusElementInfo(standard)), 0);

  // The R1 column is empty for standard frames but sorts by the raw bit.
  TCANMessage r1Set = CANFrame(1, false);
  r1Set.bR1 = 1;
  const auto r1 = MakeBusTranslator("TElementTranslatorCANR1");
  // The temporary frame lives until the end of the full expression, so the pointer in its element
  // info is still valid while Compare runs.
  EXPECT_GT(r1->Compare(BusElementInfo(r1Set), BusElementInfo(CANFrame(1, false))), 0);

  // Identifiers and flag words of foreign files lie further apart than a 32-bit difference.
  const TCANMessage topID = CANFrame(0xF0000000u, true), smallID = CANFrame(0x10, true);
  const auto id = MakeBusTranslator("TElementTranslatorCANID");
  EXPECT_GT(id->Compare(BusElementInfo(topID), BusElementInfo(smallID)), 0);
  EXPECT_LT(id->Compare(BusElementInfo(smallID), BusElementInfo(topID)), 0);
  const auto flags = MakeBusTranslator("TElementTranslatorCANFlags");
  EXPECT_GT(flags->Compare(BusElementInfo(CANFrame(1, false, 0, 0, 0xF0000000u)),
                           BusElementInfo(CANFrame(1, false, 0, 0, 1))),
            0);
}

}  // namespace
