// SPDX-License-Identifier: GPL-3.0-or-later
// The UART chain against sigrok-cli on two generated 8N1 captures at 115200 Bd: 2*10^7 samples
// at 10 MS/s with random gaps of up to 20 bits (edges far apart) and 5*10^6 samples at 1 MS/s
// with gaps of up to 2 bits (dense). The chain runs as lumetra-decode runs it, with the levels
// and the baud rate given and with both found automatically, each as one record and as parts of
// 2^20 samples; sigrok-cli decodes the same file as a child process, timed from start to exit.
// Each reports samples/s and words/s; sigrok-cli's runs report how many times faster each way of
// the chain was. Beside them the histogram worker counts 10^8 UInt16 samples.
#include <benchmark/benchmark.h>

#include "capture_data.h"
#include "capture_file.h"
#include "capture_generator.h"
#include "decoder_chains.h"
#include "uart_capture_generator.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "workers/histogram/histogram_worker.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

constexpr double kUartBenchBaud = 115200;
constexpr int64_t kUartBenchPart = int64_t(1) << 20;

// Rate is in samples per second and MaxGapBits in bit times, so a bit lasts Rate / kUartBenchBaud
// samples: about 86.8 in the sparse case and 8.68 in the dense one.
struct TUartBenchCase {
  const char* Name;
  double Rate;
  int64_t Samples;
  double MaxGapBits;
};
const TUartBenchCase kUartBenchCases[] = {{"Sparse10MSs", 10e6, 20'000'000, 20}, {"Dense1MSs", 1e6, 5'000'000, 2}};

// Owns a capture file on disk: the constructor writes it and the destructor deletes it. A copy
// would delete the file while the original still names it, so the objects are built in place and
// handed out by reference.
struct TUartBenchFile {
  std::string Path;
  int64_t Words = 0;
  explicit TUartBenchFile(const TUartBenchCase& c) {
    const TUartCapture capture = RandomUartCapture(2025, c.Samples, c.Rate / kUartBenchBaud, {}, c.MaxGapBits, false);
    Path = (std::filesystem::temp_directory_path() /
            ("lumetra-uart-bench-" + std::string(c.Name) + "-" + std::to_string(::getpid()) + ".bin"))
               .string();
    WriteBinaryCapture(Path, capture.Samples);
    Words = int64_t(capture.Words.size());
  }
  ~TUartBenchFile() { std::remove(Path.c_str()); }
};

// The first call generates both captures, whichever case it asks for, and later calls reuse them
// until the program exits. The benchmarks make a call before their timing loop, so generation is
// not measured.
const TUartBenchFile& UartBenchFile(int c) {
  static const TUartBenchFile files[] = {TUartBenchFile(kUartBenchCases[0]), TUartBenchFile(kUartBenchCases[1])};
  return files[c];
}

// Samples per second of each way of the chain, by case, for sigrok-cli's ratios.
std::map<std::string, double> gUartRates[2];

void UartRates(benchmark::State& state, int64_t samples, int64_t words) {
  state.counters["samples/s"] = benchmark::Counter(double(samples), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["words/s"] = benchmark::Counter(double(words), benchmark::Counter::kIsIterationInvariantRate);
}

void UartChain(benchmark::State& state, int c, bool automatic, int64_t part, const char* way) {
  const TUartBenchCase& bc = kUartBenchCases[c];
  const std::unique_ptr<TCapture> capture =
      ReadCapture("binary:numchannels=1:samplerate=" + std::to_string(int64_t(bc.Rate)), UartBenchFile(c).Path);
  TChainSetup setup;
  setup.LogicInput = true;
  if (automatic) {
    setup.Options["auto_baud"] = "yes";
    setup.Options["auto_levels"] = "yes";
  } else {
    setup.Options["baudrate"] = std::to_string(int64_t(kUartBenchBaud));
  }
  const ComPtr<TKXDataWorkerSISO> worker = FindDecoderChain("uart")->Create(setup);
  const TKXDataPtr axis = CaptureTimeAxis(*capture);
  int64_t words = 0;
  // The ratio to sigrok-cli needs wall-clock time, as the child process is timed that way. The
  // library's rate counters divide by CPU time here, so the loop keeps its own sum.
  double seconds = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    words = 0;
    // With parts of 2^20 samples the sparse case takes 20 calls: 19 full parts and a last one of
    // 77,056 samples. The first part of a pass lacks the continuation flag and the last has the
    // final flag; a whole record is a single part with the final flag alone.
    for (int64_t from = 0; from < bc.Samples; from += part) {
      const int64_t count = std::min(part, bc.Samples - from);
      uint32_t flags = from > 0 ? kDataContinuation : 0;
      if (from + count >= bc.Samples) flags |= kDataFinal;
      const TKXDataPtr out = worker->Process(CapturePart(*capture, 0, true, axis, from, count, flags));
      // The bounds are inclusive, hence the + 1: a low of 5 and a high of 9 count as 5 words. A
      // part that returns no data adds nothing.
      if (out) words += out->GetArray()->GetHigh() - out->GetArray()->GetLow() + 1;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  // Holds the count of the last pass. The runs in parts must match as well, so a word cut by a
  // part boundary has to come out exactly once.
  if (words != UartBenchFile(c).Words) state.SkipWithError("the chain decoded another number of words");
  UartRates(state, bc.Samples, words);
  // A later call for the same way overwrites the rate, so the last one stands when the library
  // reruns the function to settle its iteration count.
  gUartRates[c][way] = double(bc.Samples) * double(state.iterations()) / seconds;
}

void UartSigrokCli(benchmark::State& state, int c) {
  const TUartBenchCase& bc = kUartBenchCases[c];
  const std::string command = "sigrok-cli -I binary:numchannels=1:samplerate=" + std::to_string(int64_t(bc.Rate)) +
                              " -i " + UartBenchFile(c).Path +
                              " -P uart:rx=0:baudrate=" + std::to_string(int64_t(kUartBenchBaud)) +
                              " -A uart=rx-data > /dev/null 2>&1";
  double seconds = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The decoding happens in a child process, which this process's CPU time does not cover, so
    // the wall time is handed over here and UseManualTime at the registration makes the library
    // report it.
    state.SetIterationTime(elapsed);
    seconds += elapsed;
    if (status != 0) state.SkipWithError("sigrok-cli failed");
  }
  UartRates(state, bc.Samples, UartBenchFile(c).Words);
  const double rate = double(bc.Samples) * double(state.iterations()) / seconds;
  // The map holds the ways that have run so far, which is why the chains are registered first; a
  // way left out by a filter gets no counter. A chain at 2 x 10^8 samples/s beside sigrok-cli at
  // 10^7 shows 20.
  for (const auto& [way, chainRate] : gUartRates[c]) state.counters[way + " x"] = chainRate / rate;
}

void BM_HistogramUInt16(benchmark::State& state) {
  constexpr int32_t kHistogramBenchSamples = 100'000'000;
  const ComPtr<IArrayNew> samples = TKXArray::Create(vtUInt16, kHistogramBenchSamples, 0);
  {
    const data_arrays::TArrayData raw(samples.get());
    // The fixed seed gives the same samples on each run. The product wraps at 32 bits, and the
    // upper half is taken because the low bits of such a generator repeat quickly: the first step
    // makes x 1015568748 and the sample 15496.
    uint32_t x = 1;
    for (int32_t i = 0; i < kHistogramBenchSamples; ++i) {
      x = x * 1664525u + 1013904223u;
      raw.As<uint16_t>()[i] = uint16_t(x >> 16);
    }
  }
  const auto input = NewData<TKXDataNumeric>();
  input->SetArray(samples);
  input->SetFlags(kDataFinal);
  const auto worker = NewData<TWorkerHistogram>();
  for (auto _ : state) benchmark::DoNotOptimize(worker->Process(input));
  state.counters["samples/s"] =
      benchmark::Counter(double(kHistogramBenchSamples), benchmark::Counter::kIsIterationInvariantRate);
}

bool UartSigrokCliInstalled() { return std::system("command -v sigrok-cli > /dev/null 2>&1") == 0; }

// Initialising this constant registers the benchmarks before main starts, at run time because the
// sigrok-cli ones depend on what the machine has installed.
const bool kUartBenchmarksRegistered = [] {
  const bool sigrok = UartSigrokCliInstalled();
  for (int c = 0; c < 2; ++c) {
    const std::string name = kUartBenchCases[c].Name;
    struct Way {
      const char* Name;
      bool Automatic;
      int64_t Part;
    };
    for (const Way w : {Way{"fixed-whole", false, INT64_MAX}, Way{"fixed-parts", false, kUartBenchPart},
                        Way{"auto-whole", true, INT64_MAX}, Way{"auto-parts", true, kUartBenchPart}}) {
      // INT64_MAX means the whole record and becomes the case's own length here, such as
      // 20,000,000.
      const int64_t part = std::min(w.Part, kUartBenchCases[c].Samples);
      benchmark::RegisterBenchmark(("BM_UartChain/" + name + "/" + w.Name).c_str(), [c, w, part](benchmark::State& s) {
        UartChain(s, c, w.Automatic, part, w.Name);
      })->Unit(benchmark::kMillisecond);
    }
    if (sigrok)
      benchmark::RegisterBenchmark(("BM_UartSigrokCli/" + name).c_str(),
                                   [c](benchmark::State& s) { UartSigrokCli(s, c); })
          ->UseManualTime()
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
  }
  if (!sigrok) std::fprintf(stderr, "sigrok-cli is not installed: its UART benchmarks are skipped\n");
  benchmark::RegisterBenchmark("BM_HistogramUInt16", BM_HistogramUInt16)->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
