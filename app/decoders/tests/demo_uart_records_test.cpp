// SPDX-License-Identifier: GPL-3.0-or-later
// The serial analyzer on the demo instrument's "UART 9600 8N1" line as its automatic set-up
// records it: 1 ms records at 5 MS/s, each 20 % before a rising edge, less than one word long.
#include "decoders/uart/serial_analyzer_block.h"
#include "decoders/uart/serial_decoder_worker.h"

#include "decoders/tests/uart_test_data.h"
#include "processing/tests/worker_block_test_helpers.h"

#include "arrays/uart_message.h"
#include "workers/bridges/source2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace {

constexpr double kUnitsPerSample = 2;  // 0.1 µs units at 5 MS/s
constexpr int64_t kRecordSamples = 5000;
constexpr double kPreTrigger = 0.2;
const std::string kMessages[] = {"Hello, Lumetra!\r\n", "Demo 9600 baud\r\n"};
constexpr double kBitUnits = 1e7 / 9600;

// The demo's line: 3.3 V at rest and for a mark, 0 V for a space; the first message's words back
// to back at 9600 Bd from 1.1451 ms on, the second's 21.6 ms after it. Times in 0.1 µs, each step
// truncated as the demo places it.
struct TDemoUartLine {
  struct TWord {
    double Start;
    char Sent;
  };
  std::vector<std::pair<double, bool>> Steps{{-1e300, true}};  // from this time on: mark or not
  std::vector<TWord> Words;

  TDemoUartLine() {
    double t = 11451;
    const auto add = [&](bool mark) {
      Steps.push_back({std::floor(t), mark});
      t += kBitUnits;
    };
    for (const std::string& message : kMessages) {
      if (&message != kMessages) {
        Steps.push_back({std::floor(t), true});
        t += 216000;
      }
      for (const char c : message) {
        Words.push_back({t, c});
        add(false);
        for (int b = 0; b < 8; ++b) add(((uint8_t(c) >> b) & 1) != 0);
        add(true);
      }
    }
    Steps.push_back({std::floor(t), true});
  }

  std::vector<double> RisingEdges() const {
    std::vector<double> edges;
    for (size_t i = 1; i < Steps.size(); ++i)
      if (Steps[i].second && !Steps[i - 1].second) edges.push_back(Steps[i].first);
    return edges;
  }

  // A record in volts with the demo's noise, declared over the 8 V range it is measured in.
  TKXDataPtr Record(double start, int64_t count, std::mt19937& random) const {
    std::normal_distribution<double> noise(0, 0.03);
    std::vector<double> volts;
    size_t step = 0;
    for (int64_t n = 0; n < count; ++n) {
      const double t = start + kUnitsPerSample * double(n);
      while (step + 1 < Steps.size() && Steps[step + 1].first <= t) ++step;
      volts.push_back((Steps[step].second ? 3.3 : 0.0) + noise(random));
    }
    const auto factory = CreateDataFactory(SignalOf(vtFloat64, volts, kUnitsPerSample * 1e-7));
    factory->SetUnit(QStringLiteral("V"));
    factory->SetRanged(true);
    factory->SetMin(-8);
    factory->SetMax(8);
    return factory->Build();
  }
};

// The analyzer as the quick function places it: on the channel's source, which publishes every
// record as a data set of its own.
struct TAnalyzerOnFeeder {
  ComPtr<TFeederBlock> feeder = Feeder();
  ComPtr<TIOSerialAnalyzer> analyzer = MakeForThisTest<TIOSerialAnalyzer>(nullptr);
  std::vector<TUartElement> Decode(const TKXDataPtr& record) {
    feeder->Feed(record);
    if (analyzer->GetSourceCount() == 0) {
      EXPECT_EQ(analyzer->ConnectSource(feeder->Source()), connect_result::Done);
    }
    return UartElements(QueryAs<ISource2>(analyzer->GetOutput(0))->GetData());
  }
};

}  // namespace

TEST(DemoUartRecords, EveryShortRecordKeepsTheStandardRate) {
  // Runs cut by a record's borders, and the few long runs of a record, measure no bit: the
  // rate detected before (or the default) stays.
  const TDemoUartLine line;
  TAnalyzerOnFeeder bench;
  std::mt19937 random(126);
  for (const double edge : line.RisingEdges()) {
    SCOPED_TRACE(edge);
    bench.Decode(line.Record(edge - kPreTrigger * kRecordSamples * kUnitsPerSample, kRecordSamples, random));
    EXPECT_EQ(bench.analyzer->SerialWorker()->Baudrate(), 9600);
    EXPECT_TRUE(bench.analyzer->SerialWorker()->AutoDetectBaudrate());
  }
}

TEST(DemoUartRecords, ARecordOfTheWholeMessageReadsItsWordsAt9600Baud) {
  // From the line's rest the first start edge is in the record: every word is read.
  const TDemoUartLine line;
  TAnalyzerOnFeeder bench;
  bench.analyzer->SerialWorker()->SetInvert(true);
  std::mt19937 random(9600);
  const std::vector<TUartElement> words = bench.Decode(line.Record(0, 20 * kRecordSamples, random));
  EXPECT_EQ(bench.analyzer->SerialWorker()->Baudrate(), 9600);
  std::string valid;
  for (const TUartElement& e : words)
    if (UARTMessageValid(TUARTMessage{e.Data, e.Flags}) && e.Data >> 12 == 8) valid += char(e.Data & 0xFF);
  EXPECT_EQ(valid, kMessages[0]);
}

TEST(DemoUartRecords, RecordsOfTwentyWordsReadEveryWholeWordAsSent) {
  // Records as long as the serial quick function makes them. A record that starts inside the
  // back-to-back words shows a data bit's falling edge before the first start edge, and text
  // frames out of step from there for many words; the framing begins where the words do, so
  // every word the record holds whole is read as sent, and nothing else is read as a valid word.
  // Whether or not anybody told the analyzer the sense: the line's levels, ground and 3.3 V, are
  // a logic-level line's.
  constexpr int64_t kWordRecord = 104167;  // twenty 8N1 words at 9600 Bd, 5 MS/s
  constexpr uint16_t kNoWord = UART_FLAG_ISBREAK | UART_FLAG_ISMARKAFTERBREAK | UART_FLAG_ISIDLE;
  const TDemoUartLine line;
  for (const bool senseSet : {true, false}) {
    SCOPED_TRACE(senseSet ? "inverted as set" : "sense read from the line");
    TAnalyzerOnFeeder bench;
    if (senseSet) bench.analyzer->SerialWorker()->SetInvert(true);
    std::mt19937 random(8);
    const std::vector<double> edges = line.RisingEdges();
    for (size_t e = 0; e < edges.size(); e += 3) {
      const double start = edges[e] - kPreTrigger * double(kWordRecord) * kUnitsPerSample;
      const double end = start + double(kWordRecord) * kUnitsPerSample;
      SCOPED_TRACE(start);
      const std::vector<TUartElement> elements = bench.Decode(line.Record(start, kWordRecord, random));
      EXPECT_EQ(bench.analyzer->SerialWorker()->Baudrate(), 9600);
      EXPECT_TRUE(bench.analyzer->SerialWorker()->Invert());
      std::string read, whole;
      for (const TUartElement& element : elements) {
        if ((element.Flags & kNoWord) || !UARTMessageValid(TUARTMessage{element.Data, element.Flags})) continue;
        const double at = start + double(element.Begin) * kUnitsPerSample;
        const auto sent = std::find_if(line.Words.begin(), line.Words.end(), [at](const TDemoUartLine::TWord& w) {
          return std::fabs(w.Start - at) < kBitUnits / 2;
        });
        ASSERT_NE(sent, line.Words.end()) << "a valid word read at " << at << " where none was sent";
        EXPECT_EQ(element.Data, 0x8000 | uint8_t(sent->Sent)) << at;
        read += sent->Sent;
      }
      // Whole in the record: from its start bit to the middle of its stop bit.
      for (const TDemoUartLine::TWord& w : line.Words)
        if (w.Start >= start && w.Start + 9.5 * kBitUnits <= end) whole += w.Sent;
      EXPECT_EQ(read, whole);
    }
  }
}
