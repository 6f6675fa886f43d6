/*
 * Checks the UART and SPI extractors, which have to find a frame in a stream of single words.
 * Table cases configure a new worker, run it over handmade words and compare values together with
 * positions, where the n-th word stands at 10 n and a value takes the position of its last word.
 * The last test builds random streams for both busses and hands them to
 * ExpectSplitsGiveTheWholeResult, so a frame cut in two must give the same value as an uncut one.
 */
#include "buselements/extractors/stream_value_extractors.h"

#include "buselements/extractors/tests/bus_frames.h"
#include "buselements/extractors/tests/split_runs.h"

#include "objectmodel/values/expression_evaluator.h"

#include <gtest/gtest.h>

#include <random>

namespace {

const TUARTMessage kBreak = UARTWord(0, UART_FLAG_ISBREAK);

TUARTMessage AddressWord(uint16_t value) { return UARTWord(value, UART_FLAG_ISADDRESS); }

// The offset counts from 1. After a break or an address it starts at the following word, but with
// a pattern it starts at the pattern's own first word, so offset 2 after the one-word pattern 0x10
// is the word behind it.
struct UARTCase {
  const char* what;
  TUARTFilter filter;
  const char* expression;
  uint8_t address;
  TBitsToExtract bits;
  uint32_t offset;
  TEndianness order;
  std::vector<TUARTMessage> words;
  TExtracted expected;
};

TEST(UARTValueExtractor, FindsTheFrameAndGivesTheValueOnItsLastWord) {
  // A word with an error flag ends the frame, and later words count only after a new break: 0x12
  // and 0x56 around the error are not joined.
  const TUARTMessage parityError = UARTWord(0x34, UART_ERR_PARITY);
  const TUARTMessage mark = UARTWord(0, UART_FLAG_ISMARKAFTERBREAK);
  const UARTCase cases[] = {
      {"after a break, big-endian",
       uartfAfterBreak,
       "",
       0,
       bte16Bits,
       2,
       enMSB,
       {kBreak, UARTWord(0x01), UARTWord(0x12), UARTWord(0x34)},
       {{0x1234}, {40}}},
      {"words before the offset are skipped",
       uartfAfterBreak,
       "",
       0,
       bte8Bits,
       4,
       enLSB,
       {UARTWord(9), kBreak, mark, UARTWord(1), UARTWord(2), UARTWord(3), UARTWord(4), UARTWord(5)},
       {{4}, {70}}},
      {"a pattern anywhere, its repeated start dropped",
       uartfMatch,
       "0x55 0xAA",
       0,
       bte8Bits,
       3,
       enLSB,
       {UARTWord(0x55), UARTWord(0x55), UARTWord(0xAA), UARTWord(0x07)},
       {{7}, {40}}},
      {"a pattern found in the words held",
       uartfMatch,
       "1 2",
       0,
       bte8Bits,
       2,
       enLSB,
       {UARTWord(1), kBreak, UARTWord(2), UARTWord(1), UARTWord(2)},
       {{2, 2}, {30, 50}}},
      {"the pattern must follow the break",
       uartfMatchAfterBreak,
       "0x10",
       0,
       bte8Bits,
       2,
       enLSB,
       {kBreak, UARTWord(0x11), UARTWord(0x10), UARTWord(0x20), kBreak, UARTWord(0x10), UARTWord(0x21)},
       {{0x21}, {70}}},
      {"after the address word",
       uartfAddress,
       "",
       5,
       bte8Bits,
       1,
       enLSB,
       {AddressWord(6), UARTWord(0x30), AddressWord(5), UARTWord(0x20)},
       {{0x20}, {40}}},
      {"address and pattern",
       uartfAddressPlusMatch,
       "7",
       5,
       bte16Bits,
       1,
       enLSB,
       {AddressWord(5), UARTWord(8), UARTWord(7), AddressWord(5), UARTWord(7), UARTWord(0x0A)},
       {{0x0A07}, {60}}},
      {"an error drops the frame in progress",
       uartfAfterBreak,
       "",
       0,
       bte16Bits,
       1,
       enLSB,
       {kBreak, UARTWord(0x12), parityError, UARTWord(0x56), kBreak, UARTWord(1), UARTWord(2)},
       {{0x0201}, {70}}},
      {"a break inside the frame starts over",
       uartfAfterBreak,
       "",
       0,
       bte16Bits,
       1,
       enLSB,
       {kBreak, UARTWord(0x12), kBreak, UARTWord(3), UARTWord(4)},
       {{0x0403}, {50}}},
  };
  for (const UARTCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto worker = NewData<TWorkerUARTValueExtractor>();
    worker->SetFilter(c.filter);
    worker->SetMatchExpression(c.expression);
    worker->SetAddress(c.address);
    worker->SetBitsToExtract(c.bits);
    worker->SetByteOffset(c.offset);
    worker->SetEndianness(c.order);
    EXPECT_EQ(Extracted(worker->Process(Frames(c.words))), c.expected);
  }
}

TEST(UARTValueExtractor, StartsWithTheFirstOfferedSelection) {
  const auto worker = NewData<TWorkerUARTValueExtractor>();
  EXPECT_EQ(worker->GetBitsToExtract(), bte8Bits);
  // The offered widths are a bit mask indexed by the enumerator; the shift binds tighter than the
  // and.
  EXPECT_FALSE(worker->GetBitsToExtracts() & 1u << bteAll);
  EXPECT_TRUE(worker->GetBitsToExtracts() & 1u << bteExpression);
  // UART words have nine bits: 512 needs a tenth and is refused, while 0x1FF is the largest value
  // that fits. The getter gives back the text as entered.
  EXPECT_THROW(worker->SetMatchExpression("512"), EExpressionError);
  worker->SetMatchExpression("0x1FF");
  EXPECT_EQ(worker->GetMatchExpression(), "0x1FF");
}

TEST(UARTValueExtractor, FormulasReachTheNinthBitOfAWord) {
  const auto worker = NewData<TWorkerUARTValueExtractor>();
  worker->SetBitsToExtract(bteExpression);
  // The formula takes bit 8 of word 1, which is set in 0x1FF and clear in 0xFF.
  worker->SetExtractionFormula("1[8..8]");
  EXPECT_EQ(Values(worker->Process(Frames({kBreak, UARTWord(0x1FF), kBreak, UARTWord(0xFF)}))),
            (std::vector<double>{1, 0}));
}

struct SPICase {
  const char* what;
  TSPIFilter filter;
  const char* expression;
  TBitsToExtract bits;
  uint32_t offset;
  const char* formula;
  std::vector<TSPIMessage> words;
  TExtracted expected;
};

TEST(SPIValueExtractor, WordsAreAsWideAsTheRunsFirstWord) {
  // Without a filter each word stands alone, so 16 bits out of shorter words give nothing. Eight
  // bits of a 16-bit word come to 8 / 16 = 0 whole words and give the value 0. Bits 11 to 4 of
  // 0xABCD are 0xBC.
  const SPICase cases[] = {
      {"each word its value", spifNone, "", bte8Bits, 1, "", {SPIWord(3), SPIWord(4)}, {{3, 4}, {10, 20}}},
      {"two words do not fit one", spifNone, "", bte16Bits, 1, "", {SPIWord(3), SPIWord(4)}, {}},
      {"a byte of a 16-bit word covers no word", spifNone, "", bte8Bits, 1, "", {SPIWord(0x1234, 16)}, {{0}, {10}}},
      {"a formula past bit 8 of wider words",
       spifNone,
       "",
       bteExpression,
       1,
       "1[11..4]",
       {SPIWord(0xABCD, 16)},
       {{0xBC}, {10}}},
      {"32-bit words after a pattern",
       spifMatch,
       "0xDEADBEEF",
       bte32Bits,
       2,
       "",
       {SPIWord(0xDEADBEEF, 32), SPIWord(1, 32), SPIWord(2, 32)},
       {{1}, {20}}},
      {"a run of 0-bit words gives nothing", spifNone, "", bte8Bits, 1, "", {SPIWord(1, 0), SPIWord(2, 0)}, {}},
  };
  for (const SPICase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto worker = NewData<TWorkerSPIValueExtractor>();
    worker->SetFilter(c.filter);
    worker->SetMatchExpression(c.expression);
    worker->SetBitsToExtract(c.bits);
    worker->SetByteOffset(c.offset);
    worker->SetExtractionFormula(c.formula);
    EXPECT_EQ(Extracted(worker->Process(Frames(c.words))), c.expected);
  }
}

TEST(SPIValueExtractor, ARefusedWidthLeavesTheNextRunsUsable) {
  const auto worker = NewData<TWorkerSPIValueExtractor>();
  EXPECT_EQ(worker->GetBitsToExtract(), bte8Bits);
  EXPECT_EQ(worker->GetFilters(), (1u << spifNone) | (1u << spifMatch));
  // The refused 65-bit run and the next one go through the same worker, so the width must be taken
  // anew from the second run's first word.
  EXPECT_EQ(Values(worker->Process(Frames({SPIWord(1, 65)}))), std::vector<double>{});
  EXPECT_EQ(Values(worker->Process(Frames({SPIWord(7, 8)}))), std::vector<double>{7});
}

TEST(StreamValueExtractors, StreamsSplitIntoPartsGiveTheWholeStreamsValues) {
  std::mt19937 random(7);
  std::vector<TUARTMessage> uart;
  std::vector<TSPIMessage> spi;
  // Breaks, the pattern's words and other bytes in random order, so that every filter finds frames.
  while (uart.size() < 400) {
    // About one round in eight starts with a break. The pattern comes by itself in another one of
    // eight and after the break in half of the rounds that have one, so both the filters that need
    // a break and those that do not find frames.
    const uint32_t r = random() % 8;
    if (r == 0) {
      uart.push_back(kBreak);
      spi.push_back(SPIWord(0));
    }
    const bool pattern = r == 1 || (r == 0 && random() % 2 == 0);
    for (uint32_t k = 0; pattern && k < 3; ++k) {
      uart.push_back(UARTWord(uint16_t(0x55 + k)));
      spi.push_back(SPIWord(0x55 + k));
    }
    // This word is added in every round, so the stream grows even when neither break nor pattern
    // was chosen.
    const uint32_t other = random() % 256;
    uart.push_back(UARTWord(uint16_t(other)));
    spi.push_back(SPIWord(other));
  }
  for (TUARTFilter filter : {uartfAfterBreak, uartfMatch, uartfMatchAfterBreak}) {
    SCOPED_TRACE(int(filter));
    ExpectSplitsGiveTheWholeResult<TWorkerUARTValueExtractor>(
        [filter] {
          // A new worker is made for each run because it holds words between parts. Sixteen bits
          // from offset 2 take two words, so cuts can fall inside a value.
          const auto w = NewData<TWorkerUARTValueExtractor>();
          w->SetFilter(filter);
          w->SetMatchExpression("0x55 0x56");
          w->SetBitsToExtract(bte16Bits);
          w->SetByteOffset(2);
          return w;
        },
        uart, 11 + filter);
  }
  ExpectSplitsGiveTheWholeResult<TWorkerSPIValueExtractor>(
      [] {
        const auto w = NewData<TWorkerSPIValueExtractor>();
        w->SetFilter(spifMatch);
        w->SetMatchExpression("0x55 0x56 0x57");
        w->SetBitsToExtract(bte24Bits);
        w->SetByteOffset(3);
        return w;
      },
      spi, 23);
}

}  // namespace
