// SPDX-License-Identifier: GPL-3.0-or-later
// The chains of pulse-coded signals on 10^7 samples each: the duty cycle of 1 kHz PWM at 1 MS/s
// against sigrok-cli's pwm decoder and the quadrature count of A/B/Z with one transition every
// 10 samples against its graycode decoder (both on the same capture file, sigrok-cli timed as a
// child process from start to exit, the chains as one record and in parts of 2^20 samples); the
// SENT chain on 3 µs-tick frames at 10 MS/s and the control pilot on Float32 volts beside a plain
// loop that reads the samples once and counts falling edges, as no peer decodes those two.
#include <benchmark/benchmark.h>

#include "capture_data.h"
#include "capture_file.h"
#include "capture_generator.h"
#include "decoder_chains.h"
#include "pilot_capture_generator.h"
#include "pwm_capture_generator.h"
#include "quadrature_capture_generator.h"
#include "sent_capture_generator.h"

#include "decoders/pwm/ev_pilot_chain_worker.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_crop.h"
#include "data/data_flags.h"
#include "data/tests/data_test_helpers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int64_t kPulseBenchSamples = 10'000'000;
// As 10^7 samples are no multiple of this, a run in parts ends with a short one: nine parts of
// 1,048,576 samples and a last one of 562,816.
constexpr int64_t kPulseBenchPart = int64_t(1) << 20;

// One capture file and what both sides need to decode it. The object owns the file: its destructor
// deletes it, so the benchmarks pass references around and never copies.
struct TPulseBench {
  const char* Decoder = nullptr;
  TDecoderOptions Options;
  int32_t Channels = 1;
  double SampleRate = 1e6;
  std::string SigrokOptions;
  std::string Path;
  int64_t Samples = 0;
  // Both stay 0 until the chain benchmarks of the same capture have run in this process. The
  // library may call a benchmark several times with growing iteration counts; the last call's rate
  // stands.
  double WholeRate = 0, PartsRate = 0;  // samples/s of the chain's two ways, for sigrok-cli's ratio
  ~TPulseBench() {
    if (!Path.empty()) std::remove(Path.c_str());
  }
  // Serves ReadCapture and the sigrok-cli command alike, so both read the file the same way. The
  // rate is cast to an integer because to_string of a double would append decimals: three channels
  // at 1 MS/s give "binary:numchannels=3:samplerate=1000000".
  std::string Format() const {
    return "binary:numchannels=" + std::to_string(Channels) + ":samplerate=" + std::to_string(int64_t(SampleRate));
  }
};

// The process id keeps two runs at the same time from writing to each other's file; the name keeps
// the captures of one run apart.
std::string PulseBenchPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          ("lumetra-" + std::string(name) + "-bench-" + std::to_string(::getpid()) + ".bin"))
      .string();
}

void WritePulseBench(TPulseBench& b, const char* name, const std::vector<uint8_t>& samples) {
  b.Path = PulseBenchPath(name);
  WriteBinaryCapture(b.Path, samples);
  // One byte holds a sample of all channels, so the byte count is the sample count for the
  // encoder's three channels too. The rates use this count, not the one asked of the generator.
  b.Samples = int64_t(samples.size());
}

// The capture is made at the first call and kept until the process ends, so a benchmark that is
// filtered out costs no generation. That first call comes before the measuring loop and is not
// timed.
TPulseBench& PwmBench() {
  static TPulseBench bench = [] {
    TPulseBench b;
    b.Decoder = "pwm";
    b.SigrokOptions = "pwm:data=0 -A pwm=duty-cycle";
    WritePulseBench(b, "pwm", RandomPwmCapture(95, kPulseBenchSamples, 1000).Samples);
    return b;
  }();
  return bench;
}

TPulseBench& EncoderBench() {
  static TPulseBench bench = [] {
    TPulseBench b;
    b.Decoder = "encoder";
    b.Options = {{"z", "2"}};
    b.Channels = 3;
    // The peer is given channels 0 and 1 only; the chain also gets the third one, as z.
    b.SigrokOptions = "graycode:d0=0:d1=1 -A graycode=count";
    WritePulseBench(b, "encoder", BackAndForthQuadratureSamples(kPulseBenchSamples));
    return b;
  }();
  return bench;
}

// It has no SigrokOptions, as no sigrok-cli benchmark uses it. At this rate a tick of 3 µs is 30
// samples.
TPulseBench& SentBench() {
  static TPulseBench bench = [] {
    TPulseBench b;
    b.Decoder = "sent";
    b.SampleRate = 1e7;
    WritePulseBench(b, "sent", RandomSENTCapture(95, kPulseBenchSamples, TSENTLineSpec{}).Samples);
    return b;
  }();
  return bench;
}

// Takes the counts of one iteration; the library multiplies them by the iterations and divides by
// the measured time. That is CPU time for the chains and the manually set wall time for
// sigrok-cli.
void PulseRates(benchmark::State& state, int64_t samples, int64_t elements) {
  state.counters["samples/s"] = benchmark::Counter(double(samples), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["elements/s"] = benchmark::Counter(double(elements), benchmark::Counter::kIsIterationInvariantRate);
}

// A part may complete no element, so a null result or one without an array counts as 0.
int64_t PulseElements(const TKXDataPtr& data) {
  return data && data->GetArray() ? data_arrays::ArrayCount(data->GetArray().get()) : 0;
}

// Runs the tool's chain over the file in parts of APart samples; the samples per second it reached.
double PulseChain(benchmark::State& state, TPulseBench& bench, int64_t part) {
  // The file is read before the loop, so the chain's time holds no file access, while sigrok-cli's
  // does.
  const std::unique_ptr<TCapture> capture = ReadCapture(bench.Format(), bench.Path);
  const TDecoderChain& chain = *FindDecoderChain(bench.Decoder);
  TChainSetup setup;
  setup.LogicInput = true;
  setup.Options = bench.Options;
  const TKXDataPtr axis = CaptureTimeAxis(*capture);
  const int64_t total = bench.Samples;
  int64_t elements = 0;
  double seconds = 0;
  for (auto _ : state) {
    // A new chain per run, so that every run starts a stream.
    ComPtr<TKXDataWorkerSISO> single = chain.Create ? chain.Create(setup) : nullptr;
    TLineDecoder lines = chain.CreateLines ? chain.CreateLines(setup) : nullptr;
    // The clock starts after the chain is made, so the returned rate leaves its construction out.
    // Cutting the parts from the capture is inside.
    const auto started = std::chrono::steady_clock::now();
    elements = 0;
    for (int64_t from = 0; from < total; from += part) {
      const int64_t count = std::min(part, total - from);
      // The first part carries no continuation flag and the last one is final; a whole record is
      // both first and last, so it gets kDataFinal alone.
      uint32_t flags = from > 0 ? kDataContinuation : 0;
      if (from + count >= total) flags |= kDataFinal;
      // A chain with a single worker reads channel 0 only. Otherwise the line decoder gets one
      // data set per channel, its place in the list being the channel number.
      if (single) {
        elements += PulseElements(single->Process(CapturePart(*capture, 0, false, axis, from, count, flags)));
      } else {
        TKXDataList parts;
        for (int32_t c = 0; c < bench.Channels; ++c)
          parts.push_back(CapturePart(*capture, c, false, axis, from, count, flags));
        for (const TKXDataPtr& out : lines(parts)) elements += PulseElements(out);
      }
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  if (elements == 0) state.SkipWithError("the chain decoded nothing");
  PulseRates(state, total, elements);
  // Wall-clock rate, to be comparable with that of a child process: 5 iterations of 10^7 samples
  // in 0.25 s give 2·10^8 samples/s.
  return double(total) * double(state.iterations()) / seconds;
}

void BM_PwmChainWholeRecord(benchmark::State& state) {
  // With a part as long as the record, the loop over the parts runs once.
  PwmBench().WholeRate = PulseChain(state, PwmBench(), PwmBench().Samples);
}
void BM_PwmChainParts(benchmark::State& state) {
  PwmBench().PartsRate = PulseChain(state, PwmBench(), kPulseBenchPart);
}
void BM_EncoderChainWholeRecord(benchmark::State& state) {
  EncoderBench().WholeRate = PulseChain(state, EncoderBench(), EncoderBench().Samples);
}
void BM_EncoderChainParts(benchmark::State& state) {
  EncoderBench().PartsRate = PulseChain(state, EncoderBench(), kPulseBenchPart);
}
void BM_SentChainWholeRecord(benchmark::State& state) { PulseChain(state, SentBench(), SentBench().Samples); }
void BM_SentChainParts(benchmark::State& state) { PulseChain(state, SentBench(), kPulseBenchPart); }

void PulseSigrokCli(benchmark::State& state, const TPulseBench& bench) {
  const std::string command =
      "sigrok-cli -I " + bench.Format() + " -i " + bench.Path + " -P " + bench.SigrokOptions + " > /dev/null 2>&1";
  double seconds = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The work is done in a child process, which this process's CPU time does not include, so the
    // wall time is handed over by hand.
    state.SetIterationTime(elapsed);
    seconds += elapsed;
    // sigrok-cli 0.7.2 aborts after printing when its graycode decoder ends.
    if (status != 0 && bench.Decoder != std::string("encoder")) state.SkipWithError("sigrok-cli failed");
  }
  // The decoder's output is discarded, so there are no elements to count.
  PulseRates(state, bench.Samples, 0);
  const double rate = double(bench.Samples) * double(state.iterations()) / seconds;
  // How many times faster the chain was: 2·10^8 samples/s against 10^7 samples in 5 s, which is
  // 2·10^6, gives 100. Without a chain rate the counter is left out.
  if (bench.WholeRate > 0) state.counters["whole-record x"] = bench.WholeRate / rate;
  if (bench.PartsRate > 0) state.counters["parts x"] = bench.PartsRate / rate;
}

void BM_PwmSigrokCli(benchmark::State& state) { PulseSigrokCli(state, PwmBench()); }
void BM_EncoderSigrokCli(benchmark::State& state) { PulseSigrokCli(state, EncoderBench()); }

// The reference of the chains without a peer: one read of every sample, counting falling edges.
template <class T>
int64_t CountFallingEdges(const T* samples, int64_t n, T threshold) {
  int64_t edges = 0;
  // The first sample only sets the starting level, so n must be at least 1. With threshold 0, the
  // samples 0 1 1 0 1 0 give 2 edges.
  bool high = samples[0] > threshold;
  for (int64_t i = 1; i < n; ++i) {
    const bool now = samples[i] > threshold;
    edges += high && !now;
    high = now;
  }
  return edges;
}

void BM_SentPlainFallingEdgeLoop(benchmark::State& state) {
  const std::unique_ptr<TCapture> capture = ReadCapture(SentBench().Format(), SentBench().Path);
  std::vector<uint8_t> samples(size_t(SentBench().Samples));
  // The channel is unpacked before the loop, so that only the plain read is timed.
  capture->LogicChannel(0, 0, SentBench().Samples, false, samples.data());
  for (auto _ : state) benchmark::DoNotOptimize(CountFallingEdges<uint8_t>(samples.data(), int64_t(samples.size()), 0));
  PulseRates(state, SentBench().Samples, 0);
}

// 10^7 Float32 volts of a pilot going through states B, C and D at 1 kHz PWM, 1 MS/s.
const TKXDataPtr& PilotVolts() {
  static const TKXDataPtr volts = [] {
    std::vector<TPilotSegment> segments;
    // The states repeat as B, C, D, and the second value climbs from 0.1 to 0.892. A hundred
    // segments of 0.1 s at 1 MS/s make the 10^7 samples.
    for (int i = 0; i < 100; ++i) segments.push_back({"BCD"[i % 3], 0.1 + 0.008 * i, false, 0.1});
    const TPilotCapture capture = GeneratePilotCapture(segments);
    const TKXDataPtr endless =
        NumericOf(vtFloat32, capture.Volts, 0, LinearBase(0, 1e-6), kDataFinal | kDataContinuous);
    // The time axis ends with the samples, as a capture's does: the duty cycle runs to its end.
    return CropDataFromTo(endless, 0, int64_t(capture.Volts.size()) - 1, 1, 0, 0);
  }();
  return volts;
}

void PilotChain(benchmark::State& state, int64_t part) {
  const TKXDataPtr& volts = PilotVolts();
  const int64_t total = data_arrays::ArrayCount(volts->GetArray().get());
  int64_t elements = 0;
  for (auto _ : state) {
    const auto chain = NewData<TWorkerEVChargerControlPilot>();
    elements = 0;
    for (int64_t from = 0; from < total; from += part) {
      // The crop's last index is inclusive, hence the -1: the parts run 0 to 1,048,575, then from
      // 1,048,576 on, with no sample lost or read twice. Unlike PulseChain, this loop sets no
      // flags itself.
      const TKXDataPtr input = CropDataFromTo(volts, from, std::min(total, from + part) - 1, 1, 0, 0);
      // Declared anew for each part, so that a part without output cannot count the previous
      // part's elements again.
      TKXDataPtr current, states;
      chain->Process(input, {&current, &states});
      elements += PulseElements(current) + PulseElements(states);
    }
  }
  if (elements == 0) state.SkipWithError("the chain decoded nothing");
  PulseRates(state, total, elements);
}

void BM_PilotChainWholeRecord(benchmark::State& state) { PilotChain(state, kPulseBenchSamples); }
void BM_PilotChainParts(benchmark::State& state) { PilotChain(state, kPulseBenchPart); }

void BM_PilotPlainFallingEdgeLoop(benchmark::State& state) {
  const ComPtr<IArrayNew> array = PilotVolts()->GetArray();
  const data_arrays::TArrayData raw(array.get());
  const int64_t n = data_arrays::ArrayCount(array.get());
  // A volt value above 0 is high here, so each swing of the pilot from positive to negative counts
  // once.
  for (auto _ : state) benchmark::DoNotOptimize(CountFallingEdges<float>(raw.As<float>(), n, 0.0f));
  PulseRates(state, n, 0);
}

bool PulseSigrokCliInstalled() { return std::system("command -v sigrok-cli > /dev/null 2>&1") == 0; }

// Registration happens as a side effect of initializing this constant, before main runs the
// benchmarks. Each chain is registered ahead of its sigrok-cli benchmark, which needs the rates
// the chain leaves behind; keep that order.
const bool kPulseBenchmarksRegistered = [] {
  const bool sigrok = PulseSigrokCliInstalled();
  const auto ms = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); };
  ms(benchmark::RegisterBenchmark("BM_PwmChainWholeRecord", BM_PwmChainWholeRecord));
  ms(benchmark::RegisterBenchmark("BM_PwmChainParts", BM_PwmChainParts));
  // A single iteration, so that the library does not repeat the slow child process to reach its
  // minimum time.
  if (sigrok) ms(benchmark::RegisterBenchmark("BM_PwmSigrokCli", BM_PwmSigrokCli)->UseManualTime()->Iterations(1));
  ms(benchmark::RegisterBenchmark("BM_EncoderChainWholeRecord", BM_EncoderChainWholeRecord));
  ms(benchmark::RegisterBenchmark("BM_EncoderChainParts", BM_EncoderChainParts));
  if (sigrok)
    ms(benchmark::RegisterBenchmark("BM_EncoderSigrokCli", BM_EncoderSigrokCli)->UseManualTime()->Iterations(1));
  if (!sigrok) std::fprintf(stderr, "sigrok-cli is not installed: its PWM and encoder benchmarks are skipped\n");
  ms(benchmark::RegisterBenchmark("BM_SentChainWholeRecord", BM_SentChainWholeRecord));
  ms(benchmark::RegisterBenchmark("BM_SentChainParts", BM_SentChainParts));
  ms(benchmark::RegisterBenchmark("BM_SentPlainFallingEdgeLoop", BM_SentPlainFallingEdgeLoop));
  ms(benchmark::RegisterBenchmark("BM_PilotChainWholeRecord", BM_PilotChainWholeRecord));
  ms(benchmark::RegisterBenchmark("BM_PilotChainParts", BM_PilotChainParts));
  ms(benchmark::RegisterBenchmark("BM_PilotPlainFallingEdgeLoop", BM_PilotPlainFallingEdgeLoop));
  return true;
}();

}  // namespace
