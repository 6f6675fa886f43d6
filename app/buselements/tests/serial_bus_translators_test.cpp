/*
 * Checks the texts, fonts and sort order that the I2C, UART and SPI column translators give for
 * hand-built bus messages. Small builders make a message, BusElementInfo wraps it, and
 * MakeBusTranslator finds the translator by its class name, so a renamed class fails at run time
 * and not at compile time. The text tests are tables of messages with the text expected from each
 * named column, run through one shared loop. The ordering tests look only at the sign of Compare,
 * or at a tie.
 */
#include "arrays/bus_flags.h"
#include "arrays/uart_message.h"
#include "buselements/tests/bus_translator_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct TSerialTextCase {
  const char* ClassName;
  QString Expected;
};

// The message starts zeroed, so a case states only what it is about; leaving out the arrays gives
// a transfer with neither data nor acknowledges.
TI2CMessage I2CTransfer(uint16_t address, uint32_t flags, IArrayNew* data = nullptr, IArrayNew* ack = nullptr) {
  TI2CMessage m{};
  m.wAddress = address;
  m.dwFlags = flags;
  m.Data = data;
  m.Ack = ack;
  return m;
}

// ASSERT_TRUE leaves only this helper: an unknown class name skips the remaining columns of one
// message, and the caller goes on with its next case. The class name is streamed into each failure
// because the loop hides which table row was running.
void ExpectSerialTexts(const TElementInfo& info, const std::vector<TSerialTextCase>& cases) {
  for (const TSerialTextCase& c : cases) {
    const auto translator = MakeBusTranslator(c.ClassName);
    ASSERT_TRUE(translator) << c.ClassName;
    EXPECT_EQ(translator->GetString(info), c.Expected) << c.ClassName;
  }
}

// The ten-bit flag decides the width of the address, not its value: 5 reads 0x05 without the flag
// and 0x005 with it. Flag words follow bit order, so 6 (binary 110) gives TENBITADDRESS STOP. The
// read bit has no word here because it has its own R/W column, and 0x400, beyond the named bits,
// adds nothing to the nine words.
TEST(I2CTranslators, AddressesShowTwoOrThreeDigitsAndFlagsTheirWords) {
  struct TCase {
    TI2CMessage Transfer;
    std::vector<TSerialTextCase> Texts;
  };
  const TCase cases[] = {
      {I2CTransfer(0x50, 0),
       {{"TElementTranslatorI2CAddressDec", "80"},
        {"TElementTranslatorI2CAddressHex", "0x50"},
        {"TElementTranslatorI2CReadWrite", "W"},
        {"TElementTranslatorI2CDataLength", "0"},
        {"TElementTranslatorI2CDataHex", ""},
        {"TElementTranslatorI2CDataDec", ""},
        {"TElementTranslatorI2CDataASCII", ""},
        {"TElementTranslatorI2CAddressAck", ""},
        {"TElementTranslatorI2CFlags", ""}}},
      {I2CTransfer(0x150, I2C_FLAG_TENBITADDRESS), {{"TElementTranslatorI2CAddressHex", "0x150"}}},
      {I2CTransfer(5, I2C_FLAG_TENBITADDRESS), {{"TElementTranslatorI2CAddressHex", "0x005"}}},
      {I2CTransfer(5, 0), {{"TElementTranslatorI2CAddressHex", "0x05"}}},
      {I2CTransfer(0x7F, I2C_FLAG_READ), {{"TElementTranslatorI2CFlags", ""}, {"TElementTranslatorI2CReadWrite", "R"}}},
      {I2CTransfer(0x10, 6), {{"TElementTranslatorI2CFlags", "TENBITADDRESS STOP"}}},
      {I2CTransfer(0x10, 0x3FF | 0x400),
       {{"TElementTranslatorI2CFlags",
         "TENBITADDRESS STOP RESERVEDADDRESS GENERALCALLADDRESS STARTBYTE CBUSADDRESS "
         "DEVICEID HSMODEMASTERCODE RESERVEDFORFUTUREPURPOSES"}}},
  };
  for (const TCase& c : cases) ExpectSerialTexts(BusElementInfo(c.Transfer), c.Texts);
}

TEST(I2CTranslators, DataAndAcknowledgesReadTheirArrays) {
  const ComPtr<IArrayNew> data = BusTestArray<uint8_t>(vtUInt8, {0x41, 0x0A, 0xFF});
  // With a seven-bit address the first entry acknowledges the address and the other three the data
  // bytes 0x41, 0x0A and 0xFF. The 0 in the data part therefore gives a cross for the data while
  // the address keeps its check mark.
  const ComPtr<IArrayNew> acks = BusTestArray<uint16_t>(vtBool16, {1, 1, 1, 0});
  const TI2CMessage m = I2CTransfer(0x50, 0, data.get(), acks.get());
  ExpectSerialTexts(BusElementInfo(m), {{"TElementTranslatorI2CDataLength", "3"},
                                        {"TElementTranslatorI2CDataHex", "41 0A FF"},
                                        {"TElementTranslatorI2CDataDec", "65 10 255"},
                                        {"TElementTranslatorI2CAddressAck", QStringLiteral("\u2713")},
                                        {"TElementTranslatorI2CDataAck", QStringLiteral("\u2715")}});
  const auto dataAck = MakeBusTranslator("TElementTranslatorI2CDataAck");
  TElementFont font;
  dataAck->GetFont(BusElementInfo(m), font);
  EXPECT_TRUE(font.Bold);

  // An acknowledge array shorter than a ten-bit address has no address acknowledge; one of
  // another element type none at all; a data field of another kind no data.
  const ComPtr<IArrayNew> oneAck = BusTestArray<uint16_t>(vtBool16, {1});
  // These have the same C++ element type as the real acknowledges, uint16_t, and differ only in
  // the array's type tag. The translators must go by the tag and not by the element size.
  const ComPtr<IArrayNew> wordAcks = BusTestArray<uint16_t>(vtUInt16, {1, 1});
  const TI2CMessage shortAcks = I2CTransfer(0x150, I2C_FLAG_TENBITADDRESS, nullptr, oneAck.get());
  // One array serves as both data and acknowledges, so a single message covers the wrong type in
  // either field.
  const TI2CMessage foreignAcks = I2CTransfer(0x50, 0, wordAcks.get(), wordAcks.get());
  ExpectSerialTexts(BusElementInfo(shortAcks), {{"TElementTranslatorI2CAddressAck", ""}});
  ExpectSerialTexts(BusElementInfo(foreignAcks), {{"TElementTranslatorI2CAddressAck", ""},
                                                  {"TElementTranslatorI2CDataAck", ""},
                                                  {"TElementTranslatorI2CDataASCII", ""}});
}

TEST(I2CTranslators, OrdersPutMissingDataFirstAndCompareFlagsWithoutWrapping) {
  const ComPtr<IArrayNew> data = BusTestArray<uint8_t>(vtUInt8, {1, 2});
  const TI2CMessage none = I2CTransfer(1, 0), some = I2CTransfer(2, 0, data.get());
  const auto length = MakeBusTranslator("TElementTranslatorI2CDataLength");
  // The length column is expected to report a tie for these two, unlike the hex column below,
  // which puts the transfer without data first. Both directions are checked there, since a
  // comparison that ignored the argument order could pass one of them.
  EXPECT_EQ(length->Compare(BusElementInfo(none), BusElementInfo(some)), 0);
  const auto hex = MakeBusTranslator("TElementTranslatorI2CDataHex");
  EXPECT_LT(hex->Compare(BusElementInfo(none), BusElementInfo(some)), 0);
  EXPECT_GT(hex->Compare(BusElementInfo(some), BusElementInfo(none)), 0);

  // Flag words of a foreign file: 0xF0000000 and 2 lie further apart than an int32 difference.
  const TI2CMessage high = I2CTransfer(1, 0xF0000000u), low = I2CTransfer(1, 0x2), read = I2CTransfer(1, 0x3);
  const auto flags = MakeBusTranslator("TElementTranslatorI2CFlags");
  EXPECT_GT(flags->Compare(BusElementInfo(high), BusElementInfo(low)), 0);
  EXPECT_LT(flags->Compare(BusElementInfo(low), BusElementInfo(high)), 0);
  // 2 and 3 differ only in the read bit, which this column does not show, so they must tie;
  // otherwise rows with equal text would be sorted by something the user cannot see.
  EXPECT_EQ(flags->Compare(BusElementInfo(low), BusElementInfo(read)), 0);
}

// The size is in bits and may be 0 for an element without data. The flags are assigned whole after
// the data, so the message carries exactly the flags the case names.
TUARTMessage UARTWord(uint16_t value, uint16_t size, uint16_t flags) {
  TUARTMessage m{};
  UARTMessageSetData(m, value, size);
  m.flags = flags;
  return m;
}

// Hex digits are the word size divided by four, rounded up: 9 bits give three (0x1FF, 0x031),
// while 7 and 5 bits give two (0x0A, 0x05). An address word fills the address columns and leaves
// the data columns blank, and a data word does the reverse. A break blanks both kinds, and its
// stop bit column too, even with the stop bit error set.
TEST(UARTTranslators, WordsShowTheirKindWithDigitsOfTheirSize) {
  struct TCase {
    TUARTMessage Word;
    std::vector<TSerialTextCase> Texts;
  };
  const TCase cases[] = {
      {UARTWord(511, 9, 0),
       {{"TElementTranslatorUARTDataHex", "0x1FF"},
        {"TElementTranslatorUARTDataDec", "511"},
        {"TElementTranslatorUARTDataASCII", ""},
        {"TElementTranslatorUARTAddressHex", ""},
        {"TElementTranslatorUARTStopBitValid", QStringLiteral("\u2713")},
        {"TElementTranslatorUARTParityValid", ""},
        {"TElementTranslatorUARTStartInDoubt", ""},
        {"TElementTranslatorUARTValid", QStringLiteral("\u2713")}}},
      // A word read from a start edge that may be a data bit's: named so, and no error of its own.
      {UARTWord(0x48, 8, UART_FLAG_STARTINDOUBT),
       {{"TElementTranslatorUARTDataHex", "0x48"},
        {"TElementTranslatorUARTStartInDoubt", QStringLiteral("\u2713")},
        {"TElementTranslatorUARTStopBitValid", QStringLiteral("\u2713")},
        {"TElementTranslatorUARTValid", QStringLiteral("\u2713")}}},
      // The record ended before the word's stop bits: its data stands, its stop bit is no one's to judge.
      {UARTWord(0x00, 8, UART_FLAG_STOPNOTSEEN),
       {{"TElementTranslatorUARTDataHex", "0x00"},
        {"TElementTranslatorUARTStopBitValid", ""},
        {"TElementTranslatorUARTValid", QStringLiteral("\u2713")}}},
      {UARTWord(10, 7, 0), {{"TElementTranslatorUARTDataHex", "0x0A"}, {"TElementTranslatorUARTDataASCII", "LF"}}},
      {UARTWord(32, 8, 0), {{"TElementTranslatorUARTDataASCII", "SPACE"}}},
      {UARTWord(5, 5, 0), {{"TElementTranslatorUARTDataHex", "0x05"}}},
      // An idle element: no data size, so the value takes the digits it needs.
      {UARTWord(0, 0, UART_FLAG_ISIDLE), {{"TElementTranslatorUARTDataHex", "0x0"}}},
      {UARTWord(0x1AB, 0, 0), {{"TElementTranslatorUARTDataHex", "0x1AB"}}},
      {UARTWord(0x31, 9, UART_FLAG_ISADDRESS | UART_FLAG_HASPARITY | UART_ERR_PARITY),
       {{"TElementTranslatorUARTAddressHex", "0x031"},
        {"TElementTranslatorUARTAddressDec", "49"},
        {"TElementTranslatorUARTDataHex", ""},
        {"TElementTranslatorUARTParityValid", QStringLiteral("\u2715")},
        {"TElementTranslatorUARTValid", QStringLiteral("\u2715")}}},
      {UARTWord(0, 8, UART_FLAG_ISBREAK | UART_ERR_STOPBIT),
       {{"TElementTranslatorUARTBreak", QStringLiteral("\u2713")},
        {"TElementTranslatorUARTMarkAfterBreak", ""},
        {"TElementTranslatorUARTAddressDec", ""},
        {"TElementTranslatorUARTDataDec", ""},
        {"TElementTranslatorUARTStopBitValid", ""}}},
  };
  for (const TCase& c : cases) ExpectSerialTexts(BusElementInfo(c.Word), c.Texts);
}

// Colour depends on the word and boldness on the column: an invalid word turns red even in columns
// that show no text for it. The list of names is written by hand, so a new UART column is covered
// only once it is added here.
TEST(UARTTranslators, InvalidWordsAreRedInEveryColumnAndMarksBold) {
  const TUARTMessage invalidBreak = UARTWord(0, 8, UART_FLAG_ISBREAK | UART_ERR_TOOSHORT);
  const TUARTMessage valid = UARTWord(1, 8, 0);
  for (const char* name :
       {"TElementTranslatorUARTBreak", "TElementTranslatorUARTMarkAfterBreak", "TElementTranslatorUARTAddressHex",
        "TElementTranslatorUARTAddressDec", "TElementTranslatorUARTDataHex", "TElementTranslatorUARTDataDec",
        "TElementTranslatorUARTDataASCII", "TElementTranslatorUARTParityValid", "TElementTranslatorUARTStopBitValid",
        "TElementTranslatorUARTStartInDoubt", "TElementTranslatorUARTValid"}) {
    const auto translator = MakeBusTranslator(name);
    const std::string n = name;
    // The expected boldness comes from the class name: MarkAfterBreak counts as a mark through
    // "Break", while the address and data columns match none of the three parts and stay plain. A
    // mark column named otherwise would need its own term.
    const bool mark = n.find("Valid") != std::string::npos || n.find("Break") != std::string::npos ||
                      n.find("Doubt") != std::string::npos;
    TElementFont red, plain;
    translator->GetFont(BusElementInfo(invalidBreak), red);
    translator->GetFont(BusElementInfo(valid), plain);
    EXPECT_EQ(red.Color, TElementFont::clRed) << name;
    EXPECT_EQ(plain.Color, TElementFont::clDefault) << name;
    EXPECT_EQ(plain.Bold, mark) << name;
  }
}

TEST(UARTTranslators, WordsOfTheShownKindSortAfterTheOthers) {
  // The values are chosen so that kind and value disagree: in the data column data 1 must come
  // after address 200, which a comparison of values alone would reverse.
  const TUARTMessage data = UARTWord(1, 8, 0), bigData = UARTWord(300, 9, 0);
  const TUARTMessage address = UARTWord(200, 9, UART_FLAG_ISADDRESS),
                     otherAddress = UARTWord(3, 9, UART_FLAG_ISADDRESS);
  const auto dataColumn = MakeBusTranslator("TElementTranslatorUARTDataDec");
  EXPECT_GT(dataColumn->Compare(BusElementInfo(data), BusElementInfo(address)), 0);
  EXPECT_LT(dataColumn->Compare(BusElementInfo(address), BusElementInfo(data)), 0);
  // The data column is blank for both address words, so 200 and 3 tie there. The address column
  // below does tell them apart.
  EXPECT_EQ(dataColumn->Compare(BusElementInfo(address), BusElementInfo(otherAddress)), 0);
  EXPECT_LT(dataColumn->Compare(BusElementInfo(data), BusElementInfo(bigData)), 0);
  const auto addressColumn = MakeBusTranslator("TElementTranslatorUARTAddressHex");
  EXPECT_GT(addressColumn->Compare(BusElementInfo(otherAddress), BusElementInfo(data)), 0);
  EXPECT_GT(addressColumn->Compare(BusElementInfo(address), BusElementInfo(otherAddress)), 0);

  const TUARTMessage noParity = UARTWord(1, 8, 0), goodParity = UARTWord(1, 8, UART_FLAG_HASPARITY);
  const auto parity = MakeBusTranslator("TElementTranslatorUARTParityValid");
  // A word without parity has a blank cell and sorts before one whose parity was checked and found
  // good.
  EXPECT_LT(parity->Compare(BusElementInfo(noParity), BusElementInfo(goodParity)), 0);
}

// Aggregate initialisation follows member order, so the value must stay the first member of
// TSPIMessage and the size in bits the second.
TSPIMessage SPIWord(uint32_t value, uint8_t size) { return TSPIMessage{value, size}; }

// Hex digits follow the word size without a prefix, so 65 in 16 bits is 0041. Binary digits are
// grouped in fours from the right, which leaves the short group in front: 682 in 10 bits is 10
// 1010 1010. The ASCII column answers for the 7-bit and 8-bit words here, but not for 65 in 16
// bits or for 200, which lies outside ASCII.
TEST(SPITranslators, ValuesShowDigitsOfTheirWordSize) {
  struct TCase {
    TSPIMessage Word;
    std::vector<TSerialTextCase> Texts;
  };
  const TCase cases[] = {
      {SPIWord(2748, 12),
       {{"TElementTranslatorSPIValueHex", "ABC"},
        {"TElementTranslatorSPIValueDec", "2748"},
        {"TElementTranslatorSPIValueBin", "1010 1011 1100"},
        {"TElementTranslatorSPIValueAscii", ""}}},
      {SPIWord(682, 10), {{"TElementTranslatorSPIValueBin", "10 1010 1010"}}},
      {SPIWord(65, 16), {{"TElementTranslatorSPIValueAscii", ""}, {"TElementTranslatorSPIValueHex", "0041"}}},
      {SPIWord(65, 8), {{"TElementTranslatorSPIValueAscii", "A"}}},
      {SPIWord(10, 7), {{"TElementTranslatorSPIValueAscii", "LF"}}},
      {SPIWord(200, 8), {{"TElementTranslatorSPIValueAscii", ""}}},
      {SPIWord(5, 4), {{"TElementTranslatorSPIValueHex", "5"}}},
      {SPIWord(0xFFFFFFFF, 32), {{"TElementTranslatorSPIValueDec", "4294967295"}}},
      {SPIWord(7, 0), {{"TElementTranslatorSPIValueBin", ""}}},
      // Bits above the 32-bit value read as 0.
      {SPIWord(0x80000001, 36), {{"TElementTranslatorSPIValueBin", "0000 1000 0000 0000 0000 0000 0000 0000 0001"}}},
  };
  for (const TCase& c : cases) ExpectSerialTexts(BusElementInfo(c.Word), c.Texts);
}

TEST(SPITranslators, ValuesFarApartSortConsistently) {
  // Signed 32-bit differences would order these in a circle: 0 before 0x7FFFFFFF, that before
  // 0x90000000, and that before 0 again. std::sort requires a strict weak ordering and has
  // undefined behaviour without one.
  const std::vector<uint32_t> values = {0x90000000u, 5, 0x7FFFFFFFu, 0, 0xFFFFFFFFu, 0x10000000u};
  std::vector<TSPIMessage> words;
  for (uint32_t v : values) words.push_back(SPIWord(v, 32));
  const auto hex = MakeBusTranslator("TElementTranslatorSPIValueHex");
  std::sort(words.begin(), words.end(), [&](const TSPIMessage& a, const TSPIMessage& b) {
    return hex->Compare(BusElementInfo(a), BusElementInfo(b)) < 0;
  });
  std::vector<uint32_t> sorted;
  for (const TSPIMessage& w : words) sorted.push_back(w.dwValue);
  EXPECT_EQ(sorted, (std::vector<uint32_t>{0, 5, 0x10000000u, 0x7FFFFFFFu, 0x90000000u, 0xFFFFFFFFu}));
  // The pair is also compared directly, because a sorted result alone does not show that this
  // particular comparison was made.
  EXPECT_LT(hex->Compare(BusElementInfo(SPIWord(0, 32)), BusElementInfo(SPIWord(0x90000000u, 32))), 0);
}

}  // namespace
