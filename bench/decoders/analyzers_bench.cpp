// SPDX-License-Identifier: GPL-3.0-or-later
// The serial and I2C analyzers on the captures of the chain benchmarks (uart_bench.cpp's
// Sparse10MSs: 8N1 at 115200 Bd, 10 MS/s, 2*10^7 samples; two_line_bench.cpp's I2C: 2*10^6 samples
// of 100 kHz at 1 MS/s) as Float64 volts, decoded without a window (the log text made, not shown),
// so that one run reports them beside the chains and sigrok-cli on the same samples. The
// analyzers serve a readable log; the chains are the fast path.
#include <benchmark/benchmark.h>

#include "i2c_capture_generator.h"
#include "uart_capture_generator.h"

#include "decoders/analyzers/i2c_protocol_decoder.h"
#include "decoders/analyzers/serial_analyzer_line.h"

#include <vector>

namespace {

struct TAnalyzerBenchVolts {
  std::vector<double> First, Second;
};

const TAnalyzerBenchVolts& SerialAnalyzerBenchVolts() {
  static const TAnalyzerBenchVolts volts = [] {
    TAnalyzerBenchVolts v;
    for (uint8_t mark : RandomUartCapture(2025, 20'000'000, 10e6 / 115200, {}, 20, false).Samples)
      v.First.push_back(mark ? 3.3 : 0.0);
    return v;
  }();
  return volts;
}

const TAnalyzerBenchVolts& I2CAnalyzerBenchVolts() {
  static const TAnalyzerBenchVolts volts = [] {
    TI2CTransferSpec t;
    t.Data = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    TAnalyzerBenchVolts v;
    for (uint8_t sample : GenerateI2CCapture(std::vector<TI2CTransferSpec>(2'000'000 / 870, t), 10).Samples) {
      v.First.push_back((sample & 1) ? 3.3 : 0.0);
      v.Second.push_back((sample & 2) ? 3.3 : 0.0);
    }
    return v;
  }();
  return volts;
}

void BM_SerialAnalyzer(benchmark::State& state) {
  const std::vector<double>& x = SerialAnalyzerBenchVolts().First;
  TSerialAnalyzerSettings1 config;
  config.BitRate = 115200;
  config.SignalType = TSerialAnalyzerSignalType::stInverted;
  for (auto _ : state) {
    TSerialAnalyzerLine line(config);
    QStringList log;
    line.DecodeBlock(x.data(), int64_t(x.size()), 10e6, false, "RX", log);
    WriteSerialFrames({&line}, {"RX"}, log);
    benchmark::DoNotOptimize(log.size());
  }
  state.counters["samples/s"] = benchmark::Counter(double(x.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_I2CAnalyzer(benchmark::State& state) {
  const TAnalyzerBenchVolts& v = I2CAnalyzerBenchVolts();
  for (auto _ : state) {
    TI2CProtocolDecoder decoder;
    decoder.Decode(v.First.data(), v.Second.data(), int64_t(v.First.size()), 3.3, false, true, "SCL", "SDA", {});
    benchmark::DoNotOptimize(decoder.Lines().size());
  }
  state.counters["samples/s"] =
      benchmark::Counter(double(v.First.size()), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_SerialAnalyzer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_I2CAnalyzer)->Unit(benchmark::kMillisecond);

}  // namespace
