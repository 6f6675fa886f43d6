// The serial analyzer on the demo instrument's "UART 9600 8N1" line as its automatic set-up
// records it: 1 ms records at 5 MS/s, each 20 % before a rising edge, less than one word long.
#include "decoders/uart/serial_analyzer_block.h"
#include "decoders/uart/serial_decoder_worker.h"

#include "decoders/tests/uart_test_data.h"
#include "processing/tests/worker_block_test_helpers.h"

#include "arrays/uart_message.h"
#include "workers/bridges/source2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

constexpr double kUnitsPerSample = 2;  // 0.1 µs units at 5 MS/s
constexpr int64_t kRecordSamples = 5000;
constexpr double kPreTrigger = 0.2;
const std::string kFirstMessage = "Hello, Lumetra!\r\n";

// The demo's line: 0 V at rest and for a space, 3.3 V for a mark, the message's words back to
// back at 9600 Bd from 1.1451 ms on. Times in 0.1 µs, each step truncated as the demo places it.
struct TDemoUartLine {
  std::vector<std::pair<double, bool>> Steps{{0, false}};  // from this time on: mark or not

  TDemoUartLine() {
    const double bit = 1e7 / 9600;
    double t = 11451;
    const auto add = [&](bool mark) {
      Steps.push_back({std::floor(t), mark});
      t += bit;
    };
    for (const char c : kFirstMessage) {
      add(false);
      for (int b = 0; b < 8; ++b) add(((uint8_t(c) >> b) & 1) != 0);
      add(true);
    }
    Steps.push_back({std::floor(t), false});
  }

  bool MarkAt(double t) const {
    bool mark = false;
    for (const auto& [from, level] : Steps) {
      if (from > t) break;
      mark = level;
    }
    return mark;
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
    for (int64_t n = 0; n < count; ++n)
      volts.push_back((MarkAt(start + kUnitsPerSample * double(n)) ? 3.3 : 0.0) + noise(random));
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
    if (analyzer->GetSourceCount() == 0) EXPECT_EQ(analyzer->ConnectSource(feeder->Source()), connect_result::Done);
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
  // The line rests at its space level, so the first words have no start edge of their own and
  // are misread until a stop bit meets a start bit; from there on every word is whole. A
  // logic-level line needs the inverted sense.
  const TDemoUartLine line;
  TAnalyzerOnFeeder bench;
  bench.analyzer->SerialWorker()->SetInvert(true);
  std::mt19937 random(9600);
  const std::vector<TUartElement> words = bench.Decode(line.Record(0, 20 * kRecordSamples, random));
  EXPECT_EQ(bench.analyzer->SerialWorker()->Baudrate(), 9600);
  std::string valid;
  for (const TUartElement& e : words)
    if (UARTMessageValid(TUARTMessage{e.Data, e.Flags}) && e.Data >> 12 == 8) valid += char(e.Data & 0xFF);
  EXPECT_TRUE(valid.ends_with(" Lumetra!\r\n")) << valid;
}
