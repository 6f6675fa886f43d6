// Generated UART lines decoded with the baud rate detected: rates, samples a bit and framings. A
// line is read whole, or in part with what it misses flagged, or not at all with the decoder saying
// it found no rate; never with a wrong word shown as good.
#include "decoders/uart/serial_decoder_worker.h"
#include "decoders/uart/standard_baudrates.h"

#include "decoders/tests/uart_test_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

struct TTableFraming {
  const char* Name;
  TUartFormat Format;
  TSerialParityKind Parity;
  TSerialStopBitKind Stop;
};

const TTableFraming kTableFramings[] = {
    {"8N1", {8, TUartParity::None, 1, false}, spNone, sbOne},
    {"8N2", {8, TUartParity::None, 2, false}, spNone, sbTwo},
    {"7E1", {7, TUartParity::Even, 1, false}, spEven, sbOne},
    {"8E1", {8, TUartParity::Even, 1, false}, spEven, sbOne},
    {"8O1", {8, TUartParity::Odd, 1, false}, spOdd, sbOne},
    {"7O2", {7, TUartParity::Odd, 2, false}, spOdd, sbTwo},
    {"9N1", {9, TUartParity::None, 1, false}, spNone, sbOne},
    {"5N1", {5, TUartParity::None, 1, false}, spNone, sbOne},
    {"6N1", {6, TUartParity::None, 1, false}, spNone, sbOne},
    {"8N1.5", {8, TUartParity::None, 1.5, false}, spNone, sbOneAndHalf},
};

const double kTableRates[] = {300,   600,   1200,  1800,  2400,   4800,   9600,   14400,  19200,  31250,  38400,
                              56000, 57600, 62500, 76800, 115200, 128000, 230400, 250000, 460800, 921600, 1000000};

// 4.34 and 5.43: 230400 Bd at 1 MS/s, 921600 Bd at 5 MS/s.
const double kTableSamplesPerBit[] = {2, 2.5, 3, 4, 1e6 / 230400, 5, 5e6 / 921600, 5.5, 7, 8, 12, 17, 50, 100};

constexpr uint16_t kWordFlags =
    UART_ERR_PARITY | UART_ERR_STOPBIT | UART_ERR_TOOSHORT | UART_FLAG_STARTINDOUBT | UART_FLAG_STOPNOTSEEN;
constexpr uint16_t kNoWord = UART_FLAG_ISBREAK | UART_FLAG_ISMARKAFTERBREAK | UART_FLAG_ISIDLE;
constexpr int32_t kWordsALine = 24;

enum class TLineOutcome { Whole, Part, NoRateSaid, WrongWord, NothingSaid };

struct TLineCounts {
  int32_t Whole = 0, Part = 0, NoRateSaid = 0, WrongWord = 0, NothingSaid = 0;
  void Add(TLineOutcome outcome) {
    switch (outcome) {
      case TLineOutcome::Whole: ++Whole; break;
      case TLineOutcome::Part: ++Part; break;
      case TLineOutcome::NoRateSaid: ++NoRateSaid; break;
      case TLineOutcome::WrongWord: ++WrongWord; break;
      case TLineOutcome::NothingSaid: ++NothingSaid; break;
    }
  }
};

TLineOutcome DecodeLine(double rate, double samplesPerBit, const TTableFraming& framing, uint32_t seed) {
  const double bitsAFrame = 3 + framing.Format.DataBits + framing.Format.StopBits;
  const int64_t samples = int64_t(kWordsALine * (bitsAFrame + 2) * samplesPerBit);
  const TUartCapture capture = RandomUartCapture(seed, samples, samplesPerBit, framing.Format, 3, false);
  const auto worker = NewData<TWorkerSerialDecoder>();
  worker->SetLevels(1.65, 0.5, true);
  worker->SetAutoBaudrateSnapValues(StandardBaudrates());
  worker->SetDataBitCount(uint8_t(framing.Format.DataBits));
  worker->SetParityKind(framing.Parity);
  worker->SetStopBitKind(framing.Stop);
  const std::vector<TUartElement> read =
      UartElements(worker->Process(UartLineSignal(capture, 1 / (rate * samplesPerBit))));
  int32_t good = 0, words = 0;
  for (const TUartElement& e : read) {
    if (e.Flags & kNoWord) continue;
    ++words;
    const TUartTruth* sent = nullptr;
    for (const TUartTruth& t : capture.Words)
      if (std::abs(double(e.Begin - t.FirstSample)) <= samplesPerBit / 2 + 1) sent = &t;
    const bool right = sent && (e.Data & 0x1FF) == sent->Value && bool(e.Flags & UART_ERR_PARITY) == sent->ParityError;
    const bool flagged = e.Flags & (kWordFlags & ~UART_ERR_PARITY);
    if (right && !(e.Flags & UART_ERR_STOPBIT)) ++good;
    if (!right && !flagged) return TLineOutcome::WrongWord;
  }
  if (words == 0) return worker->BaudrateNotFound() ? TLineOutcome::NoRateSaid : TLineOutcome::NothingSaid;
  return good == int32_t(capture.Words.size()) ? TLineOutcome::Whole : TLineOutcome::Part;
}

}  // namespace

TEST(DetectedRateTable, EveryLineIsReadOrSaysItFoundNoRate) {
  std::map<double, TLineCounts> bySamplesPerBit;
  std::map<std::string, TLineCounts> byFraming;
  TLineCounts all;
  uint32_t seed = 1;
  for (const double rate : kTableRates)
    for (const double samplesPerBit : kTableSamplesPerBit)
      for (const TTableFraming& framing : kTableFramings) {
        const TLineOutcome outcome = DecodeLine(rate, samplesPerBit, framing, seed++);
        EXPECT_NE(outcome, TLineOutcome::WrongWord)
            << rate << " Bd, " << samplesPerBit << " samples a bit, " << framing.Name;
        EXPECT_NE(outcome, TLineOutcome::NothingSaid)
            << rate << " Bd, " << samplesPerBit << " samples a bit, " << framing.Name;
        bySamplesPerBit[samplesPerBit].Add(outcome);
        byFraming[framing.Name].Add(outcome);
        all.Add(outcome);
      }
  // The table for the record: whole / in part / "no baud rate found" / wrong word shown as good /
  // nothing read and nothing said.
  const auto print = [](const std::string& row, const TLineCounts& c) {
    std::printf("%-10s %5d %5d %5d %5d %5d\n", row.c_str(), c.Whole, c.Part, c.NoRateSaid, c.WrongWord, c.NothingSaid);
  };
  std::printf("%-10s %5s %5s %5s %5s %5s\n", "", "whole", "part", "norate", "wrong", "silent");
  for (const auto& [samplesPerBit, counts] : bySamplesPerBit) print(std::to_string(samplesPerBit), counts);
  for (const auto& [name, counts] : byFraming) print(name, counts);
  print("all", all);
}
