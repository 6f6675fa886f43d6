/*
 * Checks the text, font and sort order that the bus element translators give for LIN, DMX512 and
 * FlexRay records. Each test fills a raw record with a small builder function, wraps it in
 * BusElementInfo and passes it to a translator made from its class name. Because those names are
 * strings, a renamed translator shows up when the tests run and not when they compile. The three
 * buses differ on purpose in the expectations: faults turn LIN and FlexRay cells red, while DMX512
 * cells keep the default colour.
 */
#include "arrays/bus_flags.h"
#include "buselements/tests/bus_translator_test_support.h"
#include "coregui/routines/canvas_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

struct TFrameTextCase {
  const char* ClassName;
  QString Expected;
};

// A class name that gives no translator ends the remaining cases of this record, since the fatal
// assertion returns from the helper; the calling test then continues with its next statement.
template <class TRecord>
void ExpectFrameTexts(const TRecord& record, const std::vector<TFrameTextCase>& cases) {
  for (const TFrameTextCase& c : cases) {
    const auto translator = MakeBusTranslator(c.ClassName);
    ASSERT_TRUE(translator) << c.ClassName;
    EXPECT_EQ(translator->GetString(BusElementInfo(record)), c.Expected) << c.ClassName;
  }
}

// Starts from a default font, so whatever the translator doesn't set can be recognised by its
// default value. The class name has to be one that MakeBusTranslator knows, because the result is
// used at once.
template <class TRecord>
TElementFont FontOf(const char* className, const TRecord& record) {
  TElementFont font;
  MakeBusTranslator(className)->GetFont(BusElementInfo(record), font);
  return font;
}

// Negative means that a sorts before b. The tests look at the sign only, except where they expect
// equality.
template <class TRecord>
int32_t OrderOf(const char* className, const TRecord& a, const TRecord& b) {
  return MakeBusTranslator(className)->Compare(BusElementInfo(a), BusElementInfo(b));
}

// A length of 0xFFFF means "as many as data holds"; another value is stored as given, so a record
// can claim 200 bytes while carrying eight. The copy is capped at the eight bytes of byarData, and
// an empty vector skips it because its data() may be null. Bytes not copied stay zero.
TLINMessage LINFrame(uint8_t pid, std::vector<uint8_t> data, uint32_t flags = 0, uint16_t length = 0xFFFF) {
  TLINMessage m{};
  m.byPID = pid;
  m.wDataLength = length == 0xFFFF ? uint16_t(data.size()) : length;
  if (!data.empty()) std::memcpy(m.byarData, data.data(), std::min<size_t>(data.size(), 8));
  m.dwFlags = flags;
  return m;
}

TEST(LINTranslators, FramesShowIdentifiersDataAndWords) {
  // The frame identifier is the low six bits of the PID: 0x80 & 0x3F is 0, although the PID shows
  // as 128. In the ASCII view 0x0D becomes CR and 0xC8 a blank, so "CR   A" holds a separator,
  // that blank and another separator. An invalid V2 checksum marks its own column but leaves the
  // frame valid, and the bit 0x1 adds no word to the flags.
  const struct {
    TLINMessage Frame;
    std::vector<TFrameTextCase> Texts;
  } cases[] = {
      {LINFrame(0x80, {}),
       {{"TElementTranslatorLINPIDHex", "0x80"},
        {"TElementTranslatorLINPIDDec", "128"},
        {"TElementTranslatorLINFIDHex", "0x00"},
        {"TElementTranslatorLINFIDDec", "0"},
        {"TElementTranslatorLINDataHex", ""},
        {"TElementTranslatorLINDataDec", ""},
        {"TElementTranslatorLINFlags", ""}}},
      {LINFrame(0x3C, {0x0D, 0xC8, 0x41}),
       {{"TElementTranslatorLINDataHex", "0D C8 41"},
        {"TElementTranslatorLINDataDec", "13 200 65"},
        {"TElementTranslatorLINDataASCII", "CR   A"},
        {"TElementTranslatorLINChecksumHex", "0x00"}}},
      {LINFrame(0x01, {1}, LIN_FLAG_CHECKSUM_V2_INVALID),
       {{"TElementTranslatorLINValid", QStringLiteral("\u2713")},
        {"TElementTranslatorLINChecksumV1Valid", QStringLiteral("\u2713")},
        {"TElementTranslatorLINChecksumV2Valid", QStringLiteral("\u2715")},
        {"TElementTranslatorLINFlags", "CHECKSUM_V2_INVALID"}}},
      {LINFrame(0x01, {1}, LIN_ERR_SYNC_INVALID | LIN_ERR_PID_PARITY_INVALID | 0x1),
       {{"TElementTranslatorLINFlags", "ERR_SYNC_INVALID ERR_PID_PARITY_INVALID"},
        {"TElementTranslatorLINPIDParityValid", QStringLiteral("\u2715")},
        {"TElementTranslatorLINValid", QStringLiteral("\u2715")}}},
      // A length beyond the eight stored bytes shows those eight.
      {LINFrame(0x01, {1, 2, 3, 4, 5, 6, 7, 8}, 0, 200),
       {{"TElementTranslatorLINDataHex", "01 02 03 04 05 06 07 08"},
        {"TElementTranslatorLINDataDec", "1 2 3 4 5 6 7 8"}}},
  };
  for (const auto& c : cases) ExpectFrameTexts(c.Frame, c.Texts);
}

TEST(LINTranslators, InvalidFramesAreRedAndDataSortsByBytesThenLength) {
  // This frame counts as valid in spite of its checksum flag: the LIN_ERR bit in the next one is
  // what turns cells red.
  const TLINMessage valid = LINFrame(1, {1}, LIN_FLAG_CHECKSUM_V2_INVALID);
  const TLINMessage invalid = LINFrame(1, {1}, LIN_ERR_SYNC_INVALID);
  for (const char* name : {"TElementTranslatorLINPIDHex", "TElementTranslatorLINDataHex", "TElementTranslatorLINFlags",
                           "TElementTranslatorLINValid"}) {
    EXPECT_EQ(FontOf(name, invalid).Color, TElementFont::clRed) << name;
    EXPECT_EQ(FontOf(name, valid).Color, TElementFont::clDefault) << name;
  }
  EXPECT_TRUE(FontOf("TElementTranslatorLINValid", valid).Bold);
  EXPECT_FALSE(FontOf("TElementTranslatorLINDataHex", valid).Bold);

  const char* data = "TElementTranslatorLINDataHex";
  // The first differing byte decides, and length counts only when one array is the beginning of
  // the other. So {1, 2} comes before {1, 2, 3}, but {2} comes after the longer {1, 0xFF}.
  EXPECT_LT(OrderOf(data, LINFrame(1, {}), LINFrame(1, {0})), 0);
  EXPECT_LT(OrderOf(data, LINFrame(1, {1, 2}), LINFrame(1, {1, 2, 3})), 0);
  EXPECT_GT(OrderOf(data, LINFrame(1, {2}), LINFrame(1, {1, 0xFF})), 0);
  // Lengths beyond the stored bytes compare those eight: equal frames stay equal.
  EXPECT_EQ(OrderOf(data, LINFrame(1, {1, 2, 3, 4, 5, 6, 7, 8}, 0, 9), LINFrame(1, {1, 2, 3, 4, 5, 6, 7, 8}, 0, 300)),
            0);
  // Flags compare as unsigned numbers. Read as signed 32-bit values, or compared by subtraction
  // into an int32_t, 0xF0000000 would be negative and sort before 2.
  EXPECT_GT(OrderOf("TElementTranslatorLINFlags", LINFrame(1, {}, 0xF0000000u), LINFrame(1, {}, 2)), 0);
  // Sorts by the identifier without the upper two bits: 0xC4 & 0x3F is 4, which is below 5,
  // although the whole PID 0xC4 is the larger number.
  EXPECT_GT(OrderOf("TElementTranslatorLINFIDDec", LINFrame(0x05, {}), LINFrame(0xC4, {})), 0);
}

// slotValues may be null for a packet without slots. In the test a ComPtr holds the array for as
// long as the records are in use.
TDMX512Message DMXPacket(uint8_t startCode, IArrayNew* slotValues, uint32_t flags = 0) {
  TDMX512Message m{};
  m.byStartCode = startCode;
  m.Slots = slotValues;
  m.dwFlags = flags;
  return m;
}

TEST(DMX512Translators, PacketsShowSlotsAndStayInTheViewsColour) {
  const ComPtr<IArrayNew> slotValues = BusTestArray<uint8_t>(vtUInt8, {0, 0x7F, 0xFF});
  const TDMX512Message packet = DMXPacket(0xCC, slotValues.get());
  // Without a slot array the slot columns are empty, and the packet sorts before one that has
  // slots. The flag words follow the translator's own order, not the order in which the bits are
  // combined here.
  const TDMX512Message broken = DMXPacket(0, nullptr, DMX512_ERR_NOSTARTCODE | DMX512_ERR_UART_STOPBIT);
  ExpectFrameTexts(packet, {{"TElementTranslatorDMX512StartCodeDec", "204"},
                            {"TElementTranslatorDMX512StartCodeHex", "0xCC"},
                            {"TElementTranslatorDMX512SlotsHex", "00 7F FF"},
                            {"TElementTranslatorDMX512SlotsDec", "0 127 255"},
                            {"TElementTranslatorDMX512Flags", ""},
                            {"TElementTranslatorDMX512Valid", QStringLiteral("\u2713")}});
  ExpectFrameTexts(broken, {{"TElementTranslatorDMX512SlotsHex", ""},
                            {"TElementTranslatorDMX512SlotsDec", ""},
                            {"TElementTranslatorDMX512Flags", "ERR_UART_STOPBIT ERR_NOSTARTCODE"},
                            {"TElementTranslatorDMX512Valid", QStringLiteral("\u2715")}});
  // Uses the broken packet, since only a faulty one could show an unwanted red.
  for (const char* name : {"TElementTranslatorDMX512StartCodeDec", "TElementTranslatorDMX512StartCodeHex",
                           "TElementTranslatorDMX512SlotsHex", "TElementTranslatorDMX512SlotsDec",
                           "TElementTranslatorDMX512Flags", "TElementTranslatorDMX512Valid"})
    EXPECT_EQ(FontOf(name, broken).Color, TElementFont::clDefault) << name;
  EXPECT_TRUE(FontOf("TElementTranslatorDMX512Valid", broken).Bold);
  EXPECT_LT(OrderOf("TElementTranslatorDMX512SlotsHex", broken, packet), 0);
  EXPECT_GT(OrderOf("TElementTranslatorDMX512Flags", broken, packet), 0);
}

// The fixed values test the padding: the CRC 0xABCDEF needs six digits but shows as eight, and
// 0x1A shows as four. 63 is the highest cycle count that FlexRay's six-bit counter reaches.
TFlexRayMessage FlexRayFrame(uint16_t id, uint16_t flags, IArrayNew* data = nullptr) {
  TFlexRayMessage m{};
  m.wFrameID = id;
  m.wFlags = flags;
  m.Data = data;
  m.dwDataCRC = 0xABCDEF;
  m.wHeaderCRC = 0x1A;
  m.byCycleCount = 63;
  return m;
}

TEST(FlexRayTranslators, FramesShowWideHexInMonospaceAndFaultsInRed) {
  const ComPtr<IArrayNew> data = BusTestArray<uint8_t>(vtUInt8, {0xDE, 0xAD});
  const TFlexRayMessage frame = FlexRayFrame(0x3F, FLEXRAY_FLAG_SYF, data.get());
  // A null frame with a data CRC error and no data array. The error crosses the data CRC and the
  // overall mark, while the header CRC keeps its check mark.
  const TFlexRayMessage nullFrame = FlexRayFrame(7, FLEXRAY_FLAG_NF | FLEXRAY_ERR_DATACRC);
  ExpectFrameTexts(frame, {{"TElementTranslatorFlexRayFrameIDHex", "0x003F"},
                           {"TElementTranslatorFlexRayFrameIDDec", "63"},
                           {"TElementTranslatorFlexRayCycleCountDec", "63"},
                           {"TElementTranslatorFlexRayHeaderCRCHex", "0x001A"},
                           {"TElementTranslatorFlexRayDataHex", "DE AD"},
                           {"TElementTranslatorFlexRayDataCRCHex", "0x00ABCDEF"},
                           {"TElementTranslatorFlexRayValid", QStringLiteral("\u2713")},
                           {"TElementTranslatorFlexRayFlags", "SYF"}});
  ExpectFrameTexts(nullFrame, {{"TElementTranslatorFlexRayFlags", "NF ERR_DATACRC"},
                               {"TElementTranslatorFlexRayDataHex", ""},
                               {"TElementTranslatorFlexRayDataCRCValid", QStringLiteral("\u2715")},
                               {"TElementTranslatorFlexRayHeaderCRCValid", QStringLiteral("\u2713")},
                               {"TElementTranslatorFlexRayValid", QStringLiteral("\u2715")}});
  for (const char* name : {"TElementTranslatorFlexRayFrameIDHex", "TElementTranslatorFlexRayHeaderCRCHex",
                           "TElementTranslatorFlexRayDataHex", "TElementTranslatorFlexRayDataCRCHex"}) {
    const TElementFont font = FontOf(name, nullFrame);
    EXPECT_EQ(font.Family, GetMonospaceFontName()) << name;
    EXPECT_EQ(font.Color, TElementFont::clRed) << name;
  }
  // An empty family means that the translator chose no font: of the identifier's two forms, only
  // the hexadecimal one asks for monospace.
  EXPECT_TRUE(FontOf("TElementTranslatorFlexRayFrameIDDec", frame).Family.isEmpty());
  EXPECT_EQ(FontOf("TElementTranslatorFlexRayFrameIDDec", frame).Color, TElementFont::clDefault);
  EXPECT_TRUE(FontOf("TElementTranslatorFlexRayValid", frame).Bold);
  EXPECT_GT(OrderOf("TElementTranslatorFlexRayFlags", nullFrame, frame), 0);
  EXPECT_LT(OrderOf("TElementTranslatorFlexRayDataHex", nullFrame, frame), 0);
  TFlexRayMessage highCRC = frame;
  // With the top bit set, this CRC sorts last only if it is compared as unsigned.
  highCRC.dwDataCRC = 0xF0000000u;
  EXPECT_GT(OrderOf("TElementTranslatorFlexRayDataCRCHex", highCRC, frame), 0);
}

}  // namespace
