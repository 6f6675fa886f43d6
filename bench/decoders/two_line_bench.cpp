// SPDX-License-Identifier: GPL-3.0-or-later
// The I2C and SPI chains against sigrok-cli on generated capture files: 2 x 10^6 samples of
// 100 kHz I2C at 1 MS/s (an address and eight data bytes, repeated) and 5 x 10^6 samples of SPI
// mode 0 with 8-bit words at 5 samples per clock half. The chains run in-process as
// lumetra-decode runs them, as one record and as parts of 2^20 samples; sigrok-cli decodes the
// same file as a child process, timed from start to exit, and reports how many times faster each
// way of the chain was. Beside them, the common index base of the I2C capture's two edge streams
// against std::merge of the same positions, and the two lines read together from their samples
// against an edge detector per line and that common base.
#include <benchmark/benchmark.h>

#include "capture_data.h"
#include "capture_file.h"
#include "capture_generator.h"
#include "decoder_chains.h"
#include "i2c_capture_generator.h"
#include "spi_capture_generator.h"

#include "decoders/edges/paired_byte_edges.h"
#include "decoders/edges/same_index_base_worker.h"
#include "processing/pulse/edge_detection_worker.h"

#include "data/array_services.h"
#include "data/data_flags.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int64_t kTwoLineBenchPart = int64_t(1) << 20;

struct TTwoLineBench {
  const char* Decoder = nullptr;
  TChainSetup Setup;
  std::string SigrokOptions;
  std::string Path;
  int64_t Samples = 0, Elements = 0;
  // Samples/s of each run of the chain's two ways, for sigrok-cli's ratio to their medians.
  std::vector<double> WholeRates, PartsRates;
  ~TTwoLineBench() {
    if (!Path.empty()) std::remove(Path.c_str());
  }
};

std::string TwoLineBenchPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          ("lumetra-" + std::string(name) + "-bench-" + std::to_string(::getpid()) + ".bin"))
      .string();
}

TTwoLineBench& I2CBench() {
  static TTwoLineBench bench = [] {
    TI2CTransferSpec t;
    t.Data = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    // About 87 clocks of 10 samples a message.
    const TI2CCapture capture = GenerateI2CCapture(std::vector<TI2CTransferSpec>(2'000'000 / 870, t), 10);
    TTwoLineBench b;
    b.Decoder = "i2c";
    b.SigrokOptions =
        "i2c:scl=0:sda=1 -A i2c=start:repeat-start:stop:ack:nack:address-read:address-write:data-read:data-write";
    b.Path = TwoLineBenchPath("i2c");
    WriteBinaryCapture(b.Path, capture.Samples);
    b.Samples = int64_t(capture.Samples.size());
    b.Elements = int64_t(capture.Messages.size());
    return b;
  }();
  return bench;
}

TTwoLineBench& SpiBench() {
  static TTwoLineBench bench = [] {
    const TSpiCapture capture = RandomSpiCapture(88, 5'000'000, 5, TSpiFormat{});
    TTwoLineBench b;
    b.Decoder = "spi";
    b.SigrokOptions = "spi:clk=0:mosi=1:cpol=0:cpha=0:wordsize=8:bitorder=msb-first -A spi=mosi-data";
    b.Setup.Options = {{"mode", "0"}, {"wordsize", "8"}, {"bitorder", "msb-first"}};
    b.Path = TwoLineBenchPath("spi");
    WriteBinaryCapture(b.Path, capture.Samples);
    b.Samples = int64_t(capture.Samples.size());
    b.Elements = int64_t(capture.Words.size());
    return b;
  }();
  return bench;
}

std::unique_ptr<TCapture> ReadTwoLineCapture(const TTwoLineBench& bench) {
  return ReadCapture("binary:numchannels=2:samplerate=1000000", bench.Path);
}

void TwoLineRates(benchmark::State& state, const TTwoLineBench& bench, int64_t elements) {
  state.counters["samples/s"] =
      benchmark::Counter(double(bench.Samples), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["elements/s"] = benchmark::Counter(double(elements), benchmark::Counter::kIsIterationInvariantRate);
}

// Runs the chain over the file in parts of APart samples; the samples per second it reached.
double TwoLineChain(benchmark::State& state, TTwoLineBench& bench, int64_t part) {
  const std::unique_ptr<TCapture> capture = ReadTwoLineCapture(bench);
  TChainSetup setup = bench.Setup;
  setup.LogicInput = true;
  const ComPtr<TKXDataWorkerMISO> worker = FindDecoderChain(bench.Decoder)->CreateTwoLines(setup);
  const TKXDataPtr axis = CaptureTimeAxis(*capture);
  const int64_t total = bench.Samples;
  int64_t elements = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    elements = 0;
    for (int64_t from = 0; from < total; from += part) {
      const int64_t count = std::min(part, total - from);
      uint32_t flags = from > 0 ? kDataContinuation : 0;
      if (from + count >= total) flags |= kDataFinal;
      const TKXDataPtr out = worker->Process({CapturePart(*capture, 0, false, axis, from, count, flags),
                                              CapturePart(*capture, 1, false, axis, from, count, flags)});
      if (out && out->GetArray()) elements += data_arrays::ArrayCount(out->GetArray().get());
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  // SPI words restart at every part, so only the whole record must give every word.
  if (part >= total && elements != bench.Elements) state.SkipWithError("the chain decoded another number of elements");
  TwoLineRates(state, bench, elements);
  return double(total) * double(state.iterations()) / seconds;
}

void BM_I2CChainWholeRecord(benchmark::State& state) {
  I2CBench().WholeRates.push_back(TwoLineChain(state, I2CBench(), I2CBench().Samples));
}
void BM_I2CChainParts(benchmark::State& state) {
  I2CBench().PartsRates.push_back(TwoLineChain(state, I2CBench(), kTwoLineBenchPart));
}
void BM_SpiChainWholeRecord(benchmark::State& state) {
  SpiBench().WholeRates.push_back(TwoLineChain(state, SpiBench(), SpiBench().Samples));
}
void BM_SpiChainParts(benchmark::State& state) {
  SpiBench().PartsRates.push_back(TwoLineChain(state, SpiBench(), kTwoLineBenchPart));
}

// The median of the rates of repeated runs (the upper one of an even count); 0 without runs.
double MedianRate(std::vector<double> rates) {
  if (rates.empty()) return 0;
  std::nth_element(rates.begin(), rates.begin() + std::ptrdiff_t(rates.size() / 2), rates.end());
  return rates[rates.size() / 2];
}

void TwoLineSigrokCli(benchmark::State& state, const TTwoLineBench& bench) {
  const std::string command = "sigrok-cli -I binary:numchannels=2:samplerate=1000000 -i " + bench.Path + " -P " +
                              bench.SigrokOptions + " > /dev/null 2>&1";
  double seconds = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.SetIterationTime(elapsed);
    seconds += elapsed;
    if (status != 0) state.SkipWithError("sigrok-cli failed");
  }
  TwoLineRates(state, bench, bench.Elements);
  const double rate = double(bench.Samples) * double(state.iterations()) / seconds;
  if (const double whole = MedianRate(bench.WholeRates); whole > 0) state.counters["whole-record x"] = whole / rate;
  if (const double parts = MedianRate(bench.PartsRates); parts > 0) state.counters["parts x"] = parts / rate;
}

void BM_I2CSigrokCli(benchmark::State& state) { TwoLineSigrokCli(state, I2CBench()); }
void BM_SpiSigrokCli(benchmark::State& state) { TwoLineSigrokCli(state, SpiBench()); }

// The I2C capture's two lines, their edge streams, and their positions.
struct TI2CEdgeStreams {
  TKXDataPtr Lines[2], Streams[2];
  std::vector<int64_t> Positions[2];
  TI2CEdgeStreams() {
    const std::unique_ptr<TCapture> capture = ReadTwoLineCapture(I2CBench());
    const TKXDataPtr axis = CaptureTimeAxis(*capture);
    for (int32_t line = 0; line < 2; ++line) {
      Lines[line] = CapturePart(*capture, line, false, axis, 0, I2CBench().Samples, kDataFinal);
      Streams[line] = TWorkerDetectEdges::Perform(Lines[line], 0.6, 0.4);
      const ComPtr<IArrayNew> positions = Streams[line]->GetBase()->GetArray();
      const data_arrays::TArrayData raw(positions.get());
      const int64_t n = data_arrays::ArrayCount(positions.get());
      for (int64_t k = 0; k < n; ++k)
        Positions[line].push_back(positions->GetElementSize() == 4 ? raw.As<int32_t>()[k] : raw.As<int64_t>()[k]);
    }
  }
};

const TI2CEdgeStreams& I2CEdgeStreams() {
  static const TI2CEdgeStreams streams;
  return streams;
}

void BM_CommonIndexBase(benchmark::State& state) {
  const TI2CEdgeStreams& e = I2CEdgeStreams();
  for (auto _ : state) {
    const ComPtr<TWorkerSameIndexBase> worker = NewData<TWorkerSameIndexBase>();
    TKXDataPtr outputs[2];
    worker->Process({e.Streams[0], e.Streams[1]}, {&outputs[0], &outputs[1]});
    benchmark::DoNotOptimize(outputs[0].get());
  }
  state.counters["positions/s"] = benchmark::Counter(double(e.Positions[0].size() + e.Positions[1].size()),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

// The peer of the lines read together: an edge detector per line and the common base of their
// edges, from the samples.
void BM_EdgesAndCommonIndexBase(benchmark::State& state) {
  const TI2CEdgeStreams& e = I2CEdgeStreams();
  for (auto _ : state) {
    const ComPtr<TWorkerSameIndexBase> worker = NewData<TWorkerSameIndexBase>();
    TKXDataPtr outputs[2];
    worker->Process(
        {TWorkerDetectEdges::Perform(e.Lines[0], 0.6, 0.4), TWorkerDetectEdges::Perform(e.Lines[1], 0.6, 0.4)},
        {&outputs[0], &outputs[1]});
    benchmark::DoNotOptimize(outputs[0].get());
  }
  state.counters["positions/s"] = benchmark::Counter(double(e.Positions[0].size() + e.Positions[1].size()),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

// The same lines read together, from their samples: both lines' edges and their common base.
void BM_PairedByteEdgesOfTheSameLines(benchmark::State& state) {
  const TI2CEdgeStreams& e = I2CEdgeStreams();
  const double high[2] = {0.6, 0.6}, low[2] = {0.4, 0.4};
  // A stream ends with its final part: the next iteration starts another, in the memory kept.
  TPairedByteEdges paired;
  for (auto _ : state) {
    const TKXDataList outputs = paired.Process(e.Lines, high, low);
    benchmark::DoNotOptimize(outputs[0].get());
  }
  state.counters["positions/s"] = benchmark::Counter(double(e.Positions[0].size() + e.Positions[1].size()),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

void BM_StdMergeOfTheSamePositions(benchmark::State& state) {
  const TI2CEdgeStreams& e = I2CEdgeStreams();
  std::vector<int64_t> merged(e.Positions[0].size() + e.Positions[1].size());
  for (auto _ : state) {
    std::merge(e.Positions[0].begin(), e.Positions[0].end(), e.Positions[1].begin(), e.Positions[1].end(),
               merged.begin());
    benchmark::DoNotOptimize(merged.data());
  }
  state.counters["positions/s"] =
      benchmark::Counter(double(merged.size()), benchmark::Counter::kIsIterationInvariantRate);
}

bool TwoLineSigrokCliInstalled() { return std::system("command -v sigrok-cli > /dev/null 2>&1") == 0; }

const bool kTwoLineBenchmarksRegistered = [] {
  const bool sigrok = TwoLineSigrokCliInstalled();
  benchmark::RegisterBenchmark("BM_I2CChainWholeRecord", BM_I2CChainWholeRecord)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_I2CChainParts", BM_I2CChainParts)->Unit(benchmark::kMillisecond);
  if (sigrok)
    benchmark::RegisterBenchmark("BM_I2CSigrokCli", BM_I2CSigrokCli)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_SpiChainWholeRecord", BM_SpiChainWholeRecord)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_SpiChainParts", BM_SpiChainParts)->Unit(benchmark::kMillisecond);
  if (sigrok)
    benchmark::RegisterBenchmark("BM_SpiSigrokCli", BM_SpiSigrokCli)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  else
    std::fprintf(stderr, "sigrok-cli is not installed: its I2C and SPI benchmarks are skipped\n");
  benchmark::RegisterBenchmark("BM_CommonIndexBase", BM_CommonIndexBase)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_EdgesAndCommonIndexBase", BM_EdgesAndCommonIndexBase)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_PairedByteEdgesOfTheSameLines", BM_PairedByteEdgesOfTheSameLines)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_StdMergeOfTheSamePositions", BM_StdMergeOfTheSamePositions)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
