/*
 * Checks the helper functions that read meaning out of decoded bus messages: UART, I2C, CAN with
 * its J1939 and CANopen views, LIN, DMX512, FlexRay, SENT and SPI, and the length of a section.
 * Most tests build a message by hand, set only the fields under test and leave the rest zero, then
 * ask several helpers about the same message. Helpers that return a bool and fill a reference are
 * also checked for clearing that output when they fail, so outputs start with a value other than
 * the expected one.
 */
#include "arrays/bus_message_fields.h"
#include "arrays/explicit_array.h"
#include "arrays/host_types.h"
#include "arrays/section_length.h"
#include "arrays/uart_message.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

TUARTMessage UartWord(uint16_t data, uint16_t flags) { return TUARTMessage{data, flags}; }

// The top four bits of the data word hold the bit count and the low nine the value: 0x8041 is 8
// bits of 0x041, and 0x91FF is 9 bits of 0x1FF. Validity depends on the error and doubt flags, so
// a break or a mark after break is valid although it has neither data nor a stop bit.
TEST(UARTMessageHelpers, ReadTheWordAndItsFlags) {
  struct Case {
    uint16_t data, flags;
    uint16_t value, size;
    bool isData, hasStopBit, valid;
  };
  const Case cases[] = {
      {0x8041, 0, 0x041, 8, true, true, true},
      {0x0000, UART_FLAG_ISIDLE, 0, 0, true, true, true},  // idle: a valid data word of 0 bits
      {0x91FF, UART_FLAG_ISADDRESS, 0x1FF, 9, false, true, true},
      {0, UART_FLAG_ISBREAK, 0, 0, false, false, true},
      {0, UART_FLAG_ISBREAK | UART_ERR_TOOSHORT, 0, 0, false, false, false},
      {0, UART_FLAG_ISMARKAFTERBREAK, 0, 0, false, false, true},
      {0x8055, UART_ERR_PARITY | UART_FLAG_HASPARITY, 0x55, 8, true, true, false},
      {0x8055, UART_ERR_STOPBIT, 0x55, 8, true, true, false},
      {0x8055, UART_FLAG_BITSINDOUBT, 0x55, 8, true, true, false},
  };
  for (const Case& c : cases) {
    const TUARTMessage m = UartWord(c.data, c.flags);
    SCOPED_TRACE(testing::Message() << std::hex << c.data << " " << c.flags);
    EXPECT_EQ(UARTMessageData(m), c.value);
    EXPECT_EQ(UARTMessageDataSize(m), c.size);
    EXPECT_EQ(UARTMessageIsData(m), c.isData);
    EXPECT_EQ(UARTMessageHasStopBit(m), c.hasStopBit);
    EXPECT_EQ(UARTMessageValid(m), c.valid);
    // The parity and stop bit checks each follow their own error flag alone; a word without a
    // parity bit therefore counts as having valid parity.
    EXPECT_EQ(UARTMessageParityValid(m), !(c.flags & UART_ERR_PARITY));
    EXPECT_EQ(UARTMessageStopBitValid(m), !(c.flags & UART_ERR_STOPBIT));
    EXPECT_EQ(UARTMessageHasParity(m), bool(c.flags & UART_FLAG_HASPARITY));
  }
}

TEST(UARTMessageHelpers, SetDataKeepsNineBitsAndLeavesTheFlags) {
  TUARTMessage m = UartWord(0, UART_ERR_PARITY | UART_FLAG_ISADDRESS);
  // 0x3A5 needs ten bits; bit 9 (0x200) is dropped and 0x1A5 remains.
  UARTMessageSetData(m, 0x3A5, 9);
  EXPECT_EQ(UARTMessageData(m), 0x1A5);
  EXPECT_EQ(UARTMessageDataSize(m), 9);
  EXPECT_EQ(m.flags, UART_ERR_PARITY | UART_FLAG_ISADDRESS);
  // 0x15 keeps 5 as its size, so the word becomes 0x5012 and the excess bit does not spill into
  // the value.
  UARTMessageSetData(m, 0x12, 0x15);  // a size beyond four bits keeps its low four
  EXPECT_EQ(m.Data, 0x5012);
}

// Builds an acknowledge array whose first index is 3 rather than 0, so a helper that assumes index
// 0 instead of asking for the low bound fails. The caller holds the returned reference.
ComPtr<IArrayNew> AckArray(std::initializer_list<uint16_t> acks) {
  ComPtr<TArrayNew<TWordBool>> array(new TArrayNew<TWordBool>(int64_t(acks.size()), 3));
  int64_t i = 3;
  for (uint16_t a : acks) array->SetItem(i++, TWordBool{a});
  return array;
}

TEST(I2CMessageHelpers, AcknowledgesComeFromTheAckArray) {
  struct Case {
    bool tenBit;
    std::initializer_list<uint16_t> acks;
    bool hasArray;
    TTriState address, data;
  };
  // The data acknowledge follows the last item, even when only address bytes were seen. A 7-bit
  // address uses the first item. A 10-bit address needs two: with one it is undefined, and 1
  // followed by 0 is false. Without items, or without an array, both answers are undefined.
  const Case cases[] = {
      {false, {1, 0, 0xFFFF}, true, tsTrue, tsTrue},
      {false, {0}, true, tsFalse, tsFalse},  // no data: the address byte's acknowledge
      {true, {1}, true, tsUndefined, tsTrue},
      {true, {1, 0, 1}, true, tsFalse, tsTrue},
      {false, {}, true, tsUndefined, tsUndefined},
      {false, {}, false, tsUndefined, tsUndefined},
  };
  for (const Case& c : cases) {
    // Held in a local for the whole pass, so that the array is alive while the helpers read it
    // through m.Ack.
    const ComPtr<IArrayNew> acks = c.hasArray ? AckArray(c.acks) : ComPtr<IArrayNew>();
    TI2CMessage m{};
    m.dwFlags = c.tenBit ? uint32_t(I2C_FLAG_TENBITADDRESS) : 0u;
    m.Ack = acks.get();
    SCOPED_TRACE(testing::Message() << c.tenBit << " " << c.acks.size() << " " << c.hasArray);
    EXPECT_EQ(I2CMessageAddressAck(m), c.address);
    EXPECT_EQ(I2CMessageDataAck(m), c.data);
  }
}

TEST(I2CMessageHelpers, AnAckFieldOfAnotherElementTypeIsNoAcknowledge) {
  ComPtr<TArrayNew<uint8_t>> bytes(new TArrayNew<uint8_t>(2, 0));
  // The item is nonzero, so a helper that ignored the element type would report an acknowledge.
  bytes->SetItem(0, 1);
  TI2CMessage m{};
  m.Ack = static_cast<IArrayNew*>(bytes.get());
  EXPECT_EQ(I2CMessageAddressAck(m), tsUndefined);
  EXPECT_EQ(I2CMessageDataAck(m), tsUndefined);
}

TEST(I2CMessageHelpers, FlagTestsFollowTheBitOrder) {
  // The position in this table is the flag's bit number: the function at index t must answer to
  // bit t. A new entry has to go in at its bit, and both loop limits below must grow with the
  // table.
  bool (*const tests[])(const TI2CMessage&) = {I2CMessageIsRead,
                                               I2CMessageIsTenBitAddress,
                                               I2CMessageHasStop,
                                               I2CMessageIsReservedAddress,
                                               I2CMessageIsGeneralCallAddress,
                                               I2CMessageIsStartByte,
                                               I2CMessageIsCBusAddress,
                                               I2CMessageIsDeviceID,
                                               I2CMessageIsHSModeMasterCode,
                                               I2CMessageIsReservedForFuturePurposes};
  for (int bit = 0; bit < 10; ++bit) {
    TI2CMessage m{};
    m.dwFlags = 1u << bit;
    // Checks the full grid of bits and functions, so a helper that also reacts to another flag
    // fails as well.
    for (int t = 0; t < 10; ++t) EXPECT_EQ(tests[t](m), t == bit) << bit << " " << t;
  }
}

// Makes a frame with just an identifier and its kind; a true Boolean word is written as 0xFFFF.
TCANMessage CanFrame(uint32_t id, bool extended) {
  TCANMessage m{};
  m.dwID = id;
  m.bIDE = extended ? 0xFFFF : 0;
  return m;
}

TEST(CANMessageHelpers, TheJ1939ViewTakesAnExtendedIdentifierApart) {
  // From the top: priority 6, the reserved bit, the data page bit, PDU format 0xFE, PDU specific
  // 0xF1 and source address 0. A format of 0xF0 or more marks a broadcast group, so the specific
  // byte belongs to the parameter group number, giving 0xFEF1.
  const uint32_t id = (6u << 26) | (0u << 25) | (0u << 24) | (0xFEu << 16) | (0xF1u << 8) | 0x00;
  const TCANMessage m = CanFrame(id, true);
  uint16_t priority = 0;
  // The source starts at 1 because the expected address is 0, which would otherwise pass
  // unwritten.
  uint32_t pgn = 0, source = 1, format = 0, specific = 0;
  EXPECT_TRUE(CANMessageJ1939Priority(m, priority));
  EXPECT_TRUE(CANMessageJ1939PGN(m, pgn));
  EXPECT_TRUE(CANMessageJ1939SourceAddress(m, source));
  EXPECT_TRUE(CANMessageJ1939PDUFormat(m, format));
  EXPECT_TRUE(CANMessageJ1939PDUSpecific(m, specific));
  EXPECT_EQ(priority, 6);
  EXPECT_EQ(pgn, 0xFEF1u);
  EXPECT_EQ(source, 0u);
  EXPECT_EQ(format, 0xFEu);
  EXPECT_EQ(specific, 0xF1u);
  EXPECT_EQ(CANMessageJ1939Reserved(m), tsFalse);
  EXPECT_EQ(CANMessageJ1939DataPage(m), tsFalse);
  EXPECT_EQ(CANMessageJ1939Reserved(CanFrame(1u << 25, true)), tsTrue);
  EXPECT_EQ(CANMessageJ1939DataPage(CanFrame(1u << 24, true)), tsTrue);
  // The CANopen helpers refuse an extended identifier, and the node and name set here must come
  // back cleared.
  uint16_t node = 7;
  QString name = QStringLiteral("x");
  EXPECT_FALSE(CANMessageCANopenNodeID(m, node));
  EXPECT_EQ(node, 0);
  EXPECT_FALSE(CANMessageCANopenObjectName(m, name));
  EXPECT_TRUE(name.isEmpty());
}

TEST(CANMessageHelpers, AStandardIdentifierHasNoJ1939View) {
  const TCANMessage m = CanFrame(0x7FF, false);
  // The nines must be replaced by 0 when the J1939 helpers refuse the frame. The two that return a
  // tri-state report undefined instead.
  uint16_t priority = 9;
  uint32_t pgn = 9;
  EXPECT_FALSE(CANMessageJ1939Priority(m, priority));
  EXPECT_FALSE(CANMessageJ1939PGN(m, pgn));
  EXPECT_EQ(priority, 0);
  EXPECT_EQ(pgn, 0u);
  EXPECT_EQ(CANMessageJ1939Reserved(m), tsUndefined);
  EXPECT_EQ(CANMessageJ1939DataPage(m), tsUndefined);
  uint16_t node = 0, function = 0;
  EXPECT_TRUE(CANMessageCANopenNodeID(m, node));
  EXPECT_TRUE(CANMessageCANopenFunctionCode(m, function));
  // The eleven bits split into a 4-bit function code above a 7-bit node: 0x7FF gives 0xF and 0x7F.
  EXPECT_EQ(node, 0x7F);
  EXPECT_EQ(function, 0xF);
}

TEST(CANMessageHelpers, CANopenObjectNames) {
  struct Case {
    uint32_t id;
    bool available;
    const char* name;
  };
  // The node part can change the outcome for the same function code: 0x080 is SYNC with node 0,
  // but 0x0FF, with node 127, is EMCY. Availability and name are separate results: 0x101 and 0x681
  // are available with an empty name, while 0x180, 0x001 and 0x781 are not available at all.
  const Case cases[] = {
      {0x000, true, "NMT"},       {0x080, true, "SYNC"},      {0x100, true, "TIME"}, {0x180, false, ""},
      {0x181, true, "PDO1 (tx)"}, {0x701, true, "Nodeguard"}, {0x101, true, ""},     {0x0FF, true, "EMCY"},
      {0x58A, true, "SDO (tx)"},  {0x001, false, ""},         {0x781, false, ""},    {0x681, true, ""},
  };
  for (const Case& c : cases) {
    // The question mark must be gone in every case, also where the expected name is empty.
    QString name = QStringLiteral("?");
    EXPECT_EQ(CANMessageCANopenObjectName(CanFrame(c.id, false), name), c.available) << std::hex << c.id;
    EXPECT_EQ(name, QString::fromLatin1(c.name)) << std::hex << c.id;
  }
}

TEST(FrameMessageHelpers, LINValidityAcceptsEitherChecksumModel) {
  struct Case {
    uint32_t flags;
    bool valid;
  };
  // One failed checksum model is tolerated because the frame may follow the other; only both
  // together make it invalid. The sync, stop bit and parity errors each suffice alone.
  const Case cases[] = {
      {0, true},
      {LIN_FLAG_CHECKSUM_V1_INVALID, true},
      {LIN_FLAG_CHECKSUM_V2_INVALID, true},
      {LIN_FLAG_CHECKSUM_V1_INVALID | LIN_FLAG_CHECKSUM_V2_INVALID, false},
      {LIN_ERR_SYNC_INVALID, false},
      {LIN_ERR_UART_STOPBIT, false},
      {LIN_ERR_PID_PARITY_INVALID, false},
      {0x1, true},  // bit 0 means nothing
  };
  for (const Case& c : cases) {
    TLINMessage m{};
    m.dwFlags = c.flags;
    EXPECT_EQ(LINMessageValid(m), c.valid) << std::hex << c.flags;
  }
  TLINMessage m{};
  // The frame identifier is the low six bits: 0xC5 without its two parity bits is 0x05.
  m.byPID = 0xC5;
  m.dwFlags = LIN_ERR_PID_PARITY_INVALID | LIN_FLAG_CHECKSUM_V2_INVALID;
  EXPECT_EQ(LINMessageFrameID(m), 0x05);
  EXPECT_FALSE(LINMessagePIDParityValid(m));
  // Asked one by one, the checksum helpers keep the models apart, so a failed second model leaves
  // the first valid.
  EXPECT_TRUE(LINMessageChecksumV1Valid(m));
  EXPECT_FALSE(LINMessageChecksumV2Valid(m));
}

TEST(FrameMessageHelpers, ValidityOfDMX512FlexRayAndSENT) {
  TDMX512Message dmx{};
  EXPECT_TRUE(DMX512MessageValid(dmx));
  // Each of bits 1 to 4 must spoil the frame by itself, hence one flag at a time.
  for (uint32_t bit = 1; bit <= 4; ++bit) {
    dmx.dwFlags = 1u << bit;
    EXPECT_FALSE(DMX512MessageValid(dmx)) << bit;
  }
  TFlexRayMessage fr{};
  // These two flags describe the frame and are not errors, so they leave it valid.
  fr.wFlags = FLEXRAY_FLAG_NF | FLEXRAY_FLAG_SYF;
  EXPECT_TRUE(FlexRayMessageValid(fr));
  fr.wFlags = FLEXRAY_ERR_DATACRC;
  EXPECT_FALSE(FlexRayMessageValid(fr));
  // The data checksum error makes the whole frame invalid but does not carry over to the header
  // check.
  EXPECT_TRUE(FlexRayMessageHeaderCRCValid(fr));
  EXPECT_FALSE(FlexRayMessageDataCRCValid(fr));
  TSENTMessage sent{};
  sent.dwFlags = SENT_FLAG_IS_SHORT_SERIAL_MESSAGE;
  EXPECT_TRUE(SENTMessageValid(sent));
  sent.dwFlags = SENT_ERR_PULSETOOSHORT;
  EXPECT_FALSE(SENTMessageValid(sent));
  // A pulse error does not count as a checksum error, even though the message is invalid.
  EXPECT_TRUE(SENTMessageChecksumValid(sent));
}

TEST(FrameMessageHelpers, SENTSerialValues) {
  struct Case {
    uint32_t flags;
    uint8_t low, high;
    bool serial;
    uint32_t value;
    int32_t bits;
  };
  // A short serial message takes 8 bits from the low byte and ignores the 0x77 above it. An
  // enhanced one joins both bytes, 0x0C and 0x34 to 0xC34, and has 12 data bits, or 16 with the
  // config flag. Without a serial flag the message belongs to the fast channel, with value 0 and
  // no serial bits.
  const Case cases[] = {
      {SENT_FLAG_IS_SHORT_SERIAL_MESSAGE, 0xA5, 0x77, true, 0xA5, 8},
      {SENT_FLAG_IS_ENHANCED_SERIAL_MESSAGE, 0x34, 0x0C, true, 0xC34, 12},
      {SENT_FLAG_IS_ENHANCED_SERIAL_MESSAGE | SENT_FLAG_SERIAL_ENHANCED_CONFIG1, 0x34, 0x12, true, 0x1234, 16},
      {0, 0xA5, 0x01, false, 0, 0},
  };
  for (const Case& c : cases) {
    TSENTMessage m{};
    m.dwFlags = c.flags;
    m.byarData[0] = c.low;
    m.byarData[1] = c.high;
    // 99 must be overwritten also when the message carries no serial value.
    uint32_t value = 99;
    EXPECT_EQ(SENTMessageSerialValue(m, value), c.serial) << c.flags;
    EXPECT_EQ(value, c.value) << c.flags;
    EXPECT_EQ(SENTMessageSerialDataBits(m), c.bits) << c.flags;
    EXPECT_EQ(SENTMessageIsSerial(m), c.serial);
    EXPECT_EQ(SENTMessageIsFastChannel(m), !c.serial);
  }
  EXPECT_FALSE(SPIMessageIsBreak(TSPIMessage{}));
}

// Both ends belong to the section, so the length is end - begin + 1: -3 to 6 gives 10, and 4 to 4
// gives 1.
TEST(FrameMessageHelpers, SectionLengthIsZeroForAnEndBeforeItsBegin) {
  EXPECT_EQ(SectionLength64({5, 4}), 0);
  EXPECT_EQ(SectionLength64({4, 4}), 1);
  EXPECT_EQ(SectionLength64({-3, 6}), 10);
}

}  // namespace
