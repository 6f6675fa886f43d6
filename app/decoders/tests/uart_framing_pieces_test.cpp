// The framing of a part in pieces side by side gives the words of one framing: wherever a piece
// begins (inside a word, on a frame's edge, inside a glitch, a break or a short gap) and whether
// the state it was framed ahead from holds or not.
#include "decoders/uart/section_to_serial_worker.h"

#include "decoders/tests/uart_test_data.h"

#include <gtest/gtest.h>

#include <algorithm>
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
