// SPDX-License-Identifier: GPL-3.0-or-later
// The baud rate detected on lines as the world writes them: a boot log whose rate changes, glitches
// on an idle line, one byte over and over, words with one and a half stop bits back to back. Each
// line is read right, or the decoder says what it could not tell; no wrong word is shown as good.
#include "decoders/uart/serial_decoder_worker.h"
#include "decoders/uart/standard_baudrates.h"

#include "decoders/tests/uart_line_writer.h"
#include "decoders/tests/uart_test_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr uint16_t kWordInDoubt =
    UART_ERR_STOPBIT | UART_ERR_TOOSHORT | UART_FLAG_STARTINDOUBT | UART_FLAG_STOPNOTSEEN | UART_FLAG_BITSINDOUBT;
constexpr uint16_t kNoWordElement = UART_FLAG_ISBREAK | UART_FLAG_ISMARKAFTERBREAK | UART_FLAG_ISIDLE;

ComPtr<TWorkerSerialDecoder> DetectingDecoder(const TLineFraming& AFraming) {
  const auto worker = NewData<TWorkerSerialDecoder>();
  worker->SetLevels(1.65, 0.5, !AFraming.IdleLow);
  worker->SetAutoBaudrateSnapValues(StandardBaudrates());
  worker->SetDataBitCount(uint8_t(AFraming.DataBits));
  worker->SetParityKind(AFraming.Parity == 0 ? spNone : AFraming.Parity == 1 ? spOdd : spEven);
  worker->SetStopBitKind(AFraming.StopBits == 1.5 ? sbOneAndHalf : AFraming.StopBits == 2 ? sbTwo : sbOne);
  return worker;
}

struct TReadWords {
  int32_t Right = 0, Flagged = 0, Wrong = 0;
};

// The words read from ALine, each against the word sent at its start edge.
TReadWords Judge(const std::vector<TUartElement>& ARead, const TWrittenLine& ALine) {
  TReadWords judged;
  for (const TUartElement& e : ARead) {
    if (e.Flags & kNoWordElement) continue;
    const TWrittenWord* sent = nullptr;
    for (const TWrittenWord& w : ALine.Words)
      if (std::fabs(double(e.Begin - w.StartSample)) <= w.SamplesPerBit / 2 + 1) sent = &w;
    if (e.Flags & kWordInDoubt)
      ++judged.Flagged;
    else if (sent && (e.Data & 0x1FF) == sent->Value && bool(e.Flags & UART_ERR_PARITY) == sent->ParityError)
      ++judged.Right;
    else
      ++judged.Wrong;
  }
  return judged;
}

std::vector<TUartElement> DecodeInParts(TWorkerSerialDecoder& AWorker, const TWrittenLine& ALine, double ADelta,
                                        const std::vector<int64_t>& ACuts) {
  std::vector<TUartElement> read;
  for (const TKXDataPtr& part : UartLineParts(TUartCapture{ALine.Samples, {}}, ACuts, ADelta))
    for (const TUartElement& e : UartElements(AWorker.Process(part))) read.push_back(e);
  return read;
}

void WriteRandomWords(TUartLineWriter& ALine, std::mt19937& ARandom, int32_t ACount, int32_t ADataBits,
                      double AMostGapBits) {
  for (int32_t i = 0; i < ACount; ++i) {
    ALine.Word(uint16_t(ARandom() % (1u << ADataBits)));
    ALine.Idle(std::uniform_real_distribution<double>(0, AMostGapBits)(ARandom));
  }
}

}  // namespace

TEST(DetectedRate, ALineThatChangesItsRateIsReadAtEachRate) {
  // A boot loader and then its application, sampled at 1 MS/s, as one record and as the parts of a
  // stream cut inside the words before the change, at it, and after it.
  struct Case {
    double First, Then;
  };
  const TLineFraming framing{8, 0, 1, false};
  for (const Case& c : {Case{9600, 115200}, Case{115200, 57600}, Case{57600, 115200}, Case{115200, 9600}}) {
    SCOPED_TRACE(testing::Message() << c.First << " Bd, then " << c.Then << " Bd");
    std::mt19937 random(uint32_t(c.First + c.Then));
    TUartLineWriter line(framing, 1e6 / c.First, 7);
    line.Idle(20);
    WriteRandomWords(line, random, 40, 8, 3);
    line.Idle(15);
    line.ChangeRate(1e6 / c.Then);
    WriteRandomWords(line, random, 80, 8, 3);
    line.Idle(20);
    const TWrittenLine written = line.Written();
    const int64_t change = written.RateChanges[0];
    // Cut where the line is at mark, after the stop bits of a word.
    const auto after = [&](size_t word) { return written.Words[word].EndSample + 1; };
    for (const std::vector<int64_t>& cuts : {std::vector<int64_t>{}, {after(20), after(38), after(41), after(80)}}) {
      SCOPED_TRACE(testing::Message() << cuts.size() << " cuts");
      const auto worker = DetectingDecoder(framing);
      const TReadWords judged = Judge(DecodeInParts(*worker, written, 1e-6, cuts), written);
      EXPECT_EQ(judged.Wrong, 0);
      EXPECT_GE(judged.Right, int32_t(written.Words.size()) - 12);
      ASSERT_EQ(worker->BaudrateChanges().size(), 1u);
      EXPECT_EQ(worker->BaudrateChanges()[0].Baudrate, c.Then);
      // Where the words at the new rate begin, within a few frames: those about it are flagged.
      EXPECT_NEAR(double(worker->BaudrateChanges()[0].Sample), double(change), 30 * 1e6 / c.First);
    }
  }
}

TEST(DetectedRate, WordsBackToBackAcrossAChangeAreNeverWrongAndUnflagged) {
  // Words that follow each other at once across the change (a word's last sample is the next one's
  // start edge), rates two thirds or twice the first with and without parity, at 2 to 100 samples a
  // bit: each word is read right or flagged, where the rate found again fits or where it does not.
  struct Case {
    TLineFraming Framing;
    double SamplesPerBit, Ratio;
  };
  const Case cases[] = {{{8, 0, 1, false}, 25, 0.5},  {{8, 1, 1, false}, 100, 1.5},   {{7, 0, 1, false}, 100, 1.5},
                        {{8, 0, 1.5, false}, 2, 0.5}, {{9, 0, 2, false}, 2, 0.5},     {{8, 0, 1, false}, 13.7, 1.5},
                        {{8, 1, 1, false}, 2, 0.5},   {{5, 0, 1.5, false}, 13.7, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Framing.DataBits << " bits, parity " << c.Framing.Parity << ", "
                                    << c.Framing.StopBits << " stop bits, " << c.SamplesPerBit << " samples a bit, "
                                    << c.Ratio << " times the rate");
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(seed);
      std::mt19937 random(seed);
      TUartLineWriter line(c.Framing, c.SamplesPerBit, seed);
      line.Idle(30);
      WriteRandomWords(line, random, 48, c.Framing.DataBits, 0);
      line.ChangeRate(c.SamplesPerBit / c.Ratio);
      WriteRandomWords(line, random, 48, c.Framing.DataBits, 0);
      line.Idle(30);
      const TWrittenLine written = line.Written();
      const auto worker = DetectingDecoder(c.Framing);
      const std::vector<TUartElement> read = UartElements(worker->Process(UartLineSignal({written.Samples, {}})));
      int32_t wrong = 0;
      for (const TUartElement& e : read) {
        if (e.Flags & (kNoWordElement | kWordInDoubt | UART_ERR_PARITY)) continue;
        const auto sent = std::find_if(written.Words.begin(), written.Words.end(), [&](const TWrittenWord& w) {
          return std::fabs(double(e.Begin - w.StartSample)) <= w.SamplesPerBit / 2 + 1;
        });
        if (sent == written.Words.end() || (e.Data & 0x1FF) != sent->Value) ++wrong;
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST(DetectedRate, WordsFromAChangeToNoRateAreFlagged) {
  // 115200 Bd and then one byte over and over at a rate that the line does not tell: the words from
  // the change on are in doubt, and the decoder says where it lost the rate.
  const TLineFraming framing{8, 0, 1, false};
  std::mt19937 random(3);
  TUartLineWriter line(framing, 1e6 / 115200, 3);
  line.Idle(20);
  WriteRandomWords(line, random, 60, 8, 3);
  line.Idle(30);
  line.ChangeRate(1e6 / 57600);
  for (int i = 0; i < 80; ++i) line.Word(0xFF);
  line.Idle(20);
  const TWrittenLine written = line.Written();
  const auto worker = DetectingDecoder(framing);
  const std::vector<TUartElement> read = UartElements(worker->Process(UartLineSignal({written.Samples, {}})));
  EXPECT_EQ(Judge(read, written).Wrong, 0);
  ASSERT_EQ(worker->BaudrateChanges().size(), 1u);
  EXPECT_TRUE(std::isnan(worker->BaudrateChanges()[0].Baudrate));
  for (const TUartElement& e : read) {
    if (e.Begin >= written.RateChanges[0] && !(e.Flags & kNoWordElement)) {
      EXPECT_NE(e.Flags & UART_FLAG_BITSINDOUBT, 0) << e.Begin;
    }
  }
}

TEST(DetectedRate, OneSampleGlitchesOnAnIdleLineDoNotChooseTheBit) {
  // Five one-sample glitches on idle line between the words of 8N2 at 12.5 samples a bit and of
  // 8N1 at 115200 Bd sampled at 2 MS/s: the rate is the words' and every word reads as sent.
  struct Case {
    double Rate, SamplesPerBit;
    TLineFraming Framing;
    uint32_t Seed;
  };
  for (const Case& c : {Case{600, 12.5, {8, 0, 2, false}, 1084}, Case{38400, 12.5, {8, 0, 2, false}, 1228},
                        Case{115200, 2e6 / 115200, {8, 0, 1, false}, 5}}) {
    SCOPED_TRACE(testing::Message() << c.Rate << " Bd at " << c.SamplesPerBit << " samples a bit");
    std::mt19937 random(c.Seed);
    TUartLineWriter line(c.Framing, c.SamplesPerBit, c.Seed);
    line.Idle(12);
    for (int i = 0; i < 24; ++i) {
      line.Word(uint16_t(random() & 0xFF));
      line.Idle(i % 4 == 3 ? 6 + std::uniform_real_distribution<double>(0, 6)(random) : 2);
    }
    line.GlitchIdle(5);
    const TWrittenLine written = line.Written();
    const auto worker = DetectingDecoder(c.Framing);
    const std::vector<TUartElement> read =
        UartElements(worker->Process(UartLineSignal({written.Samples, {}}, 1 / (c.Rate * c.SamplesPerBit))));
    EXPECT_EQ(worker->Baudrate(), c.Rate);
    const TReadWords judged = Judge(read, written);
    EXPECT_EQ(judged.Wrong, 0);
    EXPECT_EQ(judged.Right, 24);
  }
}

TEST(DetectedRate, OneByteOverAndOverNamesTheRatesItFramesAt) {
  // 0xFF at a rate is 0xFE at twice it with idle between; 0x15 in 5N1.5 and 0x000 in 9N2 back to
  // back may frame at more than one rate too. Each is read as sent, or flagged, or nothing is
  // framed and the decoder says why.
  struct Case {
    const char* Name;
    TLineFraming Framing;
    uint16_t Value;
    double SamplesPerBit;
  };
  for (const Case& c :
       {Case{"0xFF 8N1", {8, 0, 1, false}, 0xFF, 2.5}, Case{"0xFF 8N1", {8, 0, 1, false}, 0xFF, 17},
        Case{"0x15 5N1.5", {5, 0, 1.5, false}, 0x15, 2.5}, Case{"0x15 5N1.5", {5, 0, 1.5, false}, 0x15, 8},
        Case{"0x000 9N2", {9, 0, 2, false}, 0x000, 8}}) {
    SCOPED_TRACE(testing::Message() << c.Name << " at " << c.SamplesPerBit << " samples a bit");
    TUartLineWriter line(c.Framing, c.SamplesPerBit, 11);
    line.Idle(12);
    for (int i = 0; i < 32; ++i) line.Word(c.Value);
    line.Idle(12);
    const TWrittenLine written = line.Written();
    const auto worker = DetectingDecoder(c.Framing);
    const std::vector<TUartElement> read =
        UartElements(worker->Process(UartLineSignal({written.Samples, {}}, 1 / (9600 * c.SamplesPerBit))));
    const TReadWords judged = Judge(read, written);
    EXPECT_EQ(judged.Wrong, 0);
    const bool refused = read.empty() && (worker->BaudrateNotFound() || worker->AmbiguousBaudrates().size() == 2);
    EXPECT_TRUE(judged.Right == 32 || judged.Flagged == 32 || refused) << judged.Right << " right";
    // The rates named are those a user tries next: the line's own is one of them.
    const std::vector<double>& named = worker->AmbiguousBaudrates();
    if (!named.empty()) {
      EXPECT_NE(std::find(named.begin(), named.end(), 9600.0), named.end());
    }
  }
  // The two rates 0xFF frames at: its own and twice it.
  TUartLineWriter line({8, 0, 1, false}, 17, 11);
  line.Idle(12);
  for (int i = 0; i < 32; ++i) line.Word(0xFF);
  line.Idle(12);
  const auto worker = DetectingDecoder({8, 0, 1, false});
  worker->Process(UartLineSignal({line.Written().Samples, {}}, 1 / (9600 * 17.0)));
  EXPECT_EQ(worker->AmbiguousBaudrates(), (std::vector<double>{9600, 19200}));
}

TEST(DetectedRate, OneAndAHalfStopBitsBackToBackAreFound) {
  // stop_bits=1.5 given and no rate: back-to-back words, whose runs of mark end in the half bit.
  for (const TLineFraming framing : {TLineFraming{8, 0, 1.5, false}, TLineFraming{5, 0, 1.5, false}}) {
    for (const double samplesPerBit : {3.6, 8.0, 100.0}) {
      SCOPED_TRACE(testing::Message() << framing.DataBits << "N1.5 at " << samplesPerBit << " samples a bit");
      std::mt19937 random(uint32_t(samplesPerBit * 10));
      TUartLineWriter line(framing, samplesPerBit, 5);
      line.Idle(12);
      WriteRandomWords(line, random, 32, framing.DataBits, 0);
      line.Idle(12);
      const TWrittenLine written = line.Written();
      const auto worker = DetectingDecoder(framing);
      const std::vector<TUartElement> read =
          UartElements(worker->Process(UartLineSignal({written.Samples, {}}, 1 / (9600 * samplesPerBit))));
      EXPECT_FALSE(worker->BaudrateNotFound());
      EXPECT_NEAR(worker->Baudrate(), 9600, 0.06 * 9600);
      EXPECT_EQ(Judge(read, written).Right, 32);
    }
  }
}
