// SPDX-License-Identifier: GPL-3.0-or-later
// lumetra-decode against sigrok-cli as a user runs them: both whole processes on the same capture
// file, from start to exit, output to /dev/null. Each protocol's capture is written once; the two
// commands then run three times each, in turns, and the benchmark reports the medians of their
// wall times and how many times faster lumetra-decode was. The captures are those of the
// in-process benchmarks, at about 10^7 samples each (CAN: 500 kbit/s at 10 MS/s; UART: sparse
// 115200 Bd at 10 MS/s, lumetra-decode finding levels and baud rate itself). A gigabyte of logic
// runs beside cat, which reads it and does nothing else. The gigabyte and the longer I2C capture
// also run pinned to 1, 2, 4 and 8 of the processors the benchmark may use, both commands alike;
// where fewer of them are free (mostly idle just before, as other work on a shared machine leaves
// them), the benchmark says so instead of a figure. Each figure comes with the machine's load
// average over the last minute ("load").
#include <benchmark/benchmark.h>

#include "capture_generator.h"
#include "free_processors.h"
#include "flexray_capture_generator.h"
#include "i2c_capture_generator.h"
#include "pwm_capture_generator.h"
#include "quadrature_capture_generator.h"
#include "spi_capture_generator.h"
#include "uart_bus_capture_generator.h"
#include "uart_capture_generator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs of each command per protocol, ADefault unless asked: the build's check that every benchmark
// runs asks for one through LUMETRA_PROCESS_BENCH_RUNS, as sigrok-cli takes minutes over all
// protocols.
int Runs(int ADefault) {
  const char* runs = std::getenv("LUMETRA_PROCESS_BENCH_RUNS");
  return runs && std::atoi(runs) > 0 ? std::atoi(runs) : ADefault;
}
constexpr int kProtocolRuns = 3;
// The gigabyte's runs take seconds, not minutes; the pinned ones give medians of five as well.
constexpr int kGigabyteRuns = 5, kPinnedRuns = 5;
// The processor counts the pinned comparisons run on.
constexpr int kPinnedProcessors[] = {1, 2, 4, 8};

// A processor counts as free where other work left it idle at least this share of a short look
// before a pinned comparison: on a shared machine a processor busy with another's build gives a
// figure of that build's, not of the commands'.
constexpr double kFreeIdleShare = 0.5;
constexpr auto kIdleLook = std::chrono::milliseconds(300);

// Pins the benchmark, and so the commands it starts, to the most idle of the processors it may
// use while it lives, where enough of them are free, and gives the others back at its end.
class TPinnedProcessors {
 public:
  explicit TPinnedProcessors(int ACount) {
    CPU_ZERO(&FBefore);
    if (sched_getaffinity(0, sizeof FBefore, &FBefore) != 0) return;
    const TFreeProcessors free = FindFreeProcessors(kIdleLook, kFreeIdleShare);
    FFree = int(free.Processors.size());
    FPinned = PinToProcessors(free, ACount);
  }
  ~TPinnedProcessors() {
    if (FPinned) sched_setaffinity(0, sizeof FBefore, &FBefore);
  }
  TPinnedProcessors(const TPinnedProcessors&) = delete;
  TPinnedProcessors& operator=(const TPinnedProcessors&) = delete;
  bool Pinned() const { return FPinned; }
  int Free() const { return FFree; }

 private:
  cpu_set_t FBefore;
  int FFree = 0;
  bool FPinned = false;
};

// Pins the benchmark to AProcessors (0: as it is). Where it has fewer, the benchmark says so in its
// label, with no figure, and false: not as an error, as on a machine of two processors (CI's) it
// is none.
bool Pin(benchmark::State& state, int AProcessors, std::optional<TPinnedProcessors>& APinned) {
  if (AProcessors == 0) return true;
  APinned.emplace(AProcessors);
  if (APinned->Pinned()) return true;
  state.SetLabel(std::to_string(AProcessors) + " processors asked, " + std::to_string(APinned->Free()) +
                 " free: no figure");
  for (auto _ : state) state.SetIterationTime(0);
  return false;
}

void SetLoadCounter(benchmark::State& state) {
  double load = 0;
  if (getloadavg(&load, 1) == 1) state.counters["load"] = load;
}

struct TProcessCase {
  const char* Name;
  int32_t Channels;
  double Rate;
  std::string Decoder;        // lumetra-decode's -P
  std::string SigrokDecoder;  // sigrok-cli's -P and -A
  std::function<std::vector<uint8_t>()> Make;
  // sigrok-cli 0.7.2 aborts after printing when its graycode decoder ends.
  bool SigrokExitsNonZero = false;
  // Also run pinned to each of kPinnedProcessors.
  bool Pinned = false;
};

std::vector<uint8_t> EncoderSamples() { return BackAndForthQuadratureSamples(10'000'000); }

const TProcessCase kProcessCases[] = {
    {"CAN500kbits10MSs", 1, 10e6, "can:can_rx=0:bitrate=500000",
     "can:can_rx=0:nominal_bitrate=500000:sample_point=50 -A can=sof",
     [] { return RandomCanCapture(2024, 10'000'000, 20).Samples; }},
    {"UARTSparseAuto10MSs", 1, 10e6, "uart:rx=0:auto_baud=yes:auto_levels=yes",
     "uart:rx=0:baudrate=115200 -A uart=rx-data",
     [] { return RandomUartCapture(2025, 20'000'000, 10e6 / 115200, {}, 20, false).Samples; }},
    {"I2C100kHz1MSs", 2, 1e6, "i2c:scl=0:sda=1",
     "i2c:scl=0:sda=1 -A i2c=start:repeat-start:stop:ack:nack:address-read:address-write:data-read:data-write",
     [] { return RandomI2CCapture(2026, 10'000'000, 10, false).Samples; }},
    // A longer capture, 1.58e7 samples, where the process's start and the file's read weigh less.
    {"I2C100kHz1MSsLong", 2, 1e6, "i2c:scl=0:sda=1",
     "i2c:scl=0:sda=1 -A i2c=start:repeat-start:stop:ack:nack:address-read:address-write:data-read:data-write",
     [] { return RandomI2CCapture(2026, 16'313'000, 10, false).Samples; }, false, true},
    {"SPIMode0", 2, 1e6, "spi:clk=0:data=1:mode=0:wordsize=8:bitorder=msb-first",
     "spi:clk=0:mosi=1:cpol=0:cpha=0:wordsize=8:bitorder=msb-first -A spi=mosi-data",
     [] { return RandomSpiCapture(88, 10'000'000, 5, TSpiFormat{}).Samples; }},
    {"LIN19200Bd1MSs", 1, 1e6, "lin:rx=0:baudrate=19200", "uart:rx=0:baudrate=19200,lin:version=2 -A lin",
     [] { return RandomLinCapture(2026, 1600, 1e6 / 19200, true, TLinFault::None).Samples; }},
    {"Encoder1MSs", 3, 1e6, "encoder:a=0:b=1:z=2", "graycode:d0=0:d1=1 -A graycode=count", EncoderSamples, true},
    {"DMX512Full4MSs", 1, 4e6, "dmx512:rx=0", "uart:rx=0:baudrate=250000:stop_bits=2 -A uart=rx-data",
     [] { return RandomDmx512Capture(2026, 200, 4e6, 512).Samples; }},
    {"FlexRay10Mbits80MSs", 1, 80e6, "flexray:rx=0:bitrate=10000000",
     "flexray:channel=0:channel_type=A:bitrate=10000000 -A flexray",
     [] { return RandomFlexRayCapture(2026, 20'000'000, 8, 32).Samples; }},
    {"PWMDutyCycle1MSs", 1, 1e6, "pwm:rx=0", "pwm:data=0 -A pwm=duty-cycle",
     [] { return RandomPwmCapture(95, 10'000'000, 1000).Samples; }},
    // What starting and ending a process costs each, on an idle line of 1000 samples.
    {"StartAndExitOnly", 1, 10e6, "can:can_rx=0:bitrate=500000",
     "can:can_rx=0:nominal_bitrate=500000:sample_point=50 -A can=sof", [] { return std::vector<uint8_t>(1000, 1); }},
};

// The words of a decoder's option text; none of them quotes anything.
std::vector<std::string> Words(const std::string& ALine) {
  std::vector<std::string> words;
  std::istringstream in(ALine);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Wall seconds of one run of the command AWords, from its start to its exit, standard output (and
// with AQuiet standard error) going to /dev/null; false where it did not exit 0. The program is
// started directly, as a shell would start it: a shell in between would add its own start to both.
bool TimeCommand(const std::vector<std::string>& AWords, bool AQuiet, double& ASeconds) {
  std::vector<char*> argv;
  for (const std::string& w : AWords) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (AQuiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto started = std::chrono::steady_clock::now();
  pid_t child = 0;
  int status = -1;
  const bool spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  if (spawned) ::waitpid(child, &status, 0);
  ASeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  posix_spawn_file_actions_destroy(&actions);
  return spawned && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The median of a command's runs and their spread, as counters named after the command.
void SetRunCounters(benchmark::State& state, const std::string& ACommand, const std::vector<double>& ASeconds) {
  state.counters[ACommand + " s"] = Median(ASeconds);
  state.counters[ACommand + " min s"] = *std::min_element(ASeconds.begin(), ASeconds.end());
  state.counters[ACommand + " max s"] = *std::max_element(ASeconds.begin(), ASeconds.end());
}

void BM_WholeProcess(benchmark::State& state, const TProcessCase& c, int AProcessors = 0) {
  std::optional<TPinnedProcessors> pinned;
  if (!Pin(state, AProcessors, pinned)) return;
  const int runs = Runs(AProcessors ? kPinnedRuns : kProtocolRuns);
  const std::string path = (std::filesystem::temp_directory_path() / ("lumetra-process-bench-" + std::string(c.Name) +
                                                                      "-" + std::to_string(::getpid()) + ".bin"))
                               .string();
  const std::vector<uint8_t> samples = c.Make();
  if (!WriteBinaryCapture(path, samples)) {
    state.SkipWithError("the capture could not be written");
    return;
  }
  // The capture's path is one word whatever it holds; the decoders' option texts are split.
  const auto command = [&](const std::string& program, const std::string& decoder) {
    std::vector<std::string> words{
        program, "-I",
        "binary:numchannels=" + std::to_string(c.Channels) + ":samplerate=" + std::to_string(int64_t(c.Rate)), "-i",
        path};
    for (std::string& w : Words("-P " + decoder)) words.push_back(std::move(w));
    return words;
  };
  const std::vector<std::string> lumetra = command(LUMETRA_DECODE_TOOL, c.Decoder);
  const std::vector<std::string> sigrok = command("sigrok-cli", c.SigrokDecoder);
  std::vector<double> lumetraSeconds, sigrokSeconds;
  for (auto _ : state) {
    for (int run = 0; run < runs; ++run) {
      double seconds = 0;
      if (!TimeCommand(lumetra, false, seconds)) state.SkipWithError("lumetra-decode failed");
      lumetraSeconds.push_back(seconds);
      if (!TimeCommand(sigrok, true, seconds) && !c.SigrokExitsNonZero) state.SkipWithError("sigrok-cli failed");
      sigrokSeconds.push_back(seconds);
    }
    state.SetIterationTime(Median(lumetraSeconds));
  }
  std::remove(path.c_str());
  const double ours = Median(lumetraSeconds), theirs = Median(sigrokSeconds);
  state.counters["samples"] = double(samples.size());
  SetRunCounters(state, "lumetra-decode", lumetraSeconds);
  SetRunCounters(state, "sigrok-cli", sigrokSeconds);
  state.counters["x"] = theirs / ours;
  SetLoadCounter(state);
}

// lumetra-decode on a gigabyte of logic beside cat reading the same file from the page cache: the
// least a program that reads the whole capture spends. Dense UART words at 115200 Bd, 1 MS/s, about
// ten million lines. The two run in turns, the file read once before so that both find it cached;
// state.range(0) processors (0: those the benchmark may use).
void BM_GigabyteBesideRead(benchmark::State& state) {
  std::optional<TPinnedProcessors> pinned;
  if (!Pin(state, int(state.range(0)), pinned)) return;
  // The build's check that the benchmark runs takes a hundredth of it.
  const int64_t samples = std::getenv("LUMETRA_PROCESS_BENCH_RUNS") ? 10'000'000 : 1'000'000'000;
  constexpr double kRate = 1e6;
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("lumetra-process-bench-gigabyte-" + std::to_string(::getpid()) + ".bin"))
                               .string();
  if (!WriteBinaryCapture(path, RandomUartCapture(2027, samples, kRate / 115200, {}, 3, false).Samples)) {
    state.SkipWithError("the capture could not be written");
    return;
  }
  const std::vector<std::string> lumetra{LUMETRA_DECODE_TOOL,
                                         "-I",
                                         "binary:numchannels=1:samplerate=" + std::to_string(int64_t(kRate)),
                                         "-i",
                                         path,
                                         "-P",
                                         "uart:rx=0:baudrate=115200"};
  const std::vector<std::string> cat{"cat", path};
  std::vector<double> lumetraSeconds, catSeconds;
  double seconds = 0;
  if (!TimeCommand(cat, true, seconds)) state.SkipWithError("cat failed");
  for (auto _ : state) {
    for (int run = 0; run < Runs(kGigabyteRuns); ++run) {
      if (!TimeCommand(lumetra, false, seconds)) state.SkipWithError("lumetra-decode failed");
      lumetraSeconds.push_back(seconds);
      if (!TimeCommand(cat, true, seconds)) state.SkipWithError("cat failed");
      catSeconds.push_back(seconds);
    }
    state.SetIterationTime(Median(lumetraSeconds));
  }
  std::remove(path.c_str());
  const double ours = Median(lumetraSeconds), theirs = Median(catSeconds);
  SetRunCounters(state, "lumetra-decode", lumetraSeconds);
  SetRunCounters(state, "cat", catSeconds);
  state.counters["x cat"] = ours / theirs;
  SetLoadCounter(state);
}
BENCHMARK(BM_GigabyteBesideRead)
    ->ArgName("processors")
    ->Arg(0)
    ->Arg(kPinnedProcessors[0])
    ->Arg(kPinnedProcessors[1])
    ->Arg(kPinnedProcessors[2])
    ->Arg(kPinnedProcessors[3])
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

const bool kProcessBenchmarksRegistered = [] {
  if (std::system("command -v sigrok-cli > /dev/null 2>&1") != 0) {
    std::fprintf(stderr, "sigrok-cli is not installed: the whole-process comparison is skipped\n");
    return false;
  }
  const auto add = [](const std::string& name, const TProcessCase& c, int processors) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [&c, processors](benchmark::State& s) { BM_WholeProcess(s, c, processors); })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  };
  for (const TProcessCase& c : kProcessCases) add(std::string("BM_WholeProcess/") + c.Name, c, 0);
  for (const TProcessCase& c : kProcessCases)
    if (c.Pinned)
      for (const int processors : kPinnedProcessors)
        add(std::string("BM_WholeProcess/") + c.Name + "/processors:" + std::to_string(processors), c, processors);
  return true;
}();

}  // namespace
BENCHMARK_MAIN();
