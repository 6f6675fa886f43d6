// SPDX-License-Identifier: GPL-3.0-or-later
// The framing of a part in pieces side by side gives the words of one framing: wherever a piece
// begins (inside a word, on a frame's edge, inside a glitch, a break or a short gap) and whether
// the state it was framed ahead from holds or not; with the rate detected, so does what the
// decoder says of it.
#include "decoders/uart/section_to_serial_worker.h"
#include "decoders/uart/serial_decoder_worker.h"
#include "decoders/uart/standard_baudrates.h"

#include "decoders/tests/uart_line_writer.h"
#include "decoders/tests/uart_test_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr double kPieceBitSamples = 1e6 / 115200;  // 115200 Bd at 1 MS/s, as the tool's gigabyte

TUartEvent PieceWord(uint16_t value, double gapBits) { return TUartEvent{value, false, 0, gapBits, false}; }
TUartEvent PieceBreak(double bits, double gapBits) { return TUartEvent{0, true, bits, gapBits, false}; }

// Dense words at gaps of 0 to AMaxGap bits, every byte value among them.
std::vector<TUartEvent> DenseWords(uint32_t ASeed, int ACount, double AMaxGap) {
  std::mt19937 random(ASeed);
  std::vector<TUartEvent> events;
  for (int i = 0; i < ACount; ++i)
    events.push_back(
        PieceWord(uint16_t(i < 256 ? i : random() & 0xFF), std::uniform_real_distribution<>(0, AMaxGap)(random)));
  std::shuffle(events.begin(), events.end(), random);
  return events;
}

// Samples flipped for a sample or two at some places: glitches inside words and gaps.
std::vector<uint8_t> WithGlitches(std::vector<uint8_t> ASamples, uint32_t ASeed, int ACount) {
  std::mt19937 random(ASeed);
  for (int i = 0; i < ACount; ++i) {
    const size_t at = random() % (ASamples.size() - 2);
    const size_t width = 1 + random() % 2;
    for (size_t k = at; k < at + width; ++k) ASamples[k] ^= 1;
  }
  return ASamples;
}

struct TPieceFramed {
  std::vector<TUartElement> Elements;
  std::vector<int64_t> Lows;  // of each part's output
  bool operator==(const TPieceFramed&) const = default;
};

struct TPieces {
  int64_t Segments = 0, Lead = 0;
  int32_t Threads = 1;
  bool Reversed = false;  // the tasks run last first
};

// The line framed in parts cut at ACuts, with the pieces asked for; AAgain gets the count of
// pieces framed again.
TPieceFramed FrameInPieces(const TKXDataPtr& ASignal, const std::vector<int64_t>& ACuts, const TPieces& APieces,
                           const std::function<void(TWorkerSectionToSerial&)>& ASetup, int64_t* AAgain = nullptr) {
  const auto levels = NewData<TWorkerDetectLevels>();
  levels->SetActiveLevel(0.8);
  levels->SetInactiveLevel(2.0);
  const auto framing = NewData<TWorkerSectionToSerial>();
  framing->SetBaudrate(115200);
  if (ASetup) ASetup(*framing);
  TSideBySide reversed = [](int32_t tasks, const std::function<void(int32_t)>& run) {
    for (int32_t t = tasks - 1; t >= 0; --t) run(t);
  };
  framing->SetFramingPieces(APieces.Segments, APieces.Lead, APieces.Threads,
                            APieces.Reversed ? reversed : TSideBySide());
  TPieceFramed framed;
  for (const TKXDataPtr& part : CutRecord(ASignal, ACuts)) {
    const TKXDataPtr decoded = framing->Process(levels->Process(part));
    if (decoded) framed.Lows.push_back(decoded->GetArray()->GetLow());
    for (const TUartElement& e : UartElements(decoded)) framed.Elements.push_back(e);
  }
  if (AAgain) *AAgain = framing->PiecesFramedAgain();
  return framed;
}

}  // namespace

TEST(UartFramingPieces, EveryPieceGivesTheWordsOfOneFraming) {
  struct Case {
    const char* Name;
    std::vector<uint8_t> Samples;
    std::function<void(TWorkerSectionToSerial&)> Setup;
  };
  const TUartFormat parity{8, TUartParity::Even, 1, false};
  const std::vector<uint8_t> dense = GenerateUartCapture(DenseWords(1, 400, 3), {}, kPieceBitSamples, 0, 30).Samples;
  const std::vector<uint8_t> gapless = GenerateUartCapture(DenseWords(2, 300, 0), {}, kPieceBitSamples, 0, 30).Samples;
  std::vector<TUartEvent> breaks = DenseWords(3, 60, 2);
  for (size_t i = 5; i < breaks.size(); i += 9) breaks[i] = PieceBreak(12 + double(i % 7), 1 + double(i % 3));
  std::vector<TUartEvent> wrongParity = DenseWords(4, 120, 1);
  for (size_t i = 0; i < wrongParity.size(); i += 3) wrongParity[i].WrongParity = true;
  const std::vector<uint8_t> breakLine = GenerateUartCapture(breaks, {}, kPieceBitSamples, 0, 30).Samples;
  const std::vector<Case> cases{
      {"dense words at gaps shorter than a frame", dense, {}},
      {"words without gaps", gapless, {}},
      {"glitches inside words and gaps", WithGlitches(dense, 5, 80), {}},
      {"breaks and their marks", breakLine, {}},
      {"breaks whose last bit starts a word", breakLine,
       [](TWorkerSectionToSerial& w) { w.SetMarkAfterBreakWidthMin(0); }},
      {"idle elements", breakLine, [](TWorkerSectionToSerial& w) { w.SetIdleWidthMin(2); }},
      {"parity errors", GenerateUartCapture(wrongParity, parity, kPieceBitSamples, 0, 30).Samples,
       [](TWorkerSectionToSerial& w) { w.SetParityKind(spEven); }},
      // The record begins inside a word: its first words are framed out of step, and in doubt.
      {"a record that begins inside a word",
       std::vector<uint8_t>(dense.begin() + int64_t(3.5 * kPieceBitSamples), dense.end()),
       {}},
      {"a line read at the wrong rate", dense, [](TWorkerSectionToSerial& w) { w.SetBaudrate(115200 * 1.3); }},
  };
  const std::vector<TPieces> pieceTable{
      // A piece at every segment: every edge of the line is a piece's first, framed ahead from no
      // lead, so that the state guessed there is often wrong.
      {1, 0, 1 << 20}, {1, 1, 1 << 20}, {2, 3, 1 << 20, true}, {5, 8, 1 << 20}, {16, 64, 7, true}, {64, 384, 4},
  };
  int64_t framedAgain = 0, kept = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TKXDataPtr signal = UartLineSignal(TUartCapture{c.Samples, {}});
    const int64_t n = int64_t(c.Samples.size());
    for (const std::vector<int64_t>& cuts :
         {std::vector<int64_t>{}, std::vector<int64_t>{n / 3, n / 3 + 7, 2 * n / 3}}) {
      SCOPED_TRACE(cuts.size());
      const TPieceFramed expected = FrameInPieces(signal, cuts, {}, c.Setup);
      ASSERT_GT(expected.Elements.size(), 20u);
      for (const TPieces& pieces : pieceTable) {
        SCOPED_TRACE(testing::Message() << pieces.Segments << " segments, lead " << pieces.Lead);
        int64_t again = 0;
        EXPECT_EQ(FrameInPieces(signal, cuts, pieces, c.Setup, &again), expected);
        framedAgain += again;
        kept += again == 0;
      }
    }
  }
  // Both ways were taken: pieces whose guessed state held, and pieces framed again.
  EXPECT_GT(framedAgain, 0);
  EXPECT_GT(kept, 0);
}

namespace {

// The line decoded with its rate detected, in parts cut at ACuts, its framing in the pieces asked
// for: the words, and what the decoder said of the rate.
struct TDetectedInPieces {
  std::vector<TUartElement> Elements;
  std::vector<double> Alike;
  std::vector<std::pair<int64_t, double>> Changes;
  bool operator==(const TDetectedInPieces&) const = default;
};

TDetectedInPieces DetectInPieces(const TKXDataPtr& ASignal, const std::vector<int64_t>& ACuts, const TPieces& APieces) {
  const auto decoder = NewData<TWorkerSerialDecoder>();
  decoder->SetLevels(1.4, 1.2, true);
  decoder->SetAutoBaudrateSnapValues(StandardBaudrates());
  TSideBySide reversed = [](int32_t tasks, const std::function<void(int32_t)>& run) {
    for (int32_t t = tasks - 1; t >= 0; --t) run(t);
  };
  decoder->SetFramingPieces(APieces.Segments, APieces.Lead, APieces.Threads,
                            APieces.Reversed ? reversed : TSideBySide());
  TDetectedInPieces detected;
  for (const TKXDataPtr& part : CutRecord(ASignal, ACuts))
    for (const TUartElement& e : UartElements(decoder->Process(part))) detected.Elements.push_back(e);
  detected.Alike = decoder->AmbiguousBaudrates();
  // No rate found from a change is told as none (NaN is unequal to itself).
  for (const TBaudrateChange& c : decoder->BaudrateChanges())
    detected.Changes.emplace_back(c.Sample, std::isnan(c.Baudrate) ? 0 : c.Baudrate);
  return detected;
}

}  // namespace

TEST(UartFramingPieces, TheDetectedRateWatchedInPiecesSaysWhatOneFramingSays) {
  // A boot log whose rate changes (found again, or lost to one byte over and over), and one byte
  // over and over from the start: the words and what the decoder says of the rate are those of one
  // framing, wherever the parts and the pieces begin.
  std::mt19937 random(17);
  const auto words = [&](TUartLineWriter& line, int count) {
    for (int i = 0; i < count; ++i) {
      line.Word(uint16_t(random() & 0xFF));
      line.Idle(std::uniform_real_distribution<double>(0, 2)(random));
    }
  };
  TUartLineWriter changing({8, 0, 1, false}, 1e6 / 9600, 1);
  changing.Idle(20);
  words(changing, 40);
  changing.ChangeRate(kPieceBitSamples);
  words(changing, 600);
  TUartLineWriter lost({8, 0, 1, false}, kPieceBitSamples, 2);
  lost.Idle(20);
  words(lost, 300);
  lost.ChangeRate(2 * kPieceBitSamples);
  for (int i = 0; i < 200; ++i) lost.Word(0xFF);
  TUartLineWriter repeated({8, 0, 1, false}, kPieceBitSamples, 3);
  repeated.Idle(20);
  for (int i = 0; i < 400; ++i) repeated.Word(0xFF);
  for (TUartLineWriter* line : {&changing, &lost, &repeated}) {
    line->Idle(20);
    const TWrittenLine written = line->Written();
    const TKXDataPtr signal = UartLineSignal(TUartCapture{written.Samples, {}});
    const int64_t n = int64_t(written.Samples.size()),
                  at = written.RateChanges.empty() ? n / 2 : written.RateChanges[0];
    for (const std::vector<int64_t>& cuts :
         {std::vector<int64_t>{}, std::vector<int64_t>{at / 2, at + 40, (at + n) / 2}}) {
      SCOPED_TRACE(testing::Message() << n << " samples, " << cuts.size() << " cuts");
      const TDetectedInPieces expected = DetectInPieces(signal, cuts, {});
      ASSERT_TRUE(!expected.Changes.empty() || !expected.Alike.empty());
      for (const TPieces& pieces : {TPieces{1, 0, 1 << 20}, TPieces{5, 8, 1 << 20, true}, TPieces{64, 384, 4}})
        EXPECT_EQ(DetectInPieces(signal, cuts, pieces), expected)
            << pieces.Segments << " segments, lead " << pieces.Lead;
    }
  }
}
