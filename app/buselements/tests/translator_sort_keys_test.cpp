// SPDX-License-Identifier: GPL-3.0-or-later
// The sort keys of the bus translators: a key must order two elements exactly as the
// translator's comparison does, equal ones included, or a sort by keys would show another order
// than the sort by comparisons did.

#include "buselements/tests/bus_translator_test_support.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// One column to check: the class name that is handed to MakeBusTranslator, and whether
// GetUnsignedSortKey must return true for it. Both answers are tested, so a column that starts or
// stops giving keys fails until its entry here is changed.
struct TKeyCase {
  const char* ClassName;
  bool Keyed;  // its values order as numbers: it must give keys
};

// Runs over ordered pairs, a record with itself included: (a, a) must give equal keys, and (a, b)
// and (b, a) must give opposite signs. The work grows with the square of the number of records.
// With an empty record list a case checks no more than that its translator can be made.
template <class TRecord>
void ExpectKeysOrderAsCompare(const std::vector<TKeyCase>& cases, const std::vector<TRecord>& records) {
  for (const TKeyCase& c : cases) {
    // The classes share the same assertion lines, so this name is what tells in a failure message
    // which column broke.
    SCOPED_TRACE(c.ClassName);
    const auto translator = MakeBusTranslator(c.ClassName);
    // A fatal assertion leaves this helper, not the test that called it: the remaining cases of
    // the list are skipped, while the test goes on with its next call.
    ASSERT_TRUE(translator);
    for (const TRecord& a : records) {
      uint64_t keyA = 0;
      // The answer is compared with the expected one for each record a, because a keyed column
      // must give a key even for a frame that lacks its field.
      const bool hasKey = translator->GetUnsignedSortKey(BusElementInfo(a), keyA);
      ASSERT_EQ(hasKey, c.Keyed);
      // An unkeyed column has nothing more to compare, so the first record settles it and its
      // Compare is not called.
      if (!hasKey) break;
      for (const TRecord& b : records) {
        uint64_t keyB = 0;
        // The second key must exist as well: a sort by keys could not place a record without one.
        ASSERT_TRUE(translator->GetUnsignedSortKey(BusElementInfo(b), keyB));
        const int32_t order = translator->Compare(BusElementInfo(a), BusElementInfo(b));
        // Both sides are reduced to -1, 0 or 1, since Compare promises a sign and not a size. For
        // DLC 8 against 3 the comparison returns 5 while the keys give 1. The keys are compared
        // rather than subtracted, as an unsigned difference would wrap for 3 - 8.
        ASSERT_EQ((order > 0) - (order < 0), (keyA > keyB) - (keyA < keyB));
      }
    }
  }
}

TEST(TranslatorSortKeys, CANColumnsOrderByTheirKeysAsByTheirComparison) {
  // The J1939 and CANopen columns read the same frame record as the plain CAN ones, so one set of
  // records serves the three groups. The object column is the one without keys here: it orders by
  // its name text, which has no number to stand for it.
  ExpectKeysOrderAsCompare<TCANMessage>(
      {{"TElementTranslatorCANID", true},           {"TElementTranslatorCANRTR", true},
       {"TElementTranslatorCANIDE", true},          {"TElementTranslatorCANR1", true},
       {"TElementTranslatorCANR0", true},           {"TElementTranslatorCANDLC", true},
       {"TElementTranslatorCANData", true},         {"TElementTranslatorCANCRC", true},
       {"TElementTranslatorCANCRCDelimiter", true}, {"TElementTranslatorCANAck", true},
       {"TElementTranslatorCANFlags", true},        {"TElementTranslatorJ1939Priority", true},
       {"TElementTranslatorJ1939PGN", true},        {"TElementTranslatorJ1939SourceAddress", true},
       {"TElementTranslatorJ1939Reserved", true},   {"TElementTranslatorJ1939DataPage", true},
       {"TElementTranslatorJ1939PDUFormat", true},  {"TElementTranslatorJ1939PDUSpecific", true},
       {"TElementTranslatorCANopenNodeID", true},   {"TElementTranslatorCANopenFunctionCode", true},
       {"TElementTranslatorCANopenObject", false}},
      VariedRecords<TCANMessage>());
}

TEST(TranslatorSortKeys, SerialColumnsOrderByTheirKeysAsByTheirComparison) {
  // The record type is a template argument, so each bus needs its own call with its own list. The
  // decimal, hexadecimal and ASCII forms of one field are listed apart because each is a class
  // with its own Compare and key.
  ExpectKeysOrderAsCompare<TUARTMessage>({{"TElementTranslatorUARTAddressDec", true},
                                          {"TElementTranslatorUARTAddressHex", true},
                                          {"TElementTranslatorUARTDataDec", true},
                                          {"TElementTranslatorUARTDataHex", true},
                                          {"TElementTranslatorUARTDataASCII", true},
                                          {"TElementTranslatorUARTBreak", true},
                                          {"TElementTranslatorUARTMarkAfterBreak", true},
                                          {"TElementTranslatorUARTParityValid", true},
                                          {"TElementTranslatorUARTStopBitValid", true},
                                          {"TElementTranslatorUARTValid", true}},
                                         VariedRecords<TUARTMessage>());
  ExpectKeysOrderAsCompare<TSPIMessage>({{"TElementTranslatorSPIValueHex", true},
                                         {"TElementTranslatorSPIValueDec", true},
                                         {"TElementTranslatorSPIValueBin", true},
                                         {"TElementTranslatorSPIValueAscii", true}},
                                        VariedRecords<TSPIMessage>());
  // This call names the byte offsets of the Data and Ack members to VariedRecords, which the UART
  // and SPI calls do not. The data length column is expected to refuse a key.
  ExpectKeysOrderAsCompare<TI2CMessage>(
      {{"TElementTranslatorI2CAddressDec", true},
       {"TElementTranslatorI2CAddressHex", true},
       {"TElementTranslatorI2CAddressAck", true},
       {"TElementTranslatorI2CDataAck", true},
       {"TElementTranslatorI2CReadWrite", true},
       {"TElementTranslatorI2CFlags", true},
       {"TElementTranslatorI2CDataLength", false}},
      VariedRecords<TI2CMessage>({offsetof(TI2CMessage, Data), offsetof(TI2CMessage, Ack)}));
}

TEST(TranslatorSortKeys, FrameBusColumnsOrderByTheirKeysAsByTheirComparison) {
  // Validity columns are keyed too: TValidMarkColumn turns the result of its test into 0 or 1, the
  // same order that CompareBooleans gives.
  ExpectKeysOrderAsCompare<TLINMessage>({{"TElementTranslatorLINPIDHex", true},
                                         {"TElementTranslatorLINPIDDec", true},
                                         {"TElementTranslatorLINFIDHex", true},
                                         {"TElementTranslatorLINFIDDec", true},
                                         {"TElementTranslatorLINChecksumHex", true},
                                         {"TElementTranslatorLINChecksumDec", true},
                                         {"TElementTranslatorLINPIDParityValid", true},
                                         {"TElementTranslatorLINValid", true},
                                         {"TElementTranslatorLINFlags", true},
                                         // Byte blocks of up to eight bytes and their length need more than 64 bits.
                                         {"TElementTranslatorLINDataHex", false}},
                                        VariedRecords<TLINMessage>());
  ExpectKeysOrderAsCompare<TSENTMessage>({{"TElementTranslatorSENTIDHex", true},
                                          {"TElementTranslatorSENTIDDec", true},
                                          {"TElementTranslatorSENTStatusHex", true},
                                          {"TElementTranslatorSENTChecksumHex", true},
                                          {"TElementTranslatorSENTChecksumValid", true},
                                          {"TElementTranslatorSENTValid", true},
                                          {"TElementTranslatorSENTFlags", true},
                                          {"TElementTranslatorSENTH4ChannelValid", true}},
                                         VariedRecords<TSENTMessage>());
  // Only columns of single numbers are listed for this bus and the next, so each entry expects a
  // key.
  ExpectKeysOrderAsCompare<TFlexRayMessage>({{"TElementTranslatorFlexRayFrameIDHex", true},
                                             {"TElementTranslatorFlexRayFrameIDDec", true},
                                             {"TElementTranslatorFlexRayCycleCountDec", true},
                                             {"TElementTranslatorFlexRayHeaderCRCHex", true},
                                             {"TElementTranslatorFlexRayDataCRCHex", true}},
                                            VariedRecords<TFlexRayMessage>({offsetof(TFlexRayMessage, Data)}));
  ExpectKeysOrderAsCompare<TDMX512Message>(
      {{"TElementTranslatorDMX512StartCodeDec", true}, {"TElementTranslatorDMX512StartCodeHex", true}},
      VariedRecords<TDMX512Message>({offsetof(TDMX512Message, Slots)}));
}

}  // namespace
