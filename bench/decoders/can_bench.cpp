// SPDX-License-Identifier: GPL-3.0-or-later
// The CAN chain against sigrok-cli on one generated capture file: 10^7 samples of random standard
// and extended frames at 500 kbit/s and 10 MS/s. The chain runs in-process as lumetra-decode runs
// it, as one record and as parts of 2^20 samples; sigrok-cli decodes the same file as a child
// process, timed from start to exit. Each reports samples/s and frames/s; sigrok-cli's run also
// reports how many times faster each way of the chain was.
#include <benchmark/benchmark.h>

#include "capture_data.h"
#include "capture_file.h"
#include "capture_generator.h"
#include "decoder_chains.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int64_t kCanBenchSamples = 10'000'000;
constexpr double kCanBenchRate = 10e6, kCanBenchBitRate = 500e3;
constexpr int64_t kCanBenchPart = int64_t(1) << 20;

struct TCanBenchFile {
  std::string Path;
  int64_t Frames = 0;
  TCanBenchFile() {
    const TCanCapture capture = RandomCanCapture(2024, kCanBenchSamples, kCanBenchRate / kCanBenchBitRate);
    Path = (std::filesystem::temp_directory_path() / ("lumetra-can-bench-" + std::to_string(::getpid()) + ".bin"))
               .string();
    WriteBinaryCapture(Path, capture.Samples);
    Frames = int64_t(capture.Frames.size());
  }
  ~TCanBenchFile() { std::remove(Path.c_str()); }
};

const TCanBenchFile& BenchFile() {
  static const TCanBenchFile file;
  return file;
}

// Samples per second of the chain's two ways, for sigrok-cli's ratio.
double gWholeRate = 0, gPartsRate = 0;

void Rates(benchmark::State& state, int64_t frames) {
  state.counters["samples/s"] =
      benchmark::Counter(double(kCanBenchSamples), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsIterationInvariantRate);
}

// Runs the chain over the file in parts of APart samples; the samples per second it reached.
double CanChain(benchmark::State& state, int64_t part) {
  const std::unique_ptr<TCapture> capture =
      ReadCapture("binary:numchannels=1:samplerate=" + std::to_string(int64_t(kCanBenchRate)), BenchFile().Path);
  const TDecoderChain* chain = FindDecoderChain("can");
  TChainSetup setup;
  setup.LogicInput = true;
  setup.Options["bitrate"] = std::to_string(int64_t(kCanBenchBitRate));
  const ComPtr<TKXDataWorkerSISO> worker = chain->Create(setup);
  const TKXDataPtr axis = CaptureTimeAxis(*capture);
  int64_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    frames = 0;
    for (int64_t from = 0; from < kCanBenchSamples; from += part) {
      const int64_t count = std::min(part, kCanBenchSamples - from);
      uint32_t flags = from > 0 ? kDataContinuation : 0;
      if (from + count >= kCanBenchSamples) flags |= kDataFinal;
      const TKXDataPtr out = worker->Process(CapturePart(*capture, 0, true, axis, from, count, flags));
      if (out) frames += out->GetArray()->GetHigh() - out->GetArray()->GetLow() + 1;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  if (frames != BenchFile().Frames) state.SkipWithError("the chain decoded another number of frames");
  Rates(state, frames);
  return double(kCanBenchSamples) * double(state.iterations()) / seconds;
}

void BM_CanChainWholeRecord(benchmark::State& state) { gWholeRate = CanChain(state, kCanBenchSamples); }
void BM_CanChainParts(benchmark::State& state) { gPartsRate = CanChain(state, kCanBenchPart); }

void BM_SigrokCli(benchmark::State& state) {
  const std::string command =
      "sigrok-cli -I binary:numchannels=1:samplerate=" + std::to_string(int64_t(kCanBenchRate)) + " -i " +
      BenchFile().Path + " -P can:can_rx=0:nominal_bitrate=" + std::to_string(int64_t(kCanBenchBitRate)) +
      ":sample_point=50 -A can=sof > /dev/null 2>&1";
  int64_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.SetIterationTime(elapsed);
    seconds += elapsed;
    if (status != 0) state.SkipWithError("sigrok-cli failed");
    frames = BenchFile().Frames;
  }
  Rates(state, frames);
  const double rate = double(kCanBenchSamples) * double(state.iterations()) / seconds;
  if (gWholeRate > 0) state.counters["whole-record x"] = gWholeRate / rate;
  if (gPartsRate > 0) state.counters["parts x"] = gPartsRate / rate;
}

bool SigrokCliInstalled() { return std::system("command -v sigrok-cli > /dev/null 2>&1") == 0; }

const bool kCanBenchmarksRegistered = [] {
  benchmark::RegisterBenchmark("BM_CanChainWholeRecord", BM_CanChainWholeRecord)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_CanChainParts", BM_CanChainParts)->Unit(benchmark::kMillisecond);
  if (SigrokCliInstalled())
    benchmark::RegisterBenchmark("BM_SigrokCli", BM_SigrokCli)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  else
    std::fprintf(stderr, "sigrok-cli is not installed: its CAN benchmark is skipped\n");
  return true;
}();

}  // namespace
BENCHMARK_MAIN();
