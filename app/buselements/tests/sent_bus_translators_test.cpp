/*
 * Checks the SENT columns of the grid through translators that MakeBusTranslator creates from a
 * class name. Two builders fill a TSENTMessage, one as a frame of nibbles and one as a serial
 * message, and BusElementInfo wraps it for the translator. The tests then look at what a column
 * gives for it: text, font, and value or order. A column whose field the message does not have
 * shows an empty text, yet must still compare with the others.
 */
#include "arrays/bus_flags.h"
#include "buselements/tests/bus_translator_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Stores one nibble per byte. The length keeps the full count while the copy stops at 8, so nine
// nibbles give byDataLength 9 with eight stored. With flags left at 0 the message is no serial
// message.
TSENTMessage SENTColumnFrame(std::vector<uint8_t> nibbles, uint8_t status = 0, uint32_t flags = 0) {
  TSENTMessage m{};
  m.byStatus = status;
  m.byDataLength = uint8_t(nibbles.size());
  // An empty vector may return a null data pointer, which memcpy must not get even for zero bytes.
  if (!nibbles.empty()) std::memcpy(m.byarData, nibbles.data(), std::min<size_t>(nibbles.size(), 8));
  m.dwFlags = flags;
  return m;
}

// The value is stored low byte first: 0x1234 becomes 0x34, 0x12, which is why its data column
// reads "34 12". A short serial message counts one data byte, the enhanced ones two.
TSENTMessage SENTColumnSerial(uint32_t kind, uint8_t id, uint16_t value) {
  TSENTMessage m{};
  m.dwFlags = kind;
  m.byID = id;
  m.byarData[0] = uint8_t(value);
  m.byarData[1] = uint8_t(value >> 8);
  m.byDataLength = kind & SENT_FLAG_IS_SHORT_SERIAL_MESSAGE ? 1 : 2;
  m.byChecksum = 0x2A;
  return m;
}

constexpr uint32_t kEnhanced12 = SENT_FLAG_IS_ENHANCED_SERIAL_MESSAGE;
// SENT_FLAG_SERIAL_ENHANCED_CONFIG1 marks the form with 16-bit values. It also changes the hex
// widths expected below: identifier "0x4" and value "0x1234" here, "0x05" and "0x001" without the
// flag.
constexpr uint32_t kEnhanced16 = SENT_FLAG_IS_ENHANCED_SERIAL_MESSAGE | SENT_FLAG_SERIAL_ENHANCED_CONFIG1;

struct TSENTColumnText {
  const char* ClassName;
  QString Expected;
};

void ExpectSENTColumnTexts(const TSENTMessage& m, const std::vector<TSENTColumnText>& cases) {
  for (const TSENTColumnText& c : cases) {
    const auto translator = MakeBusTranslator(c.ClassName);
    // ASSERT leaves only this helper, so an unknown class name skips the remaining columns of this
    // message, and the caller goes on with the next one.
    ASSERT_TRUE(translator) << c.ClassName;
    EXPECT_EQ(translator->GetString(BusElementInfo(m)), c.Expected) << c.ClassName;
  }
}

TEST(SENTTranslators, FramesAndSerialMessagesFillTheirOwnColumns) {
  const struct {
    TSENTMessage Message;
    std::vector<TSENTColumnText> Texts;
  } cases[] = {
      {SENTColumnFrame({1, 2, 3, 4, 5, 6}, 10),
       {{"TElementTranslatorSENTStatusHex", "0xA"},
        {"TElementTranslatorSENTStatusBin", "1010"},
        {"TElementTranslatorSENTIDHex", ""},
        {"TElementTranslatorSENTIDDec", ""},
        {"TElementTranslatorSENTIDAsText", ""},
        {"TElementTranslatorSENTDataHex", "1 2 3 4 5 6"},
        {"TElementTranslatorSENTDataDec", "1 2 3 4 5 6"},
        {"TElementTranslatorSENTChecksumHex", "0x0"},
        {"TElementTranslatorSENTH1Channel1", "291"},
        {"TElementTranslatorSENTH4ChannelValid", QStringLiteral("\u2715")},
        {"TElementTranslatorSENTF3_3Channel2", ""},
        {"TElementTranslatorSENTSerialValueDec", ""}}},
      {SENTColumnSerial(kEnhanced16, 4, 0x1234),
       {{"TElementTranslatorSENTIDHex", "0x4"},
        {"TElementTranslatorSENTIDDec", "4"},
        {"TElementTranslatorSENTIDAsText", "Barometric Pressure"},
        {"TElementTranslatorSENTStatusHex", ""},
        {"TElementTranslatorSENTStatusBin", ""},
        {"TElementTranslatorSENTDataHex", "34 12"},
        {"TElementTranslatorSENTChecksumHex", "0x2A"},
        {"TElementTranslatorSENTSerialValueHex", "0x1234"},
        {"TElementTranslatorSENTH1Channel1", ""},
        {"TElementTranslatorSENTH4ChannelValid", ""}}},
      {SENTColumnSerial(kEnhanced12, 5, 1),
       {{"TElementTranslatorSENTIDHex", "0x05"},
        {"TElementTranslatorSENTIDAsText", "Manufacturer code"},
        {"TElementTranslatorSENTSerialValueHex", "0x001"},
        {"TElementTranslatorSENTSerialValueAsText", "Bosch"}}},
      {SENTColumnSerial(SENT_FLAG_IS_SHORT_SERIAL_MESSAGE, 3, 60),
       {{"TElementTranslatorSENTSerialValueHex", "0x3C"},
        {"TElementTranslatorSENTSerialValueDec", "60"},
        {"TElementTranslatorSENTSerialValueAsText", ""},
        {"TElementTranslatorSENTIDAsText", ""},
        {"TElementTranslatorSENTIDHex", "0x03"}}},
      {SENTColumnFrame({1}, 0, SENT_ERR_TOOFEW | SENT_ERR_PULSETOOSHORT),
       {{"TElementTranslatorSENTFlags", "ERR_TOOFEW ERR_PULSETOOSHORT"},
        {"TElementTranslatorSENTValid", QStringLiteral("\u2715")},
        {"TElementTranslatorSENTChecksumValid", QStringLiteral("\u2713")}}},
      // Nine nibbles count one more entry than the record holds: the text shows the eight.
      {SENTColumnFrame({1, 2, 3, 4, 5, 6, 7, 8, 9}), {{"TElementTranslatorSENTDataHex", "1 2 3 4 5 6 7 8"}}},
  };
  for (const auto& c : cases) ExpectSENTColumnTexts(c.Message, c.Texts);
}

TEST(SENTTranslators, FontsMarkInvalidFramesAndErrorCodes) {
  const TSENTMessage invalid = SENTColumnFrame({1}, 0, SENT_ERR_TOOFEW | SENT_ERR_PULSETOOSHORT);
  const TSENTMessage errorCode = SENTColumnSerial(kEnhanced12, 1, 1);
  // The font starts with its defaults, so a translator that sets nothing leaves clDefault and no
  // bold.
  auto fontOf = [](const char* name, const TSENTMessage& m) {
    TElementFont font;
    MakeBusTranslator(name)->GetFont(BusElementInfo(m), font);
    return font;
  };
  // Error flags turn the whole frame red, also in columns that do not show the flags themselves.
  for (const char* name : {"TElementTranslatorSENTFlags", "TElementTranslatorSENTDataHex",
                           "TElementTranslatorSENTH1Channel1", "TElementTranslatorSENTValid"})
    EXPECT_EQ(fontOf(name, invalid).Color, TElementFont::clRed) << name;
  // For identifier 1 with 12-bit data the value is an error code. Value 1 turns the text column
  // red but not the decimal one, and value 0, "No error", stays in the default color.
  EXPECT_EQ(fontOf("TElementTranslatorSENTSerialValueAsText", errorCode).Color, TElementFont::clRed);
  EXPECT_EQ(fontOf("TElementTranslatorSENTSerialValueDec", errorCode).Color, TElementFont::clDefault);
  EXPECT_EQ(fontOf("TElementTranslatorSENTSerialValueAsText", SENTColumnSerial(kEnhanced12, 1, 0)).Color,
            TElementFont::clDefault);
  // The columns with check marks are bold for a serial message too, so the weight belongs to the
  // column and not to the validity.
  for (const char* name :
       {"TElementTranslatorSENTValid", "TElementTranslatorSENTChecksumValid", "TElementTranslatorSENTH4ChannelValid"})
    EXPECT_TRUE(fontOf(name, errorCode).Bold) << name;
  EXPECT_FALSE(fontOf("TElementTranslatorSENTIDHex", errorCode).Bold);
}

TEST(SENTTranslators, OrdersByValueBytesAndWholeFlagWords) {
  const auto format = MakeBusTranslator("TElementTranslatorSENTH1Channel1");
  const TSENTMessage serial = SENTColumnSerial(kEnhanced12, 1, 1);
  const TSENTMessage frame = SENTColumnFrame({0, 0, 1});
  // A serial message has no H.1 channel and counts as 0: it sorts before the frame 0, 0, 1 with
  // value 1 and equal to the frame 0, 0, 0.
  EXPECT_EQ(format->GetValue(BusElementInfo(serial)), 0.0);
  EXPECT_LT(format->Compare(BusElementInfo(serial), BusElementInfo(frame)), 0);
  EXPECT_EQ(format->Compare(BusElementInfo(serial), BusElementInfo(SENTColumnFrame({0, 0, 0}))), 0);

  // Frames of nine nibbles and loaded records count entries the record does not hold.
  const auto data = MakeBusTranslator("TElementTranslatorSENTDataHex");
  TSENTMessage nine = SENTColumnFrame({1, 2, 3, 4, 5, 6, 7, 8, 9});
  TSENTMessage huge = nine;
  huge.byDataLength = 255;
  huge.dwFlags = 0xFF;  // what lies behind the data differs
  // The lengths 9 and 255 both have to be cut to the eight stored nibbles, which are the same.
  // Reading on to the stated length would compare the fields behind them and run past the record.
  EXPECT_EQ(data->Compare(BusElementInfo(nine), BusElementInfo(huge)), 0);
  // The first three nibbles are equal, so the longer data comes last.
  EXPECT_GT(data->Compare(BusElementInfo(nine), BusElementInfo(SENTColumnFrame({1, 2, 3}))), 0);

  const auto flags = MakeBusTranslator("TElementTranslatorSENTFlags");
  // The flag words have to compare as unsigned numbers: taken as a signed 32-bit value, 0xF0000000
  // would be negative and sort before 1.
  EXPECT_GT(
      flags->Compare(BusElementInfo(SENTColumnFrame({}, 0, 0xF0000000u)), BusElementInfo(SENTColumnFrame({}, 0, 1))),
      0);
  // The order follows the text and not the identifier, since identifier 4 comes before identifier
  // 1 here.
  const auto text = MakeBusTranslator("TElementTranslatorSENTIDAsText");
  EXPECT_LT(text->Compare(BusElementInfo(SENTColumnSerial(kEnhanced16, 4, 0)),
                          BusElementInfo(SENTColumnSerial(kEnhanced12, 1, 0))),
            0);  // "Barometric" < "Error"
}

}  // namespace
