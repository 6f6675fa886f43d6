// SPDX-License-Identifier: GPL-3.0-or-later
// SPI words from a clock and one data line.

#include "decoders/spi/spi_worker.h"

#include "decoders/spi/bits_to_word_worker.h"

#include "decoders/tests/decoder_test_data.h"

#include "arrays/records.h"
#include "data/array_services.h"
#include "data/data_flags.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// A clock and data line of an SPI master in the given mode, h samples per clock half, 0 / 3.3 V.
struct TSPILines {
  // One entry per sample in both vectors, which grow together and so stay equally long.
  std::vector<double> Clock, Data;
  // With h = 5 a bit takes 10 samples and an 8-bit word 80, after 15 idle samples; the first word
  // covers samples 15 to 94. Words go out with the highest bit first. h has to be at least 2, or
  // the second phase has no samples left for its data.
  TSPILines(uint8_t mode, const std::vector<uint32_t>& words, int32_t size, int32_t h = 5) {
    const bool cpol = mode >= 2, cpha = mode & 1;
    bool clk = cpol, dat = false;
    const auto hold = [&](int32_t n) {
      for (int32_t k = 0; k < n; ++k) Clock.push_back(clk ? 3.3 : 0), Data.push_back(dat ? 3.3 : 0);
    };
    hold(3 * h);
    for (uint32_t word : words)
      for (int32_t j = size - 1; j >= 0; --j) {
        const bool bit = (word >> j) & 1;
        // In the first phase the bit is on the line half a clock before the leading edge, which
        // samples it.
        if (!cpha) dat = bit;
        hold(h);
        clk = !cpol;  // leading edge; a second phase changes the data just after it
        if (cpha)
          hold(1), dat = bit, hold(h - 1);
        else
          hold(h);
        clk = cpol;  // trailing edge
      }
    // The clock rests at its idle level, so no further edge follows the last bit.
    hold(3 * h);
  }
};

// No output and an empty output both give no messages. The messages are copied, so the result does
// not depend on the array they came from.
std::vector<TSPIMessage> SPIMessagesOf(const TKXDataPtr& out) {
  std::vector<TSPIMessage> result;
  if (!out) return result;
  const ComPtr<IArrayNew> a = out->GetArray();
  const int64_t n = data_arrays::ArrayCount(a.get());
  if (n == 0) return result;
  const data_arrays::TArrayData raw(a.get());
  for (int64_t k = 0; k < n; ++k) result.push_back(raw.As<TSPIMessage>()[k]);
  return result;
}

// A wrong word size is reported for each word but does not stop the test, so the values are still
// compared.
std::vector<uint32_t> ValuesOfWords(const TKXDataPtr& out, uint8_t size) {
  std::vector<uint32_t> values;
  for (const TSPIMessage& m : SPIMessagesOf(out)) {
    EXPECT_EQ(m.byValueSize, size);
    values.push_back(m.dwValue);
  }
  return values;
}

// The order of the inputs is fixed: the clock first, then the data line.
TKXDataPtr DecodeSPI(TWorkerSPI& spi, const TSPILines& lines) {
  return spi.Process({SignalOf(vtFloat64, lines.Clock, 1e-6), SignalOf(vtFloat64, lines.Data, 1e-6)});
}

TEST(SPIWorker, EveryModeSamplesOnItsOwnEdge) {
  const std::vector<uint32_t> words = {0xA1, 0x3C, 0xFF, 0x00};
  for (uint8_t mode = 0; mode < 4; ++mode) {
    const ComPtr<TWorkerSPI> spi = NewData<TWorkerSPI>();
    spi->SetMode(mode);
    EXPECT_EQ(ValuesOfWords(DecodeSPI(*spi, TSPILines(mode, words, 8)), 8), words) << int(mode);
    // The other clock polarity's edge gives other words.
    spi->SetMode(uint8_t(mode ^ 1));
    // mode ^ 1 swaps 0 with 1 and 2 with 3, which changes the phase bit. Sampling then falls on
    // the edge around which the generated data line changes, so neighbouring bits are picked up.
    EXPECT_NE(ValuesOfWords(DecodeSPI(*spi, TSPILines(mode, words, 8)), 8), words) << int(mode);
  }
}

TEST(SPIWorker, TwelveBitWordsInBothOrders) {
  const ComPtr<TWorkerSPI> spi = NewData<TWorkerSPI>();
  spi->SetWordSize(12);
  EXPECT_EQ(ValuesOfWords(DecodeSPI(*spi, TSPILines(0, {0xFFF, 0x123}, 12)), 12),
            (std::vector<uint32_t>{0xFFF, 0x123}));
  spi->SetBitOrder(boLSBFirst);
  // The line sends eleven zeros and then a one. Read with the lowest bit first, the last bit
  // received becomes bit 11, which is 0x800.
  EXPECT_EQ(ValuesOfWords(DecodeSPI(*spi, TSPILines(0, {0x001}, 12)), 12), (std::vector<uint32_t>{0x800}));
}

// Each word's value and sample range, over all the outputs of a stream.
std::vector<std::tuple<uint32_t, int64_t, int64_t>> WordsAndRanges(const std::vector<TKXDataPtr>& outputs) {
  std::vector<std::tuple<uint32_t, int64_t, int64_t>> words;
  for (const TKXDataPtr& out : outputs) {
    const std::vector<TSPIMessage> messages = SPIMessagesOf(out);
    // The sample ranges are the base of the output, one for each message. Without messages the
    // output may be null and is not touched.
    const ComPtr<IArrayNew> ranges = messages.empty() ? nullptr : out->GetBase()->GetArray();
    for (size_t k = 0; k < messages.size(); ++k) {
      // Messages are counted from 0, but the range array from its own lower bound.
      const TSection64 r = ReadSectionItem(ranges.get(), ranges->GetLow() + int64_t(k));
      words.emplace_back(messages[k].dwValue, r.nBegin, r.nEnd);
    }
  }
  return words;
}

TEST(SPIWorker, CarriedBitsRunWordsOnAcrossTheParts) {
  const TSPILines lines(0, {0xA1, 0x3C, 0xFF, 0x00, 0x5A, 0x96}, 8);
  const TKXDataPtr clock = SignalOf(vtFloat64, lines.Clock, 1e-6), data = SignalOf(vtFloat64, lines.Data, 1e-6);
  const ComPtr<TWorkerSPI> whole = NewData<TWorkerSPI>();
  // The record decoded in one piece is the reference for all the cuts.
  const auto want = WordsAndRanges({whole->Process({clock, data})});
  ASSERT_EQ(want.size(), 6u);
  // Cuts inside words, just after a word's last bit and between parts without a bit.
  for (const std::vector<int64_t>& cuts : {std::vector<int64_t>{37, 101, 250}, std::vector<int64_t>{95, 96, 97, 175},
                                           std::vector<int64_t>{1, 2, 3, 4, 300}}) {
    // With words of 80 samples from sample 15 on, 37, 101 and 250 cut inside words, 95 is the
    // first sample after word one, and 1 to 4 lie in the idle lead-in. Both lines are cut at the
    // same places, so their parts still belong together.
    const std::vector<TKXDataPtr> clocks = CutRecord(clock, cuts), datas = CutRecord(data, cuts);
    for (const bool carry : {true, false}) {
      // A new worker for each run, so that no bits are left over from the run before.
      const ComPtr<TWorkerSPI> spi = NewData<TWorkerSPI>();
      spi->WordBuilder()->SetCarryAcrossParts(carry);
      std::vector<TKXDataPtr> outputs;
      for (size_t k = 0; k < clocks.size(); ++k) outputs.push_back(spi->Process({clocks[k], datas[k]}));
      // Without the carry every part starts a word of its own.
      if (carry)
        EXPECT_EQ(WordsAndRanges(outputs), want) << cuts[0];
      else
        EXPECT_NE(WordsAndRanges(outputs), want) << cuts[0];
    }
  }
}

TEST(SPIWorker, RefusedSettingsLeaveTheOldValues) {
  const ComPtr<TWorkerSPI> spi = NewData<TWorkerSPI>();
  spi->SetMode(2);
  // Refused without an exception; the mode set before stays.
  spi->SetMode(4);
  EXPECT_EQ(spi->Mode(), 2);
  spi->SetHysteresisData(-0.1);
  spi->SetHysteresisData(std::nan(""));
  EXPECT_NEAR(spi->HysteresisData(), 1.2, 1e-12);
  // A refused hysteresis does not count as a write, so level detection stays on.
  EXPECT_TRUE(spi->AutoDetectLevels());
  spi->SetWordSize(33);
  spi->SetWordSize(1);
  EXPECT_EQ(spi->WordSize(), 8);
}

TEST(SPIWorker, OnlyTheClockGivesNoWords) {
  const ComPtr<TWorkerSPI> spi = NewData<TWorkerSPI>();
  const TSPILines lines(0, {0x55}, 8);
  TKXDataPtr out;
  // A missing data line is passed as null. The output may then be null too, which SPIMessagesOf
  // accepts.
  EXPECT_NO_THROW(out = spi->Process({SignalOf(vtFloat64, lines.Clock, 1e-6), nullptr}));
  EXPECT_TRUE(SPIMessagesOf(out).empty());
}

}  // namespace
