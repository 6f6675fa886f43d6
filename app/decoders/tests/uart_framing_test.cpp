#include "decoders/uart/section_to_serial_worker.h"
#include "decoders/uart/serial_decoder_worker.h"

#include "decoders/tests/uart_test_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr double kFramingBitSamples = 1e6 / 9600;  // 9600 Bd at 1 MS/s

std::vector<TUartElement> FramedAt9600(const std::vector<TUartEvent>& events, const TUartFormat& format,
                                       const std::function<void(TWorkerSectionToSerial&)>& setup = {},
                                       double trailingIdleBits = 12) {
  const TUartCapture capture = GenerateUartCapture(events, format, kFramingBitSamples, 0, trailingIdleBits);
  const auto worker = NewData<TWorkerSectionToSerial>();
  worker->SetDataBitCount(uint8_t(format.DataBits));
  if (setup) setup(*worker);
  return UartElements(worker->Process(UartLowRuns(UartLineSignal(capture))));
}

TUartEvent Word(uint16_t value, double gapBits = 1) { return TUartEvent{value, false, 0, gapBits, false}; }
TUartEvent Break(double bits, double gapBits = 1) { return TUartEvent{0, true, bits, gapBits, false}; }

// A line of (level, samples) runs, one sample a microsecond.
std::vector<uint8_t> LineOfRuns(const std::vector<std::pair<int, int>>& runs) {
  std::vector<uint8_t> samples;
  for (const auto& [level, count] : runs) samples.insert(samples.end(), size_t(count), uint8_t(level));
  return samples;
}

// The elements of ALine framed at ABaud (in the format ASetup gives, else 8N1), as one record and,
// when ACuts is given, as parts cut there.
std::vector<TUartElement> FramedLine(const std::vector<uint8_t>& ALine, double ABaud,
                                     const std::vector<int64_t>& ACuts = {},
                                     const std::function<void(TWorkerSectionToSerial&)>& ASetup = {}) {
  const TKXDataPtr signal = UartLineSignal(TUartCapture{ALine, {}});
  const auto levels = NewData<TWorkerDetectLevels>();
  levels->SetActiveLevel(0.8);
  levels->SetInactiveLevel(2.0);
  const auto worker = NewData<TWorkerSectionToSerial>();
  worker->SetBaudrate(ABaud);
  if (ASetup) ASetup(*worker);
  std::vector<TUartElement> elements;
  for (const TKXDataPtr& part : CutRecord(signal, ACuts))
    for (const TUartElement& e : UartElements(worker->Process(levels->Process(part)))) elements.push_back(e);
  return elements;
}

}  // namespace

TEST(UartFraming, AByteCoversItsStartEdgeToTheEndOfItsStopBit) {
  const TUartCapture capture = GenerateUartCapture({Word(0x55)}, {}, kFramingBitSamples);
  const auto worker = NewData<TWorkerSectionToSerial>();
  const std::vector<TUartElement> elements = UartElements(worker->Process(UartLowRuns(UartLineSignal(capture))));
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0].Data, 0x8055);
  EXPECT_EQ(elements[0].Flags, 0);
  EXPECT_EQ(elements[0].Begin, capture.Words[0].FirstSample);
  EXPECT_NEAR(double(elements[0].End), double(capture.Words[0].LastSample), 1);
}

TEST(UartFraming, WordCases) {
  struct Case {
    const char* name;
    std::vector<TUartEvent> events;
    TUartFormat format;
    std::function<void(TWorkerSectionToSerial&)> setup;
    std::vector<std::pair<uint16_t, uint16_t>> words;  // data word, flags
  };
  const auto parity = [](TSerialParityKind kind) {
    return [kind](TWorkerSectionToSerial& w) { w.SetParityKind(kind); };
  };
  const TUartFormat nineEven{9, TUartParity::Even, 1, false};
  TUartEvent wrong = Word(0x100);
  wrong.WrongParity = true;
  const std::vector<Case> cases{
      {"msb first", {Word(0x55)}, {}, [](TWorkerSectionToSerial& w) { w.SetBitOrder(boMSBFirst); }, {{0x80AA, 0}}},
      {"nine bits even parity",
       {Word(0x1FF), Word(0x100), wrong},
       nineEven,
       parity(spEven),
       {{0x91FF, 0x1000}, {0x9100, 0x1000}, {0x9100, 0x1001}}},
      {"mark parity", {Word(0x41)}, {8, TUartParity::Mark, 1, false}, parity(spMark), {{0x8041, 0x1000}}},
      {"parity read and not checked",
       {Word(0x100), wrong, Word(0x41)},
       nineEven,
       [](TWorkerSectionToSerial& w) {
         w.SetParityKind(spOdd);
         w.SetCheckParity(false);
       },
       {{0x9100, 0}, {0x9100, 0}, {0x9041, 0}}},
      {"space parity read as mark",
       {Word(0x41)},
       {8, TUartParity::Space, 1, false},
       parity(spMark),
       {{0x8041, 0x1001}}},
      // The next start bit lies where the stop bit should be.
      {"low stop position", {Word(0x41), Word(0xFF, 0)}, {8, TUartParity::None, 0, false}, {}, {{0x8041, 0x0002}}},
      {"multidrop address",
       {Word(0x141)},
       {9, TUartParity::None, 1, false},
       [](TWorkerSectionToSerial& w) {
         w.SetDataBitCount(8);
         w.SetMultidrop(true);
       },
       {{0x8041, 0x2000}}},
      {"break and mark after break", {Break(15), Word(0x41, 3)}, {}, {}, {{0, 0x8000}, {0, 0x4000}, {0x8041, 0}}},
      {"short break and mark",
       {Break(15), Word(0x41, 3)},
       {},
       [](TWorkerSectionToSerial& w) {
         w.SetBreakWidthMin(20);
         w.SetMarkAfterBreakWidthMin(5);
       },
       {{0, 0x8004}, {0, 0x4004}, {0x8041, 0}}},
      {"word straight after a break",
       {Break(12), Word(0x41, 0)},
       {},
       [](TWorkerSectionToSerial& w) { w.SetMarkAfterBreakWidthMin(0); },
       {{0, 0x8000}, {0x8041, 0}}},
      {"break below its minimum without mark",
       {Break(12), Word(0x41, 0)},
       {},
       [](TWorkerSectionToSerial& w) {
         w.SetMarkAfterBreakWidthMin(0);
         w.SetBreakWidthMin(13);
       },
       {{0, 0x8004}, {0x8041, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<uint16_t, uint16_t>> words;
    for (const TUartElement& e : FramedAt9600(c.events, c.format, c.setup)) words.emplace_back(e.Data, e.Flags);
    EXPECT_EQ(words, c.words);
  }
}

TEST(UartFraming, ALongMarkAfterAWordIsOneIdleElement) {
  for (const uint32_t idleMin : {0u, 10u}) {
    SCOPED_TRACE(idleMin);
    const std::vector<TUartElement> elements = FramedAt9600(
        {Word(0x41), Word(0x42, 3)}, {}, [idleMin](TWorkerSectionToSerial& w) { w.SetIdleWidthMin(idleMin); }, 21);
    if (idleMin == 0) {
      EXPECT_EQ(elements.size(), 2u);
      continue;
    }
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[2].Flags, UART_FLAG_ISIDLE);
    EXPECT_EQ(elements[2].Begin, elements[1].End + 1);
  }
}

TEST(UartFraming, RepeatedBreaksWithLongMarksYieldThreeElementsEach) {
  // Without a mark after break each low run gives a break, the word whose start bit is the
  // break's last bit period, and the idle stretch after that word.
  std::vector<TUartEvent> events;
  for (int i = 0; i < 50; ++i) events.push_back(Break(15, 30));
  const std::vector<TUartElement> elements = FramedAt9600(
      events, {},
      [](TWorkerSectionToSerial& w) {
        w.SetMarkAfterBreakWidthMin(0);
        w.SetIdleWidthMin(5);
      },
      30);
  ASSERT_EQ(elements.size(), 151u);  // the leading idle line, then three per run
  for (size_t i = 1; i < elements.size(); i += 3) {
    EXPECT_EQ(elements[i].Flags, UART_FLAG_ISBREAK);
    EXPECT_EQ(elements[i + 1].Data, 0x80FF);
    EXPECT_EQ(elements[i + 2].Flags, UART_FLAG_ISIDLE);
  }
}

TEST(UartFraming, EveryFormatDecodesWithTransmittersTwoPercentOff) {
  const std::vector<uint16_t> values{0x00, 0x1FF, 0x155, 0x0AA, 0x001, 0x100, 0x17E, 0x0C3};
  const std::pair<TUartParity, TSerialParityKind> parities[] = {{TUartParity::None, spNone},
                                                                {TUartParity::Odd, spOdd},
                                                                {TUartParity::Even, spEven},
                                                                {TUartParity::Mark, spMark},
                                                                {TUartParity::Space, spSpace}};
  const std::pair<double, TSerialStopBitKind> stops[] = {{1, sbOne}, {1.5, sbOneAndHalf}, {2, sbTwo}};
  for (int32_t bits = 5; bits <= 9; ++bits)
    for (const auto& [parity, kind] : parities)
      for (const auto& [stopBits, stopKind] : stops)
        for (const double error : {-0.02, 0.0, 0.02}) {
          SCOPED_TRACE(testing::Message()
                       << bits << " bits, parity " << int(kind) << ", stop " << stopBits << ", error " << error);
          // Back to back after a bit of mark: a record that begins at space shows no start edge.
          std::vector<TUartEvent> events;
          for (uint16_t v : values) events.push_back(Word(v, events.empty() ? 1 : 0));
          const TUartFormat format{bits, parity, stopBits, false};
          const TUartCapture capture = GenerateUartCapture(events, format, kFramingBitSamples, error);
          const auto worker = NewData<TWorkerSectionToSerial>();
          worker->SetDataBitCount(uint8_t(bits));
          worker->SetParityKind(kind);
          worker->SetStopBitKind(stopKind);
          const std::vector<TUartElement> elements =
              UartElements(worker->Process(UartLowRuns(UartLineSignal(capture))));
          ASSERT_EQ(elements.size(), values.size());
          for (size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(UARTMessageData(TUARTMessage{elements[i].Data, 0}), values[i] & ((1u << bits) - 1));
            EXPECT_EQ(elements[i].Flags & (UART_ERR_PARITY | UART_ERR_STOPBIT), 0) << i;
            EXPECT_NEAR(double(elements[i].Begin), double(capture.Words[i].FirstSample), 1);
          }
        }
}

TEST(UartFraming, AStreamGivesTheElementsOfTheWholeRecord) {
  std::vector<TUartEvent> events{Word(0x41), Word(0x42, 0), Break(15, 2), Word(0x43, 2), Word(0x44, 5)};
  const TUartCapture capture = GenerateUartCapture(events, {}, kFramingBitSamples);
  const TKXDataPtr signal = UartLineSignal(capture);
  const auto whole = NewData<TWorkerSectionToSerial>();
  const std::vector<TUartElement> expected = UartElements(whole->Process(UartLowRuns(signal)));
  ASSERT_EQ(expected.size(), 6u);
  const int64_t spb = int64_t(kFramingBitSamples);
  const std::vector<std::pair<const char*, std::vector<int64_t>>> cutTable{
      {"inside a word", {capture.Words[0].FirstSample + 4 * spb}},
      {"on a stop bit", {capture.Words[1].LastSample - spb / 2}},
      {"inside a break", {capture.Words[2].FirstSample + 7 * spb}},
      // The mark after the break ends the part and is held for the next, which ends inside a word.
      {"after the mark of a break", {capture.Words[3].FirstSample, capture.Words[3].FirstSample + 3 * spb}},
      {"just before the mark's end", {capture.Words[3].FirstSample - 1, capture.Words[3].FirstSample + 3 * spb}},
      {"just after the mark's end", {capture.Words[3].FirstSample + 1, capture.Words[3].FirstSample + 3 * spb}},
      {"everywhere",
       {capture.Words[0].FirstSample + 3 * spb, capture.Words[0].FirstSample + 3 * spb + 5,
        capture.Words[1].LastSample - 10, capture.Words[2].FirstSample + 9 * spb, capture.Words[4].FirstSample + 2}},
  };
  for (const auto& [name, cuts] : cutTable) {
    SCOPED_TRACE(name);
    const auto levels = NewData<TWorkerDetectLevels>();
    levels->SetActiveLevel(0.8);
    levels->SetInactiveLevel(2.0);
    const auto framing = NewData<TWorkerSectionToSerial>();
    std::vector<TUartElement> streamed;
    std::vector<int64_t> lows;
    for (const TKXDataPtr& part : CutRecord(signal, cuts)) {
      const TKXDataPtr decoded = framing->Process(levels->Process(part));
      if (decoded) lows.push_back(decoded->GetArray()->GetLow());
      for (const TUartElement& e : UartElements(decoded)) streamed.push_back(e);
    }
    EXPECT_EQ(streamed, expected);
  }
}

TEST(UartFraming, InvalidSettingsAreRefusedAndKept) {
  const auto worker = NewData<TWorkerSectionToSerial>();
  for (double rate : {0.0, 1e-7, -5.0, std::nan(""), double(INFINITY)})
    EXPECT_THROW(worker->SetBaudrate(rate), Exception) << rate;
  for (uint8_t bits : {0, 4, 10, 255}) EXPECT_THROW(worker->SetDataBitCount(bits), Exception) << int(bits);
  EXPECT_EQ(worker->Baudrate(), 9600);
  EXPECT_EQ(worker->DataBitCount(), 8);
  worker->SetBaudrate(1e-6);
  EXPECT_EQ(worker->Baudrate(), 1e-6);
}

TEST(UartFraming, InputOtherThanSectionsOnALinearBaseGivesNoOutput) {
  const auto worker = NewData<TWorkerSectionToSerial>();
  EXPECT_FALSE(worker->Process(SignalOf(vtFloat64, std::vector<double>{1, 0, 1})));
  EXPECT_FALSE(worker->Process(SectionData({{1, 2}}, nullptr)));
  EXPECT_FALSE(TWorkerSectionToSerial::Perform(SectionData({{1, 2}}, LinearBase()), 0, 8, 0, 1, spNone, sbOne, false));
}

TEST(UartFraming, ARunOfSpaceCountsEveryOneOfItsSamples) {
  // 0x58 at four samples a bit with a three-sample bit, as an asynchronous capture has them: the
  // last space run, four samples, is bit 7.
  const std::vector<uint8_t> line = LineOfRuns({{1, 48}, {0, 16}, {1, 8}, {0, 4}, {1, 3}, {0, 4}, {1, 44}});
  ASSERT_EQ(line.size(), 127u);
  const std::vector<TUartElement> elements = FramedLine(line, 250000);
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0].Data, 0x8058);
  EXPECT_EQ(elements[0].Flags, 0);
  EXPECT_EQ(elements[0].Begin, 48);
}

TEST(UartFraming, ARunEndingHalfwayBetweenTwoBoundariesTakesItsCountFromTheGrid) {
  // 8N1 at exactly eight samples a bit: after the start bit a mark of a bit and a half, two bits
  // to the even count from the grid's position (one from the start bit's begin, where the two and
  // a half bits would round to two), then five bits of space and mark: 0x83, its bits in doubt.
  const std::vector<TUartElement> mark = FramedLine(LineOfRuns({{1, 40}, {0, 8}, {1, 12}, {0, 44}, {1, 40}}), 125000);
  ASSERT_EQ(mark.size(), 1u);
  EXPECT_EQ(mark[0].Data, 0x8083);
  EXPECT_EQ(mark[0].Flags, UART_FLAG_BITSINDOUBT);
  EXPECT_EQ(mark[0].Begin, 40);
  // 300 Bd: the start bit, six bits of mark, then space to seven bits and a half from the start
  // bit's begin, which the grid's position, moved by a bit and by six in turn, places a hair past
  // half a bit, one cell (the count from the start bit's begin finds none): 0xBF, in doubt.
  const std::vector<TUartElement> space =
      FramedLine(LineOfRuns({{1, 10000}, {0, 3333}, {1, 20000}, {0, 1667}, {1, 20000}}), 300);
  ASSERT_EQ(space.size(), 1u);
  EXPECT_EQ(space[0].Data, 0x80BF);
  EXPECT_EQ(space[0].Flags & UART_FLAG_BITSINDOUBT, UART_FLAG_BITSINDOUBT);
  EXPECT_EQ(space[0].Begin, 10000);
}

TEST(UartFraming, ABitTheSamplingCannotSeparateCastsDoubtOnItsWord) {
  // 0x2C in 6N1 at exactly three samples a bit, bit 4 (space) split by a sample's glitch: its
  // three samples read space, mark, space, which at three samples a bit may be that bit or a mark
  // bit with its edges moved. Read as 0x3C either way, the word says its bits are in doubt; the
  // line without the glitch reads 0x2C clean. A glitch far shorter than a bit in its middle, at 17
  // samples a bit, is what a receiver sampling there reads, and casts doubt on the word too.
  const auto sixBits = [](TWorkerSectionToSerial& w) { w.SetDataBitCount(6); };
  const std::vector<std::pair<int, int>> clean{{1, 30}, {0, 9}, {1, 6}, {0, 3}, {1, 30}};
  const std::vector<TUartElement> read = FramedLine(LineOfRuns(clean), 1e6 / 3, {}, sixBits);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].Data, 0x602C);
  EXPECT_EQ(read[0].Flags, 0);
  const std::vector<TUartElement> split =
      FramedLine(LineOfRuns({{1, 30}, {0, 9}, {1, 6}, {0, 1}, {1, 1}, {0, 1}, {1, 30}}), 1e6 / 3, {}, sixBits);
  ASSERT_EQ(split.size(), 1u);
  EXPECT_EQ(split[0].Flags & UART_FLAG_BITSINDOUBT, UART_FLAG_BITSINDOUBT);
  const std::vector<TUartElement> glitch =
      FramedLine(LineOfRuns({{1, 170}, {0, 51}, {1, 34}, {0, 8}, {1, 1}, {0, 8}, {1, 170}}), 1e6 / 17, {}, sixBits);
  ASSERT_EQ(glitch.size(), 1u);
  EXPECT_EQ(glitch[0].Flags, UART_FLAG_BITSINDOUBT);
}

TEST(UartFraming, TwoToFourSamplesABitAtEveryPhase) {
  const std::vector<uint16_t> values{0x00, 0x55, 0xFF, 0xAA, 0x01, 0x80, 0x7E, 0xC3, 0x0F, 0xF0};
  // Gaps of fractions of a bit put every word at another phase of the samples.
  const double gaps[] = {0, 0.3, 1.55, 0.8, 2.25};
  for (const double samplesPerBit : {2.0, 2.5, 3.0, 4.0})
    for (const double lead : {1.0, 1.25, 1.5, 1.75}) {
      SCOPED_TRACE(testing::Message() << samplesPerBit << " samples a bit, " << lead << " bits before the first");
      std::vector<TUartEvent> events;
      for (size_t i = 0; i < values.size(); ++i) events.push_back(Word(values[i], i == 0 ? lead : gaps[i % 5]));
      const TUartCapture capture = GenerateUartCapture(events, {}, samplesPerBit);
      const std::vector<TUartElement> elements = FramedLine(capture.Samples, 1e6 / samplesPerBit);
      ASSERT_EQ(elements.size(), values.size());
      for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(elements[i].Data, 0x8000 | values[i]) << i;
        EXPECT_EQ(elements[i].Flags, 0) << i;
        EXPECT_EQ(elements[i].Begin, capture.Words[i].FirstSample) << i;
      }
    }
}

TEST(UartFraming, ABreakIsSpaceLongerThanAWholeFrame) {
  // Two samples a bit (500 kBd at 1 MS/s): 0x00 with its start bit is nine bit times of space,
  // which the samples show as 18 or 19; a break is space longer than start, data and stop bits.
  const auto twoStopBits = [](TWorkerSectionToSerial& w) { w.SetStopBitKind(sbTwo); };
  const TUartElement zero{0x8000, 0, 0, 0};
  const TUartElement brk{0, UART_FLAG_ISBREAK, 0, 0};
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> runs;
    std::function<void(TWorkerSectionToSerial&)> setup;
    std::vector<TUartElement> elements;  // data and flags
  };
  const std::vector<Case> cases{
      {"0x00 in 19 samples, 8N1", {{1, 10}, {0, 19}, {1, 3}, {0, 18}, {1, 10}}, {}, {zero, zero}},
      {"0x00 in 19 samples, 8N2", {{1, 10}, {0, 19}, {1, 5}, {0, 19}, {1, 10}}, twoStopBits, {zero, zero}},
      {"space of 11 bits, 8N1", {{1, 10}, {0, 22}, {1, 10}}, {}, {brk, {0, UART_FLAG_ISMARKAFTERBREAK, 0, 0}}},
      {"space of 12 bits, 8N2", {{1, 10}, {0, 24}, {1, 10}}, twoStopBits, {brk, {0, UART_FLAG_ISMARKAFTERBREAK, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TUartElement> got = FramedLine(LineOfRuns(c.runs), 500000, {}, c.setup);
    for (TUartElement& e : got) e.Begin = e.End = 0;
    EXPECT_EQ(got, c.elements);
  }
}

TEST(UartFraming, ABreakIsLongerThanAWholeFrameAndASampleAtOneToFourSamplesABit) {
  // 0x00 is start and data bits of space, a bit short of a frame; the sampling may stretch it by a
  // sample. Stretched so, it stays a word (whose stop bit the stretch may turn to space at one or
  // two samples a bit), and space a sample longer than a whole frame with its stop bits and a
  // sample is a break.
  for (const int spb : {1, 2, 3, 4}) {
    for (const int stop : {1, 2}) {
      SCOPED_TRACE(testing::Message() << spb << " samples a bit, " << stop << " stop bits");
      const auto stopBits = [stop](TWorkerSectionToSerial& w) { w.SetStopBitKind(stop == 2 ? sbTwo : sbOne); };
      const int frame = (10 + stop - 1) * spb;  // start, data and stop bits
      const std::vector<TUartElement> zero =
          FramedLine(LineOfRuns({{1, 12 * spb}, {0, 9 * spb + 1}, {1, 4 * spb}, {0, spb}, {1, 12 * spb}}), 1e6 / spb,
                     {}, stopBits);
      ASSERT_EQ(zero.size(), 2u) << testing::PrintToString(zero);
      EXPECT_EQ(zero[0].Data, 0x8000);
      EXPECT_EQ(zero[0].Flags & ~UART_ERR_STOPBIT, 0);
      EXPECT_EQ(zero[1].Data, 0x80FF);
      const std::vector<TUartElement> longest =
          FramedLine(LineOfRuns({{1, 12 * spb}, {0, frame + 1}, {1, 12 * spb}}), 1e6 / spb, {}, stopBits);
      ASSERT_FALSE(longest.empty());
      EXPECT_EQ(longest[0].Flags & UART_FLAG_ISBREAK, 0) << testing::PrintToString(longest);
      const std::vector<TUartElement> brk =
          FramedLine(LineOfRuns({{1, 12 * spb}, {0, frame + 2}, {1, 12 * spb}}), 1e6 / spb, {}, stopBits);
      ASSERT_EQ(brk.size(), 2u) << testing::PrintToString(brk);
      EXPECT_EQ(brk[0].Flags, UART_FLAG_ISBREAK);
      EXPECT_EQ(brk[1].Flags, UART_FLAG_ISMARKAFTERBREAK);
    }
  }
}

TEST(UartFraming, AnyTimeBaseGivesWholeBitCountsAndNoWrongFlag) {
  // A time base from a file or an option may make a sample any number of bits: a VCD timescale of
  // 10^30 fs (10^15 s a tick) makes 10^19 bits of one sample at 9600 Bd, more than any integer
  // holds; a spacing of 10^300 s an infinite number; one of 10^-300 s or a denormal no bit at all.
  // Each is read without undefined behaviour: the grid counts every run of space as a break of
  // at least its minimum (no too-short flag) where a sample is a bit or more, and no word where a
  // bit is more samples than the record holds. Both decoder chains, in parts too.
  const std::vector<std::pair<int, int>> runs{{1, 12}, {0, 9}, {1, 3}, {0, 1}, {1, 1}, {0, 40}, {1, 12}};
  for (const double delta : {1e15, 1e300, std::numeric_limits<double>::max(), 1e-300, 5e-324}) {
    SCOPED_TRACE(delta);
    const TKXDataPtr signal = UartLineSignal(TUartCapture{LineOfRuns(runs), {}}, delta);
    for (const std::vector<int64_t>& cuts : {std::vector<int64_t>{}, std::vector<int64_t>{10, 30}}) {
      const auto levels = NewData<TWorkerDetectLevels>();
      levels->SetActiveLevel(0.8);
      levels->SetInactiveLevel(2.0);
      const auto worker = NewData<TWorkerSectionToSerial>();
      worker->SetBreakWidthMin(22);
      std::vector<TUartElement> elements;
      for (const TKXDataPtr& part : CutRecord(signal, cuts))
        for (const TUartElement& e : UartElements(worker->Process(levels->Process(part)))) elements.push_back(e);
      if (delta < 1) {
        EXPECT_TRUE(elements.empty()) << testing::PrintToString(elements);
        continue;
      }
      ASSERT_EQ(elements.size(), 6u) << testing::PrintToString(elements);
      for (size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i].Flags, i % 2 ? UART_FLAG_ISMARKAFTERBREAK : UART_FLAG_ISBREAK) << i;
        EXPECT_LE(elements[i].Begin, elements[i].End) << i;
      }
    }
    // The whole chain, measuring its rate: a rate measured below the framing's least is no rate,
    // and the rate in force stays.
    const auto decoder = NewData<TWorkerSerialDecoder>();
    decoder->SetLevels(1.4, 1.2, true);
    decoder->SetAutoDetectBaudrate(true);
    EXPECT_NO_THROW(decoder->Process(signal));
    EXPECT_TRUE(std::isfinite(decoder->Baudrate()));
    EXPECT_GE(decoder->Baudrate(), 1e-6);
  }
}

TEST(UartFraming, ARecordThatEndsInsideTheStopBitsShowsNoStopBitError) {
  // 0x41 at 8N2 (four samples a bit), the record cut after a bit and a quarter of mark; a stop bit
  // at space still is an error at the end.
  const auto twoStopBits = [](TWorkerSectionToSerial& w) { w.SetStopBitKind(sbTwo); };
  const std::vector<std::pair<int, int>> word{{1, 20}, {0, 4}, {1, 4}, {0, 20}, {1, 4}, {0, 4}};
  std::vector<std::pair<int, int>> cutInStop = word, spaceAtStop = word;
  cutInStop.push_back({1, 5});
  spaceAtStop.back().second += 5;
  for (const int64_t cut : {int64_t(0), int64_t(30)}) {
    const std::vector<int64_t> cuts = cut ? std::vector<int64_t>{cut} : std::vector<int64_t>{};
    const std::vector<TUartElement> read = FramedLine(LineOfRuns(cutInStop), 250000, cuts, twoStopBits);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Data, 0x8041);
    EXPECT_EQ(read[0].Flags, 0);
    const std::vector<TUartElement> wrong = FramedLine(LineOfRuns(spaceAtStop), 250000, cuts, twoStopBits);
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(wrong[0].Flags, UART_ERR_STOPBIT);
  }
}

TEST(UartFraming, AWordCutBeforeItsStopBitsIsKeptAndSaysSo) {
  struct Case {
    const char* name;
    double baud;  // at 1 MS/s
    TSerialStopBitKind stop;
    TSerialParityKind parity;
    std::vector<std::pair<int, int>> runs;
    std::vector<TUartElement> read;
  };
  const uint16_t kept = UART_FLAG_STOPNOTSEEN;
  const Case cases[] = {
      // A last DMX512 slot at two samples a bit: its data bits end with the record.
      {"0x00 8N2, 2 samples a bit", 500000, sbTwo, spNone, {{1, 20}, {0, 18}}, {{0x8000, kept, 20, 37}}},
      {"0x80 8N1, its last data bit at mark",
       250000,
       sbOne,
       spNone,
       {{1, 20}, {0, 32}, {1, 4}},
       {{0x8080, kept, 20, 55}}},
      {"0x00 8E1 with its parity bit",
       250000,
       sbOne,
       spEven,
       {{1, 20}, {0, 40}},
       {{0x8000, uint16_t(kept | UART_FLAG_HASPARITY), 20, 59}}},
      // Nothing checked the word: it is not shown.
      {"0x00 8E1 cut before its parity bit", 250000, sbOne, spEven, {{1, 20}, {0, 36}}, {}},
      {"cut inside the data bits", 250000, sbOne, spNone, {{1, 20}, {0, 20}}, {}},
  };
  for (const Case& c : cases)
    for (const int64_t cut : {int64_t(0), int64_t(30)}) {
      const auto setup = [&c](TWorkerSectionToSerial& w) {
        w.SetStopBitKind(c.stop);
        w.SetParityKind(c.parity);
      };
      const std::vector<int64_t> cuts = cut ? std::vector<int64_t>{cut} : std::vector<int64_t>{};
      EXPECT_EQ(FramedLine(LineOfRuns(c.runs), c.baud, cuts, setup), c.read) << c.name << ", cut at " << cut;
    }
}

TEST(UartFraming, ARecordThatBeginsAtSpaceFramesFromItsFirstStopBitOfMark) {
  // "$GP" back to back, 13 bits of mark, "OK": cut inside the first data bit of "$" (a 0) or inside
  // the space of "P", the record shows no start edge of the word it begins in. A receiver takes the
  // falling edge after a stop bit's mark as a start edge, which may lie inside that word: the word
  // read from it, and each one read after a stop bit that reads space, is kept with its start in
  // doubt or as a framing error, never as a clean wrong word, and the words after the long mark
  // read as sent. Cut in a break, the break and the words after it read as sent.
  const double spb = 8;
  const TUartCapture text =
      GenerateUartCapture({Word('$'), Word('G', 0), Word('P', 0), Word('O', 12), Word('K', 0)}, {}, spb);
  const TUartCapture withBreak = GenerateUartCapture({Break(15), Word('A', 3), Word('B', 0)}, {}, spb);
  struct Case {
    const char* name;
    const TUartCapture& capture;
    int64_t from;
    uint16_t firstFlags;             // one of them at least
    std::vector<TUartElement> last;  // the record's last elements
  };
  const std::vector<TUartElement> ok{{0x8000 | 'O', 0, text.Words[3].FirstSample, 0},
                                     {0x8000 | 'K', 0, text.Words[4].FirstSample, 0}};
  constexpr uint16_t kOutOfStep = UART_ERR_STOPBIT | UART_FLAG_STARTINDOUBT;
  const std::vector<Case> cases{
      {"in a data bit", text, text.Words[0].FirstSample + int64_t(1.5 * spb), kOutOfStep, ok},
      {"in a start bit", text, text.Words[2].FirstSample + 2, kOutOfStep, ok},
      {"in a break",
       withBreak,
       withBreak.Words[0].FirstSample + 3,
       UART_FLAG_ISBREAK,
       {{0, UART_FLAG_ISMARKAFTERBREAK, 0, 0}, {0x8000 | 'A', 0, 0, 0}, {0x8000 | 'B', 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> line(c.capture.Samples.begin() + c.from, c.capture.Samples.end());
    ASSERT_EQ(line[0], 0);
    const std::vector<TUartElement> whole = FramedLine(line, 1e6 / spb);
    ASSERT_GT(whole.size(), c.last.size());
    EXPECT_NE(whole[0].Flags & c.firstFlags, 0);
    const size_t skipped = whole.size() - c.last.size();
    for (size_t i = 0; i < c.last.size(); ++i) {
      const TUartElement& got = whole[skipped + i];
      EXPECT_EQ(got.Data, c.last[i].Data) << i;
      EXPECT_EQ(got.Flags, c.last[i].Flags) << i;
      if (c.last[i].Begin) {
        EXPECT_EQ(got.Begin, c.last[i].Begin - c.from) << i;
      }
    }
    // Every word before the long mark is out of step: none reads as a clean word.
    for (size_t i = 0; i < skipped; ++i) {
      if (!(whole[i].Flags & UART_FLAG_ISBREAK)) {
        EXPECT_NE(whole[i].Flags & kOutOfStep, 0) << testing::PrintToString(whole);
      }
    }
    // The same from parts of a stream, cut inside the first words and their marks.
    for (const int64_t cut : {int64_t(5), int64_t(3 * spb), int64_t(25 * spb), int64_t(31 * spb)}) {
      EXPECT_EQ(FramedLine(line, 1e6 / spb, {cut}), whole) << "cut at " << cut;
    }
  }
}

TEST(UartFraming, AStopBitAtSpaceOnALineThatBeganAtMarkCastsNoDoubtOnTheNextWord) {
  // 0x0F whose stop bit reads space (eight samples a bit), a bit of mark, then 0x41.
  const std::vector<TUartElement> elements = FramedLine(
      LineOfRuns({{1, 80}, {0, 8}, {1, 32}, {0, 40}, {1, 8}, {0, 8}, {1, 8}, {0, 40}, {1, 8}, {0, 8}, {1, 80}}),
      125000);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].Data, 0x800F);
  EXPECT_EQ(elements[0].Flags, UART_ERR_STOPBIT);
  EXPECT_EQ(elements[1].Data, 0x8041);
  EXPECT_EQ(elements[1].Flags, 0);
}

TEST(UartFraming, ALineThatBeginsLowReadsTheWordsAfterAStopBitOfMark) {
  // Low for 0.3 to 3 bits, at mark for one to nine, then "Hi!" back to back, as a simulator's
  // bench or a capture started while the line is low begins, at 1 MS/s from 3 to 104 samples a
  // bit. After a mark shorter than a word's data bits the first word follows a mark that could lie
  // inside a word: its start is in doubt, and it says so; its stop bit is mark, so it has no
  // framing error. It is never dropped.
  for (const double spb : {3.0, 4.0, 1e6 / 115200, 1e6 / 9600}) {
    for (const double low : {0.3, 1.0, 3.0}) {
      for (const double mark : {1.0, 4.0, 7.0, 9.0}) {
        SCOPED_TRACE(testing::Message() << spb << " samples a bit, low " << low << ", mark " << mark);
        TUartCapture capture = GenerateUartCapture({Word(0x48, low + mark), Word(0x69, 0), Word(0x21, 0)}, {}, spb);
        std::fill_n(capture.Samples.begin(), int64_t(std::lround(low * spb)), uint8_t(0));
        ASSERT_EQ(capture.Samples[0], 0);
        const std::vector<TUartElement> whole = FramedLine(capture.Samples, 1e6 / spb);
        ASSERT_EQ(whole.size(), 3u) << testing::PrintToString(whole);
        const uint16_t expected[] = {0x8048, 0x8069, 0x8021};
        for (size_t i = 0; i < whole.size(); ++i) {
          EXPECT_EQ(whole[i].Data, expected[i]) << i;
          EXPECT_EQ(whole[i].Begin, capture.Words[i].FirstSample) << i;
        }
        EXPECT_EQ(whole[0].Flags, mark < 8 ? uint16_t(UART_FLAG_STARTINDOUBT) : uint16_t(0));
        EXPECT_EQ(whole[1].Flags, 0);
        EXPECT_EQ(whole[2].Flags, 0);
        for (const double cut : {0.5, 3.0, 7.0})
          EXPECT_EQ(FramedLine(capture.Samples, 1e6 / spb, {int64_t(cut * spb)}), whole) << "cut at " << cut;
      }
    }
  }
}

TEST(UartFraming, ALineThatBeginsLowForMoreThanAFrameBeginsWithABreak) {
  // Low for a frame and a half, a bit of mark, then "Hi": the break, its mark, and both words,
  // none of them in doubt.
  for (const double spb : {2.0, 4.0, 1e6 / 9600}) {
    SCOPED_TRACE(spb);
    TUartCapture capture = GenerateUartCapture({Word(0x48, 16), Word(0x69, 0)}, {}, spb);
    std::fill_n(capture.Samples.begin(), int64_t(std::lround(15 * spb)), uint8_t(0));
    const std::vector<TUartElement> whole = FramedLine(capture.Samples, 1e6 / spb);
    ASSERT_EQ(whole.size(), 4u) << testing::PrintToString(whole);
    EXPECT_EQ(whole[0].Flags, UART_FLAG_ISBREAK);
    EXPECT_EQ(whole[1].Flags, UART_FLAG_ISMARKAFTERBREAK);
    EXPECT_EQ(whole[2].Data, 0x8048);
    EXPECT_EQ(whole[2].Flags, 0);
    EXPECT_EQ(whole[3].Flags, 0);
  }
}

TEST(UartFraming, ToggleFasterThanTheBaudRateStartsNoWordAndSpaceOfAFrameIsABreak) {
  // A 200 kHz square wave on a 115200 Bd line at 1 MS/s, then space for 46 bits: no word, one
  // break.
  std::vector<std::pair<int, int>> runs{{1, 20}};
  for (int i = 0; i < 60; ++i) runs.insert(runs.end(), {{0, 2}, {1, 3}});
  runs.insert(runs.end(), {{0, 400}, {1, 200}});
  EXPECT_EQ(FramedLine(LineOfRuns(runs), 115200),
            (std::vector<TUartElement>{{0, UART_FLAG_ISBREAK, 320, 719}, {0, UART_FLAG_ISMARKAFTERBREAK, 719, 919}}));
  // A word whose line stays at space for 30 bits from its fifth data bit on: the word with its
  // stop-bit error, then the rest of the space as a break.
  const std::vector<TUartElement> elements =
      FramedLine(LineOfRuns({{1, 80}, {0, 8}, {1, 32}, {0, 240}, {1, 80}}), 125000);
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[0].Data, 0x800F);
  EXPECT_EQ(elements[0].Flags, UART_ERR_STOPBIT);
  EXPECT_EQ(elements[0].Begin, 80);
  EXPECT_EQ(elements[1].Flags, UART_FLAG_ISBREAK);
  EXPECT_EQ(elements[1].Begin, elements[0].End + 1);
  EXPECT_EQ(elements[1].End, 359);
  EXPECT_EQ(elements[2].Flags, UART_FLAG_ISMARKAFTERBREAK);
}
