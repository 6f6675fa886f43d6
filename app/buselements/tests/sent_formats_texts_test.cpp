/*
 * Checks the functions that cut channel fields out of SENT frames and those that turn serial
 * identifiers and codes into texts, called directly and without a grid. Messages come from two
 * builders, one for fast channel frames and one for enhanced serial messages. The field functions
 * return whether the message has the field and write the number to a reference. The code texts are
 * tried at the edges of their ranges, and the last test follows whole messages through the choice
 * of identifier and value text. Texts are compared letter by letter, so spelling, case and double
 * blanks count.
 */
#include "arrays/bus_flags.h"
#include "buselements/records/sent_formats.h"
#include "buselements/records/sent_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A length of 0xFF means "as many as there are nibbles", so 255 itself cannot be asked for as a
// length. The record takes at most eight nibbles, one per byte, whatever length it states.
TSENTMessage SENTFastFrame(std::vector<uint8_t> nibbles, uint8_t length = 0xFF) {
  TSENTMessage m{};
  m.byDataLength = length == 0xFF ? uint8_t(nibbles.size()) : length;
  if (!nibbles.empty()) std::memcpy(m.byarData, nibbles.data(), std::min<size_t>(nibbles.size(), 8));
  return m;
}

// data16Bit selects between the two enhanced forms. The same identifier has different meanings in
// them: 1 is "Undefined" with 16-bit data and "Error and Status Codes" without. The value goes in
// low byte first, so 0xAEF is stored as 0xEF, 0x0A.
TSENTMessage SENTEnhancedSerial(uint8_t id, uint16_t value, bool data16Bit) {
  TSENTMessage m{};
  // The cast gives both branches of the conditional the same unsigned type.
  m.dwFlags = SENT_FLAG_IS_ENHANCED_SERIAL_MESSAGE | (data16Bit ? uint32_t(SENT_FLAG_SERIAL_ENHANCED_CONFIG1) : 0u);
  m.byID = id;
  m.byarData[0] = uint8_t(value);
  m.byarData[1] = uint8_t(value >> 8);
  m.byDataLength = 2;
  return m;
}

using TSENTValueOperation = bool (*)(const TSENTMessage&, uint32_t&);

// Fields that end on a nibble border can be read off in hex; the others are cut inside a nibble.
// H.6 splits the 4: channel 1 is 1 << 10 | 2 << 6 | 3 << 2 | 4 >> 2 = 0x48D, and channel 2 takes
// the low two bits after 6 and 5, 6 << 6 | 5 << 2 | 0 = 0x194.
TEST(SENTFormats, FieldsCutFromTheNibbles) {
  // Each nibble holds its own position counted from 1, so a wrong digit in a result tells which
  // nibble was taken. Second channels often run backwards from the end: channel 2 of H.1 reads 6,
  // 5, 4 as 0x654.
  const TSENTMessage counting = SENTFastFrame({1, 2, 3, 4, 5, 6});
  // The F3.3 to F3.5 rows use this frame, as their second channel begins at the eighth nibble.
  const TSENTMessage eight = SENTFastFrame({1, 2, 3, 4, 5, 6, 7, 8});
  const struct {
    const char* Name;
    TSENTValueOperation Operation;
    const TSENTMessage* Frame;
    uint32_t Expected;
  } cases[] = {
      {"H1 channel 1", SENTMessageH1Channel1, &counting, 0x123},
      {"H1 channel 2", SENTMessageH1Channel2, &counting, 0x654},
      {"H2", SENTMessageH2Channel, &counting, 0x123},
      {"H4 channel", SENTMessageH4Channel, &counting, 0x123},
      {"H4 counter", SENTMessageH4Counter, &counting, 0x45},
      {"H5", SENTMessageH5Channel, &counting, 0x123},
      {"H6 channel 1", SENTMessageH6Channel1, &counting, 0x48D},
      {"H6 channel 2", SENTMessageH6Channel2, &counting, 0x194},
      {"H7 channel 1", SENTMessageH7Channel1, &counting, 0x1234},
      {"H7 channel 2", SENTMessageH7Channel2, &counting, 0x65},
      {"frame control", SENTMessageFrameControl, &counting, 1},
      {"F1.1 channel", SENTMessageF1_1Channel, &counting, 0x234},
      {"F1.1 app data", SENTMessageF1_1AppData, &counting, 0x56},
      {"F1.4 counter", SENTMessageF1_4Counter, &counting, 2},
      {"F1.4 channel", SENTMessageF1_4Channel, &counting, 0x345},
      {"F1.4 app data", SENTMessageF1_4AppData, &counting, 6},
      {"F2.1 channel", SENTMessageF2_1Channel, &counting, 0x2345},
      {"F2.4 channel", SENTMessageF2_4Channel, &counting, 0x3456},
      {"F3.1 channel 2", SENTMessageF3_1Channel2, &counting, 0x65},
      {"F3.2 channel 1", SENTMessageF3_2Channel1, &counting, (2u << 6) | (3u << 2) | (4u >> 2)},
      {"F3.2 channel 2", SENTMessageF3_2Channel2, &counting, (6u << 6) | (5u << 2) | (4u & 3)},
      {"F3.3 channel 1", SENTMessageF3_3Channel1, &eight, 0x2345},
      {"F3.3 channel 2", SENTMessageF3_3Channel2, &eight, 0x876},
      {"F3.4 channel 1", SENTMessageF3_4Channel1, &eight, (2u << 10) | (3u << 6) | (4u << 2) | (5u >> 2)},
      {"F3.4 channel 2", SENTMessageF3_4Channel2, &eight, (8u << 10) | (7u << 6) | (6u << 2) | (5u & 3)},
      {"F3.5 channel 1", SENTMessageF3_5Channel1, &eight, 0x345},
      {"F3.5 channel 2", SENTMessageF3_5Channel2, &eight, 0x876},
  };
  for (const auto& c : cases) {
    // 99 is not among the expected values, so a function that returns true without writing its
    // result is noticed.
    uint32_t value = 99;
    EXPECT_TRUE(c.Operation(*c.Frame, value)) << c.Name;
    EXPECT_EQ(value, c.Expected) << c.Name;
  }
}

// The return value tells whether the field exists, and a missing field also sets the number to 0,
// so a caller does not keep the one from the message before.
TEST(SENTFormats, FieldsNeedAFastChannelFrameWithEnoughNibbles) {
  const TSENTMessage five = SENTFastFrame({1, 2, 3, 4, 5});
  uint32_t value = 99;
  // The need is counted per field and not per format: five nibbles are enough for channel 1 of
  // H.1, while channel 2 of the same format begins at the sixth.
  EXPECT_TRUE(SENTMessageH1Channel1(five, value));
  EXPECT_FALSE(SENTMessageH1Channel2(five, value));
  // The call before left 0x123 here, so the 0 must come from the failed call.
  EXPECT_EQ(value, 0u);
  EXPECT_FALSE(SENTMessageF3_5Channel2(SENTFastFrame({1, 2, 3, 4, 5, 6, 7}), value));
  // A serial message has data bytes too, but they are not nibbles of a frame; its flag alone must
  // make the field functions refuse it.
  const TSENTMessage serial = SENTEnhancedSerial(1, 1, false);
  for (TSENTValueOperation op : {SENTMessageH1Channel1, SENTMessageFrameControl, SENTMessageH7Channel1}) {
    value = 99;
    EXPECT_FALSE(op(serial, value));
    EXPECT_EQ(value, 0u);
  }
  // H.3: three bits per nibble; a nibble above 7 spills into the next group.
  EXPECT_TRUE(SENTMessageH3Channel(SENTFastFrame({7, 7, 7, 7}), value));
  // Four groups of three set bits make twelve: 7 << 9 | 7 << 6 | 7 << 3 | 7 = 0xFFF.
  EXPECT_EQ(value, 0xFFFu);
  EXPECT_TRUE(SENTMessageH3Channel(SENTFastFrame({0, 0, 8, 0}), value));
  // The nibble 8 is moved by three bits, 8 << 3 = 0x40, without being masked to its lower three
  // bits first.
  EXPECT_EQ(value, 0x40u);  // the fourth bit of D2 lands in the group of D1
  bool valid = false;
  // The last nibble has to be the complement of the first: 3 and 0xC add up to 15. A plain copy of
  // the 3 is not valid.
  EXPECT_TRUE(SENTMessageH4ChannelValid(SENTFastFrame({3, 0, 0, 0, 0, 0xC}), valid));
  EXPECT_TRUE(valid);
  // Two answers have to be kept apart: the function still returns true because the frame has the
  // field, and only the reference says that the check failed.
  EXPECT_TRUE(SENTMessageH4ChannelValid(SENTFastFrame({3, 0, 0, 0, 0, 3}), valid));
  EXPECT_FALSE(valid);
  EXPECT_FALSE(SENTMessageH4ChannelValid(five, valid));
}

struct TSENTCodeText {
  uint16_t Code;
  const char* Text;
};

// Takes the function under test as a pointer, so one loop serves all code tables. A mismatch
// prints its code and the loop goes on with the rest.
void ExpectSENTTexts(QString (*textOf)(uint16_t), const std::vector<TSENTCodeText>& cases) {
  for (const TSENTCodeText& c : cases) EXPECT_EQ(textOf(c.Code), QString::fromLatin1(c.Text)) << c.Code;
}

TEST(SENTTexts, ErrorAndStatusCodesAtEveryRangeBoundary) {
  // Between 257 and 511 the middle hex digit is the frame and the last digit the error: 0x1A6 is
  // frame a with error 6, 0x1F7 frame f with error 7. Last digit 0 has no text, as 0x120 shows,
  // and from 8 on the code is reserved. From 1049 to 4095 the text carries the code itself as four
  // hex digits, and 4096, the first value beyond 12 bits, is "Not specified".
  ExpectSENTTexts(SENTErrorStatusCodeText,
                  {{0, "No error"},
                   {1, "Channel 1 out of range high"},
                   {7, "Channel 1 and 2 rationality error"},
                   {8, "Reserved for Fast Channel Status"},
                   {31, "Reserved for Fast Channel Status"},
                   {32, "Undervoltage Status"},
                   {34, "Overtemperature Status"},
                   {35, "Reserved for Sensor Error and Status"},
                   {47, "Reserved for Sensor Error and Status"},
                   {48, "Reserved"},
                   {256, "Reserved"},
                   {257, "First Channel of multiplexed frame 0 out of range high"},
                   {0x120, ""},
                   {0x125, "Second Channel of multiplexed frame 2 out of range low"},
                   {0x1A6, "Secodn Channel of multiplexed frame a initialization error"},
                   {0x1F7, "First and Second Channel of multiplexed Frame f rationality error"},
                   {0x1F8, "Reserved for multiplexed Fast Channel Status"},
                   {511, "Reserved for multiplexed Fast Channel Status"},
                   {512, "Reserved"},
                   {1024, "Reserved"},
                   {1025, "Supplementary Data Channel #1,1 signal out of range high"},
                   {1030, "Supplementary Data Channel #2,1 signal initialization error"},
                   {1048, "Supplementary Data Channel #4,2 signal initialization error"},
                   {1049, "0x0419, reserved for Supplementary Data Channel Error and Status"},
                   {1055, "0x041F, reserved for Supplementary Data Channel Error and Status"},
                   {1056, "0x0420 reserved"},
                   {2047, "0x07FF reserved"},
                   {2048, "0x0800 OEM / supplier defined"},
                   {4095, "0x0FFF OEM / supplier defined"},
                   {4096, "Not specified"}});
}

TEST(SENTTexts, SensorTypesManufacturersAndRevisionsAtEveryRangeBoundary) {
  // Neighbouring codes such as 47 and 48, 63 and 64 or 77 and 78 fix where one range ends and the
  // next begins. 4095 leaves the reserved range that ends at 4094 and shares its text with the
  // values beyond 12 bits.
  ExpectSENTTexts(SENTSensorTypeText,
                  {{0, "Not specified Sensor Type"},
                   {2, "P/-  Pressure  H.5 E.2.4"},
                   {4, "P/S/t Pressure / Securesensor / Temperature in supplementary channel H.4 E.2.4"},
                   {15, "not specified Pressure Sensor"},
                   {20, "MAF (hi-res, non-lin) / Pressure H.7 E.2.4 "},
                   {31, "MAF (low-res, non-lin) /Temperature H.1 E.2.2.1"},
                   {32, "Reserved for MAF Sensors"},
                   {47, "Reserved for MAF Sensors"},
                   {48, "Reserved for Pressure Sensors"},
                   {63, "Reserved for Pressure Sensors"},
                   {64, "Temperature Sensors not specified Temperature Sensors"},
                   {77, "Not specified Sensor Type"},
                   {78, "reserved for Temperature Sensors"},
                   {79, "reserved for Temperature Sensors"},
                   {88, "Reserved for Linear Position Sensors"},
                   {95, "Reserved for Linear Position Sensors"},
                   {101, "Angle Position Sensor /Temperature H.1 E.2.5, E.2.2.1"},
                   {119, "Reserved for Relative Position Sensors"},
                   {134, "Reserved for Coded Position Sensors"},
                   {143, "Reserved for Coded Position Sensors"},
                   {144, "Not specified multi Dimension Position Sensors F.6"},
                   {159, "Reserved for multi Dimension Position Sensors"},
                   {160, "Reserved for Position Sensors"},
                   {175, "Reserved for Position Sensors"},
                   {191, "Reserved for Ratio Sensors"},
                   {193, "Reserved for Acceleration Sensors"},
                   {207, "Reserved for Acceleration Sensors"},
                   {208, "Reserved for further Sensor Classes Definitions"},
                   {4094, "Reserved for further Sensor Classes Definitions"},
                   {4095, "Not specified Sensor Type"},
                   {65535, "Not specified Sensor Type"}});
  // Several codes may share one name, as 1, 16 and 66 do, so a name does not lead back to a single
  // code. The two spellings are different results: 0 and the codes tested from 255 to 4095 give
  // "not specified", while the gaps 10, 200 and 254 and the value 4096 give "Not specified".
  ExpectSENTTexts(SENTManufacturerCodeText, {{0, "not specified"},
                                             {1, "Bosch"},
                                             {16, "Bosch"},
                                             {66, "Bosch"},
                                             {128, "Continental"},
                                             {64, "Autoliv"},
                                             {65, "Autoliv"},
                                             {115, "Seskion"},
                                             {10, "Not specified"},
                                             {200, "Not specified"},
                                             {254, "Not specified"},
                                             {255, "not specified"},
                                             {300, "not specified"},
                                             {4095, "not specified"},
                                             {4096, "Not specified"}});
  // Unassigned revisions put their number in decimal into the text. Beyond 12 bits the text is
  // empty here, unlike in the two tables above.
  ExpectSENTTexts(SENTProtocolRevisionText, {{0, "Not specified"},
                                             {1, "J2716 FEB2007 SENT Revision 1"},
                                             {4, "J2716 APR2016 SENT Revision 4"},
                                             {5, "Reserved (5)"},
                                             {4095, "Reserved (4095)"},
                                             {4096, ""}});
}

TEST(SENTTexts, SerialMessagesNameTheirIdentifierAndValue) {
  // HasID and HasValue are the expected return values, ID and Value the expected texts. They are
  // separate because a text can be empty although the function returns true, as for identifier 0
  // with 12-bit data.
  struct TCase {
    TSENTMessage Message;
    bool HasID;
    const char* ID;
    bool HasValue;
    const char* Value;
    bool IsError;
  };
  // Built by hand because SENTEnhancedSerial sets the enhanced flag. A short serial message gets
  // neither an identifier text nor a value text.
  TSENTMessage shortSerial{};
  shortSerial.dwFlags = SENT_FLAG_IS_SHORT_SERIAL_MESSAGE;
  shortSerial.byarData[0] = 60;
  // The ASCII rows pack two characters of six bits, each counted from the blank, 32, with the low
  // one first. 0xAEF has the low bits 47 and the high bits 43, so 79 and 75 spell "OK", and value
  // 0 gives two blanks. The pairs 143 and 144, 151 and 152 mark the ends of that identifier range.
  // Only identifier 1 with 12-bit data can be an error, and there neither 0 nor 2048 is one.
  const TCase cases[] = {
      {SENTEnhancedSerial(4, 0x1234, true), true, "Barometric Pressure", true, "0x1234", false},
      {SENTEnhancedSerial(0, 7, true), true, "Air Temperature", true, "0x0007", false},
      {SENTEnhancedSerial(2, 7, true), true, "Humidity", true, "0x0007", false},
      {SENTEnhancedSerial(1, 1, true), true, "Undefined", true, "0x0001", false},
      {SENTEnhancedSerial(5, 1, false), true, "Manufacturer code", true, "Bosch", false},
      {SENTEnhancedSerial(1, 1, false), true, "Error and Status Codes", true, "Channel 1 out of range high", true},
      {SENTEnhancedSerial(1, 0, false), true, "Error and Status Codes", true, "No error", false},
      {SENTEnhancedSerial(1, 2048, false), true, "Error and Status Codes", true, "0x0800 OEM / supplier defined",
       false},
      {SENTEnhancedSerial(0, 5, false), true, "Not assigned", true, "", false},
      {SENTEnhancedSerial(2, 5, false), true, "reserved", true, "", false},
      {SENTEnhancedSerial(3, 2, false), true, "Channel 1 / 2 Sensor type", true, "P/-  Pressure  H.5 E.2.4", false},
      {SENTEnhancedSerial(6, 3, false), true, "Protocol standard revision", true, "J2716 JAN2010 SENT Revision 3",
       false},
      {SENTEnhancedSerial(4, 0xAB, false), true, "Configuration Code", true, "0x00AB", false},
      {SENTEnhancedSerial(144, 0xAEF, false), true, "ASCII characters OEM codes", true, "OK", false},
      {SENTEnhancedSerial(151, 0, false), true, "ASCII characters OEM codes", true, "  ", false},
      {SENTEnhancedSerial(143, 1, false), true, "OEM/Supplier defined", true, "0x0001", false},
      {SENTEnhancedSerial(152, 1, false), true, "OEM/Supplier defined", true, "0x0001", false},
      {SENTEnhancedSerial(30, 1, false), true, "Supplementary data channel #3 Characteristic X1", true, "0x0001",
       false},
      {SENTEnhancedSerial(31, 1, false), true, "Reserved", true, "0x0001", false},
      {SENTEnhancedSerial(44, 1, false), true, "Sensor ID #4", true, "0x0001", false},
      {SENTEnhancedSerial(45, 1, false), true, "Reserved", true, "0x0001", false},
      {SENTEnhancedSerial(127, 1, false), true, "Reserved", true, "0x0001", false},
      {shortSerial, false, "", false, "", false},
      {SENTFastFrame({1, 2, 3}), false, "", false, "", false},
  };
  for (const TCase& c : cases) {
    // The old content must be gone after the call, also when it returns false: the last two rows
    // expect an empty text.
    QString text = QStringLiteral("stale");
    EXPECT_EQ(SENTMessageIDText(c.Message, text), c.HasID) << c.ID;
    EXPECT_EQ(text, QString::fromLatin1(c.ID));
    // Set again so that the identifier's text cannot pass for the result of the second call.
    text = QStringLiteral("stale");
    EXPECT_EQ(SENTMessageSerialValueText(c.Message, text), c.HasValue) << c.Value;
    EXPECT_EQ(text, QString::fromLatin1(c.Value)) << c.ID;
    EXPECT_EQ(SENTMessageSerialValueIsError(c.Message), c.IsError) << c.ID << " " << c.Value;
  }
}

}  // namespace
