// SPDX-License-Identifier: GPL-3.0-or-later
// The LIN, DMX512 and FlexRay chains against sigrok-cli on generated capture files: LIN frames of
// eight bytes at 19200 Bd and 1 MS/s, full 512-slot DMX512 packets at 4 MS/s (beside sigrok-cli's
// UART decoder at 250000 Bd 8N2, as its DMX512 decoder misreads standard packets) and FlexRay
// frames of 32 bytes at 10 Mbit/s and 80 MS/s. Each chain runs as lumetra-decode runs it, as one
// record and as parts of 2^20 samples; sigrok-cli decodes the same file as a child process, timed
// from start to exit, and reports how many times faster each way of the chain was. Beside them
// TCRC's FlexRay frame CRC runs against Boost.CRC over 1 MB.
#include <benchmark/benchmark.h>

#include "capture_data.h"
#include "capture_file.h"
#include "capture_generator.h"
#include "decoder_chains.h"
#include "flexray_capture_generator.h"
#include "uart_bus_capture_generator.h"

#include "decoders/crc/kx_crcs.h"

#include <boost/crc.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>

namespace {

// Drives every bus benchmark from one table of cases. A case's generator makes the samples and the
// expected frame count, a temporary file holds the samples, and both the chain and sigrok-cli read
// that file. The chain runs leave their speeds in gBusRates, from which the later sigrok-cli run
// of the same case computes its ratios, so registration order matters. The CRC benchmarks stand
// apart and share just a random buffer.
constexpr int64_t kBusBenchPart = int64_t(1) << 20;

struct TBusBenchCapture {
  std::vector<uint8_t> Samples;
  int64_t Frames = 0;
};

// Rate is in samples per second and must agree with the rate Make generates at, since the binary
// file stores no rate of its own. Make is called when the file is created, not when the table is
// set up.
struct TBusBenchCase {
  const char* Name;
  const char* Decoder;
  TDecoderOptions Options;
  double Rate;
  const char* SigrokDecoders;
  const char* SigrokAnnotations;
  std::function<TBusBenchCapture()> Make;
};

TBusBenchCapture LinBenchCapture() {
  std::mt19937 random(2026);
  std::vector<TLinFrameSpec> frames(1300);
  for (TLinFrameSpec& f : frames) {
    // Identifiers stay within 0 to 59, below the diagnostic and reserved ones from 60 to 63.
    f.Id = uint8_t(random() % 60);
    for (int k = 0; k < 8; ++k) f.Data.push_back(uint8_t(random()));
  }
  const TLinCapture capture = GenerateLinCapture(frames, 1e6 / 19200);
  return {capture.Samples, int64_t(capture.Frames.size())};
}

TBusBenchCapture Dmx512BenchCapture() {
  const TDmx512Capture capture = RandomDmx512Capture(2026, 200, 4e6, 512);
  return {capture.Samples, int64_t(capture.Packets.size())};
}

TBusBenchCapture FlexRayBenchCapture() {
  // The 8 is samples per bit, 80e6 / 10e6, so it has to follow the Rate and bitrate of the FlexRay
  // case.
  const TFlexRayCapture capture = RandomFlexRayCapture(2026, 20'000'000, 8, 32);
  return {capture.Samples, int64_t(capture.Frames.size())};
}

const TBusBenchCase kBusBenchCases[] = {
    {"LIN19200Bd1MSs",
     "lin",
     {{"baudrate", "19200"}},
     1e6,
     "uart:rx=0:baudrate=19200,lin:version=2",
     "lin",
     LinBenchCapture},
    {"DMX512Full4MSs", "dmx512", {}, 4e6, "uart:rx=0:baudrate=250000:stop_bits=2", "uart=rx-data", Dmx512BenchCapture},
    {"FlexRay10Mbits80MSs",
     "flexray",
     {{"bitrate", "10000000"}},
     80e6,
     "flexray:channel=0:channel_type=A:bitrate=10000000",
     "flexray",
     FlexRayBenchCapture},
};
constexpr int kBusBenchCaseCount = int(std::size(kBusBenchCases));

// Owns a capture file on disk: the constructor generates and writes it, the destructor deletes it.
// A copy would delete the same file a second time. The process id in the name keeps concurrent
// runs apart.
struct TBusBenchFile {
  std::string Path;
  int64_t Samples = 0, Frames = 0;
  explicit TBusBenchFile(const TBusBenchCase& c) {
    const TBusBenchCapture capture = c.Make();
    Path = (std::filesystem::temp_directory_path() /
            ("lumetra-bus-bench-" + std::string(c.Name) + "-" + std::to_string(::getpid()) + ".bin"))
               .string();
    WriteBinaryCapture(Path, capture.Samples);
    Samples = int64_t(capture.Samples.size());
    Frames = capture.Frames;
  }
  ~TBusBenchFile() { std::remove(Path.c_str()); }
};

const TBusBenchFile& BusBenchFile(int c) {
  // The first call generates the files of all three cases, even if a filter selects one benchmark.
  // The elements are built in place, so no temporary deletes a file early. The list is written out
  // by hand and needs one entry per row of kBusBenchCases, or files[c] would read past its end.
  static const TBusBenchFile files[] = {TBusBenchFile(kBusBenchCases[0]), TBusBenchFile(kBusBenchCases[1]),
                                        TBusBenchFile(kBusBenchCases[2])};
  return files[c];
}

// Samples per second of each way of a chain, by case, for sigrok-cli's ratios.
std::map<std::string, double> gBusRates[kBusBenchCaseCount];

// Takes the counts of a single pass; the counter flag multiplies them by the iterations and
// divides by the elapsed time.
void BusRates(benchmark::State& state, int64_t samples, int64_t frames) {
  state.counters["samples/s"] = benchmark::Counter(double(samples), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsIterationInvariantRate);
}

void BusChain(benchmark::State& state, int c, int64_t part, const std::string& way) {
  const TBusBenchCase& bc = kBusBenchCases[c];
  const TBusBenchFile& file = BusBenchFile(c);
  const std::unique_ptr<TCapture> capture =
      ReadCapture("binary:numchannels=1:samplerate=" + std::to_string(int64_t(bc.Rate)), file.Path);
  TChainSetup setup;
  setup.LogicInput = true;
  setup.Options = bc.Options;
  const TDecoderChain* chain = FindDecoderChain(bc.Decoder);
  // One worker serves all passes. The first part of a pass has no continuation flag and the last
  // one is final, which marks where each pass begins and ends.
  const ComPtr<TKXDataWorkerSISO> worker = chain->Create(setup);
  const TKXDataPtr axis = CaptureTimeAxis(*capture);
  int64_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    // The time is also taken by hand, because the rate stored for sigrok-cli's ratios is computed
    // inside this function.
    const auto started = std::chrono::steady_clock::now();
    frames = 0;
    // With 2500000 samples and parts of 2^20 the counts are 1048576, 1048576 and 402848, flagged
    // as none, continuation, and continuation with final. For the whole record part is INT64_MAX:
    // count is clamped to the file size, and from goes from 0 to INT64_MAX without overflow,
    // ending the loop.
    for (int64_t from = 0; from < file.Samples; from += part) {
      const int64_t count = std::min(part, file.Samples - from);
      uint32_t flags = from > 0 ? kDataContinuation : 0;
      if (from + count >= file.Samples) flags |= kDataFinal;
      const TKXDataPtr out =
          worker->Process(CapturePart(*capture, 0, chain->InvertLogicByDefault, axis, from, count, flags));
      // A part may yield no output object. The array bounds are inclusive, hence the + 1.
      if (out) frames += out->GetArray()->GetHigh() - out->GetArray()->GetLow() + 1;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  // frames is reset in each pass, so this compares the last pass with the generator's count.
  if (frames != file.Frames) state.SkipWithError("the chain decoded another number of frames");
  BusRates(state, file.Samples, frames);
  // The library may call this function several times while it settles the iteration count; each
  // call overwrites the entry and the last one stands.
  gBusRates[c][way] = double(file.Samples) * double(state.iterations()) / seconds;
}

void BusSigrokCli(benchmark::State& state, int c) {
  const TBusBenchCase& bc = kBusBenchCases[c];
  const TBusBenchFile& file = BusBenchFile(c);
  const std::string command = "sigrok-cli -I binary:numchannels=1:samplerate=" + std::to_string(int64_t(bc.Rate)) +
                              " -i " + file.Path + " -P " + bc.SigrokDecoders + " -A " + bc.SigrokAnnotations +
                              " > /dev/null 2>&1";
  double seconds = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The work happens in a child process, so the measured wall time is handed over by hand; this
    // goes with UseManualTime at registration.
    state.SetIterationTime(elapsed);
    seconds += elapsed;
    if (status != 0) state.SkipWithError("sigrok-cli failed");
  }
  BusRates(state, file.Samples, file.Frames);
  const double rate = double(file.Samples) * double(state.iterations()) / seconds;
  // A chain at 500e6 samples/s against 2.5e6 here gives 200 under "whole x". If the chain
  // benchmarks were filtered out, the map is empty and no ratio appears.
  for (const auto& [way, chainRate] : gBusRates[c]) state.counters[way + " x"] = chainRate / rate;
}

std::vector<uint8_t> CrcBenchBuffer() {
  std::vector<uint8_t> bytes(1 << 20);
  std::mt19937 random(7);
  for (uint8_t& b : bytes) b = uint8_t(random());
  return bytes;
}

void BM_TCRCFlexRayFrame(benchmark::State& state) {
  const std::vector<uint8_t> bytes = CrcBenchBuffer();
  for (auto _ : state)
    benchmark::DoNotOptimize(FlexRayFrameCRCChannelA().Calculate(bytes.data(), int64_t(bytes.size())));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_BoostCRCFlexRayFrame(benchmark::State& state) {
  const std::vector<uint8_t> bytes = CrcBenchBuffer();
  for (auto _ : state) {
    // The parameters are width, polynomial, initial value, final xor and no bit reflection. The
    // object accumulates, so each pass needs a new one to start from 0xFEDCBA again.
    boost::crc_optimal<24, 0x5D6DCB, 0xFEDCBA, 0, false, false> crc;
    crc.process_bytes(bytes.data(), bytes.size());
    benchmark::DoNotOptimize(crc.checksum());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// The constant exists for its initialiser, which registers the benchmarks before main runs. It
// must stay below kBusBenchCases and gBusRates, as objects in one source file are initialised in
// order of definition.
const bool kBusBenchmarksRegistered = [] {
  const bool sigrok = std::system("command -v sigrok-cli > /dev/null 2>&1") == 0;
  for (int c = 0; c < kBusBenchCaseCount; ++c) {
    const std::string name = kBusBenchCases[c].Name;
    // The lambda runs long after this loop has ended, so it holds copies of c, way and part.
    for (const auto& [way, part] : {std::pair<std::string, int64_t>{"whole", INT64_MAX}, {"parts", kBusBenchPart}})
      benchmark::RegisterBenchmark(("BM_BusChain/" + name + "/" + way).c_str(), [c, way = way,
                                                                                 part = part](benchmark::State& s) {
        BusChain(s, c, part, way);
      })->Unit(benchmark::kMillisecond);
    // Registered after both chain ways of the case, so that their rates are already in gBusRates
    // when it runs.
    if (sigrok)
      benchmark::RegisterBenchmark(("BM_BusSigrokCli/" + name).c_str(),
                                   [c](benchmark::State& s) { BusSigrokCli(s, c); })
          ->UseManualTime()
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
  }
  if (!sigrok) std::fprintf(stderr, "sigrok-cli is not installed: its bus decoder benchmarks are skipped\n");
  benchmark::RegisterBenchmark("BM_TCRCFlexRayFrame", BM_TCRCFlexRayFrame);
  benchmark::RegisterBenchmark("BM_BoostCRCFlexRayFrame", BM_BoostCRCFlexRayFrame);
  return true;
}();

}  // namespace
