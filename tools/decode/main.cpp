// SPDX-License-Identifier: GPL-3.0-or-later
// lumetra-decode: decodes a capture file with the decoder chains of Lumetra and prints one line
// per decoded element, with a command line in the style of sigrok-cli so that one capture and one
// set of options serve both.

#include "capture_data.h"
#include "capture_file.h"
#include "decoder_chains.h"
#include "element_printer.h"
#include "part_stream.h"
#include "side_by_side_threads.h"

#include "arrays/host_types.h"
#include "arrays/record_info.h"
#include "core/routines/standard_output.h"
#include "workers/leading_samples.h"
#include "workers/staged_decoder.h"

#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace {

constexpr int kExitFailure = 1, kExitUsage = 2;
// Arrays take 32-bit counts: longer records go in parts.
constexpr int64_t kLongestPart = int64_t(1) << 30;
// Without --chunk the capture streams through the chain in parts of this many samples, so that
// memory stays bounded and the parts stay in the caches; the chains give what one record gives.
// Every part costs its handoffs between the stages' threads; a logic sample takes a byte, an
// analog one four, so logic parts take twice the samples of analog ones at half their bytes.
constexpr int64_t kAnalogStreamPart = int64_t(1) << 17, kLogicStreamPart = int64_t(1) << 18;
// Where a decoder's elements do not depend on the parts' size, larger parts cost fewer handoffs,
// which weigh most on a busy machine or on one processor that switches between the stages, and
// give a decoder lent threads more to split. Split side by side, a part costs the wake-ups of the
// threads it is split over as well, which outweigh the caches that smaller parts stay in: a gigabyte
// of UART words took 6 % less time on 4 processors in parts twice as large, and 2 % more on one.
constexpr int64_t kLogicAnyPart = int64_t(1) << 21, kLogicAnyPartSideBySide = int64_t(1) << 22;
constexpr int kReadersWithProcessorsToSpare = 3, kProcessorsForReaders = 4;
// Sets the processors the threads are sized for in place of those the process may run on: the
// output is the same at any count, which the tests check at counts the machine need not have.
const char* const kProcessorsVariable = "LUMETRA_DECODE_PROCESSORS";
constexpr int kMostProcessors = 1024;

// The processors this process may run on.
int ProcessorsToRunOn() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

int ProcessorsToSizeFor(int AProcessorsToRunOn) {
  const char* given = std::getenv(kProcessorsVariable);
  if (!given || !*given) return AProcessorsToRunOn;
  char* end = nullptr;
  const long count = std::strtol(given, &end, 10);
  if (*end || count < 1 || count > kMostProcessors)
    throw std::runtime_error(std::string(kProcessorsVariable) + " needs a processor count of 1 to " +
                             std::to_string(kMostProcessors) + ", not " + given);
  return int(count);
}

// The threads of the work side by side on a number of processors, from two on: the decoding
// thread and those lent to it frame a UART part's runs in pieces; the first stage's thread and
// those lent to it scan a UART part's samples for their runs in pieces; the formatters format the
// parts' lines. A gigabyte of UART words takes about half its time framing, a sixth scanning and a
// fifth formatting. The caller of a split takes the pieces that no lent thread has started, so a
// framer for every processor, up to four, costs little where the others keep them busy, and
// takes up what they leave.
struct TSideBySidePlan {
  int Framers = 1, Scanners = 1, Formatters = 1;
};

TSideBySidePlan SideBySidePlan(int AProcessors) {
  if (AProcessors < 2) return {};
  constexpr int kFramersOneEach = 4, kProcessorsPerFurtherFramer = 4, kProcessorsPerScanner = 6,
                kProcessorsPerFormatter = 4;
  const int framers = AProcessors <= kFramersOneEach
                          ? AProcessors
                          : kFramersOneEach + (AProcessors - kFramersOneEach) / kProcessorsPerFurtherFramer;
  const int formatters = AProcessors < kProcessorsPerFormatter ? 1 : std::max(2, AProcessors / kProcessorsPerFormatter);
  return {framers, std::max(1, AProcessors / kProcessorsPerScanner), formatters};
}

// A decoder in two stages finds its lines' edges a part ahead, on a thread of its own (a thread
// for each step where that stage has several), which takes that work off the decoding thread.
template <class TWorker>
void TakeStages(const ComPtr<TWorker>& AWorker, TPartStages& AStages) {
  IStagedDecoder* const staged = dynamic_cast<IStagedDecoder*>(AWorker.get());
  if (!staged) return;
  for (int32_t step = 0; step < staged->PrepareStepCount(); ++step)
    AStages.Prepare.push_back([AWorker, staged, step](const TPartSets& in) { return staged->PrepareStep(step, in); });
  AStages.Decode = [AWorker, staged](const TPartSets& prepared) { return TPartSets{staged->DecodePrepared(prepared)}; };
}

const char* const kUsage =
    "usage: lumetra-decode [-I format[:option=value...]] -i file -P decoder[:option=value...]\n"
    "                      [--chunk N] [--json] [--time] [--stats] [--]\n"
    "       lumetra-decode -h|--help|--version\n"
    "formats: binary:numchannels=N:samplerate=F, vcd[:samplerate=F|downsample=N], srzip[:samplerate=F] (.sr),"
    " wav[:scale=S]\n"
    "decoders: can:can_rx=N:bitrate=R[:level=L:hysteresis=H:auto_levels=0|1"
    ":polarity=dominant-low|dominant-high]\n"
    "          lin:rx=N[:baudrate=B:auto_baud=yes|no:invert=yes|no:level=L:hysteresis=H:auto_levels=0|1]\n"
    "          dmx512:rx=N[:invert=yes|no:level=L:hysteresis=H:auto_levels=0|1]\n"
    "          flexray:rx=N[:bitrate=B:auto_bitrate=yes|no:channel=A|B:auto_channel=yes|no:invert=yes|no:level=L"
    ":hysteresis=H]\n"
    "          uart:rx=N[:baudrate=B:data_bits=5..9:parity=none|odd|even|mark|space|ignore:stop_bits=1|1.5|2"
    ":bit_order=lsb-first|msb-first:invert=yes|no:auto_baud=yes|no:level=L:hysteresis=H:auto_levels=0|1]\n"
    "          i2c:scl=N:sda=M[:level=L:hysteresis=H:auto_levels=0|1]\n"
    "          spi:clk=N:data=M[:mode=0..3|cpol=0|1:cpha=0|1:wordsize=2..32:bitorder=msb-first|lsb-first"
    ":level=L:hysteresis=H:auto_levels=0|1]\n"
    "          sent:rx=N[:tick=T:pause=auto|yes|no:crc=auto|recommended|legacy]\n"
    "          pwm:rx=N[:period=T:auto_period=yes|no:level=L:hysteresis=H]\n"
    "          evpilot:rx=N (analog captures in volts, e.g. -I wav:scale=12)\n"
    "          encoder:a=N:b=M[:z=K:home=J:zero_mode=off|zero|zero-once|zero-once-after-home:ppr=P:step=S"
    ":offset=O:level=L:hysteresis=H:auto_levels=0|1]\n"
    "          SPI has no chip select: words start at the first sampled bit of the capture.\n"
    "invert:   uart, lin, dmx512: yes (the default) reads a line that idles high, as a receive pin or a\n"
    "          logic-level UART gives it; no one that idles low, as RS-232 levels do\n"
    "          flexray: no (the default) reads the receive pin as it is, or on an analog capture 0 bits\n"
    "          at a negative bus voltage; yes reads the inverted pin, or 0 bits at a positive voltage\n"
    "given:    an option given counts as given, at its default value too: level= or hysteresis= switch\n"
    "          automatic levels off (auto_levels=1 keeps them), baudrate= (uart, lin) and bitrate= (flexray)\n"
    "          the automatic rate (auto_baud=yes, auto_bitrate=yes keep it), tick= (sent) the automatic tick\n"
    "polarity: can: dominant-low, a logic capture's default, reads the dominant state at the line's low\n"
    "          level, as the receive pin gives it; dominant-high, an analog capture's default, at its high\n"
    "          level, as the bus's differential voltage gives it\n";

struct TArguments {
  std::string Format, Path, Decoder;
  TDecoderOptions Options;
  int64_t Chunk = 0;
  bool Json = false, Time = false, Stats = false, Help = false, Version = false;
};

class EUsage : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The arguments as bytes, as the shell passed them: file names need no conversion.
TArguments ParseArguments(int argc, char** argv) {
  TArguments a;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() {
      if (i + 1 >= argc) throw EUsage(arg + " needs a value");
      return std::string(argv[++i]);
    };
    if (arg == "-h" || arg == "--help") {
      a.Help = true;
      return a;
    } else if (arg == "--version") {
      a.Version = true;
      return a;
    } else if (arg == "-I" || arg == "--input-format") {
      a.Format = value();
    } else if (arg == "-i" || arg == "--input-file") {
      a.Path = value();
    } else if (arg == "-P" || arg == "--protocol-decoders") {
      std::stringstream in(value());
      std::string item;
      std::getline(in, a.Decoder, ':');
      while (std::getline(in, item, ':')) {
        const size_t eq = item.find('=');
        if (eq == std::string::npos) throw EUsage("decoder option without value: " + item);
        a.Options[item.substr(0, eq)] = item.substr(eq + 1);
      }
    } else if (arg == "--chunk") {
      const std::string n = value();
      char* end = nullptr;
      a.Chunk = std::strtoll(n.c_str(), &end, 10);
      if (n.empty() || *end || a.Chunk < 1) throw EUsage("--chunk needs a sample count above 0");
    } else if (arg == "--json") {
      a.Json = true;
    } else if (arg == "--time") {
      a.Time = true;
    } else if (arg == "--stats") {
      a.Stats = true;
    } else if (arg == "--") {
      // The capture is named by -i, whose value may begin with "-": the tool takes no operands.
      if (i + 1 < argc) throw EUsage(std::string("unexpected argument after --: ") + argv[i + 1]);
    } else if (arg.starts_with('-')) {
      throw EUsage("unknown switch: " + arg);
    } else {
      throw EUsage("unexpected argument: " + arg + " (the capture is given with -i)");
    }
  }
  if (a.Path.empty()) throw EUsage("no input file (-i)");
  if (a.Decoder.empty()) throw EUsage("no decoder (-P)");
  return a;
}

int Run(const TArguments& args) {
  const TDecoderChain* chain = FindDecoderChain(args.Decoder);
  if (!chain) {
    std::string known;
    for (const TDecoderChain& c : DecoderChains()) known += (known.empty() ? "" : ", ") + std::string(c.Name);
    throw EUsage("unknown decoder: " + args.Decoder + " (the decoders are " + known + ")");
  }
  TChainSetup setup;
  // Two-line decoders take channels 0 and 1 unless told otherwise.
  std::vector<std::pair<std::string, int32_t>> lines{{chain->ChannelOption, 0}};
  if (chain->SecondChannelOption) lines.emplace_back(chain->SecondChannelOption, 1);
  for (const char* optional : chain->OptionalChannelOptions)
    if (args.Options.count(optional)) lines.emplace_back(optional, 0);
  std::string polarity;
  for (const auto& [name, value] : args.Options) {
    const auto line =
        std::find_if(lines.begin(), lines.end(), [&name = name](const auto& l) { return l.first == name; });
    if (line != lines.end()) {
      char* end = nullptr;
      line->second = int32_t(std::strtol(value.c_str(), &end, 10));
      if (value.empty() || *end || line->second < 0) throw EUsage(name + " needs a channel number");
    } else if (name == "polarity") {
      if (value != "dominant-low" && value != "dominant-high")
        throw EUsage("polarity is dominant-low or dominant-high");
      polarity = value;
    } else if (std::find(chain->OptionNames.begin(), chain->OptionNames.end(), name) != chain->OptionNames.end()) {
      setup.Options[name] = value;
    } else {
      throw EUsage("unknown option of " + args.Decoder + ": " + name);
    }
  }
  std::unique_ptr<TCapture> capture;
  try {
    capture = ReadCapture(args.Format, args.Path);
  } catch (const std::invalid_argument& e) {
    throw EUsage(e.what());
  }
  if (!capture->Warning.empty())
    std::fprintf(stderr, "lumetra-decode: %s: %s\n", args.Path.c_str(), capture->Warning.c_str());
  if (const std::string refused = RefusedChannels(*capture, lines); !refused.empty()) {
    std::fprintf(stderr, "lumetra-decode: %s: %s\n", args.Path.c_str(), refused.c_str());
    return kExitFailure;
  }
  if (capture->SampleRate == 0 && (!chain->ClockedByALine || args.Time)) {
    std::fprintf(stderr,
                 "lumetra-decode: %s: names no sample rate, which %s needs: give it with -I srzip:samplerate=RATE\n",
                 args.Path.c_str(), args.Time ? "--time" : chain->Name);
    return kExitFailure;
  }
  setup.LogicInput = !capture->Analog;
  // A transceiver's receive line is low while the bus is dominant; the chain takes dominant high.
  bool logicInvert = chain->InvertLogicByDefault;
  if (const auto it = setup.Options.find("invert"); it != setup.Options.end() && !capture->Analog)
    logicInvert = it->second == "yes" || it->second == "1" || it->second == "true";
  const bool invert = polarity.empty() ? !capture->Analog && logicInvert : polarity == "dominant-low";
  const TKXDataPtr timeAxis = CaptureTimeAxis(*capture);
  std::vector<int32_t> channels;
  for (const auto& line : lines) channels.push_back(line.second);
  // A single line's decoder takes the tool's polarity; the others take their lines as they are.
  const bool invertLines = !chain->CreateLines && !chain->CreateTwoLines && invert;
  // Logic samples show the same two levels in any part that holds both: only analog ones need
  // the leading stretch.
  if (capture->Analog)
    setup.GiveLeadingSamples = [&](ILeadingSamples& ADecoder) {
      GiveLeadingSamples(ADecoder, *capture, channels, invertLines, timeAxis);
    };
  TPartStages stages;
  stages.Processors = ProcessorsToRunOn();
  const int processors = ProcessorsToSizeFor(stages.Processors);
  const TSideBySidePlan plan = SideBySidePlan(processors);
  // Lent threads spin for their next task only where each has a processor of its own.
  const int lentThreads = plan.Framers - 1 + plan.Scanners - 1;
  // Reading a part of an analog capture, the file's bytes copied and each line's samples converted
  // out of them, takes longer than either stage of most chains spends on it: with processors to
  // spare, three readers keep the chain from waiting for parts. A logic capture's part is a copy of
  // its bytes and a pass over them for each line's levels, which one reader keeps up with: more
  // only hold more parts' memory and cost their wake-ups.
  const int readers = capture->Analog && processors >= kProcessorsForReaders ? kReadersWithProcessorsToSpare : 1;
  const bool spin = readers + plan.Scanners + plan.Framers + plan.Formatters <= stages.Processors;
  stages.LentThreads = lentThreads;
  TSideBySideThreads lent(plan.Framers - 1, spin);
  TSideBySideThreads lentToScan(plan.Scanners - 1, spin);
  if (plan.Framers > 1) {
    setup.SideBySideThreads = plan.Framers;
    setup.SideBySide = lent.Runner();
  }
  if (plan.Scanners > 1) {
    setup.ScanSideBySideThreads = plan.Scanners;
    setup.ScanSideBySide = lentToScan.Runner();
  }
  ComPtr<TKXDataWorkerSISO> lineDecoder;  // of a single line's chain
  try {
    if (chain->CreateLines) {
      stages.Decode = chain->CreateLines(setup);
    } else if (chain->CreateTwoLines) {
      const ComPtr<TKXDataWorkerMISO> worker = chain->CreateTwoLines(setup);
      GiveLeadingSamplesTo(worker.get(), setup);
      stages.Decode = [worker](const TPartSets& parts) { return TPartSets{worker->Process(parts)}; };
      TakeStages(worker, stages);
    } else {
      const ComPtr<TKXDataWorkerSISO> worker = chain->Create(setup);
      lineDecoder = worker;
      GiveLeadingSamplesTo(worker.get(), setup);
      stages.Decode = [worker](const TPartSets& parts) { return TPartSets{worker->Process(parts[0])}; };
      TakeStages(worker, stages);
    }
  } catch (const std::invalid_argument& e) {
    throw EUsage(e.what());
  }
  const auto reader = [&](const TCapture* source) -> TPartRead {
    return [&, source](int64_t from, int64_t count, uint32_t flags) {
      TPartSets parts;
      for (const int32_t c : channels)
        parts.push_back(CapturePart(*source, c, invertLines, timeAxis, from, count, flags));
      return parts;
    };
  };
  stages.Reads.push_back(reader(capture.get()));
  std::vector<std::unique_ptr<TCapture>> otherReaders;
  for (int k = 1; k < readers; ++k) {
    std::unique_ptr<TCapture> other = capture->AnotherReader();
    if (!other) break;
    stages.Reads.push_back(reader(other.get()));
    otherReaders.push_back(std::move(other));
  }
  TElementPrinter printer(*chain, capture->SampleRate, args.Json, args.Time);
  stages.ReleasePrinted = chain->Record && chain->Record->record && !chain->Record->record->InterfaceOffsets().empty();
  stages.Print = [&printer](const TKXDataPtr& result) { printer.Print(result); };
  if (plan.Formatters > 1) {
    stages.Format = [&printer](const TKXDataPtr& result, TPrintedLines& lines) { printer.Format(result, lines); };
    stages.Write = [&printer](TPrintedLines& lines) { printer.Write(lines); };
    stages.Formatters = plan.Formatters;
  }
  const int64_t total = capture->SampleCount;
  const bool anyParts =
      !capture->Analog && lineDecoder && chain->DecodesAlikeInAnyParts && chain->DecodesAlikeInAnyParts(*lineDecoder);
  const int64_t anyPart = plan.Framers > 1 ? kLogicAnyPartSideBySide : kLogicAnyPart;
  const int64_t streamPart = capture->Analog ? kAnalogStreamPart : anyParts ? anyPart : kLogicStreamPart;
  const int64_t part = std::min(args.Chunk > 0 ? args.Chunk : streamPart, kLongestPart);
  const auto started = std::chrono::steady_clock::now();
  try {
    StreamParts(total, part, stages);
  } catch (const ECaptureError& e) {
    std::fprintf(stderr, "lumetra-decode: %s\n", e.what());
    return kExitFailure;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumetra-decode: %s: the %s decoder failed: %s\n", args.Path.c_str(), chain->Name, e.what());
    return kExitFailure;
  }
  if (const std::string notice =
          chain->Notice && lineDecoder
              ? chain->Notice(*lineDecoder, lines[0].first + "=" + std::to_string(lines[0].second))
              : std::string();
      !notice.empty()) {
    std::fprintf(stderr, "lumetra-decode: %s\n", notice.c_str());
    // Nothing read for want of what the decoder could not tell is a failure, not an empty line.
    if (printer.Elements() == 0) return kExitFailure;
  }
  if (args.Stats) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "samples/s: %.6g\nelements/s: %.6g\n", total / seconds, printer.Elements() / seconds);
  }
  return 0;
}

// What the run writes to the standard output, named when it could not all be written.
const char* const kElementsWritten = "the decoded elements";

int Main(int argc, char** argv, const char*& written) {
  // The parts of a stream allocate blocks of the same sizes again and again: kept in the heap
  // instead of being mapped and unmapped each time, they cost no new page faults.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  // No application object: the chains need no event loop, and Qt's start-up would cost more
  // than a short capture's decoding.
  try {
    const TArguments args = ParseArguments(argc, argv);
    if (args.Help) {
      written = "the help text";
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (args.Version) {
      written = "the version";
      std::printf("lumetra-decode %s\n", LUMETRA_VERSION);
      return 0;
    }
    return Run(args);
  } catch (const EUsage& e) {
    std::fprintf(stderr, "lumetra-decode: %s\n%s", e.what(), kUsage);
    return kExitUsage;
  } catch (const ECaptureError& e) {
    std::fprintf(stderr, "lumetra-decode: %s\n", e.what());
    return kExitFailure;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumetra-decode: %s\n", e.what());
    return kExitFailure;
  }
}

}  // namespace

int main(int argc, char** argv) {
  HoldClosedStandardStreams();
  const char* written = kElementsWritten;
  const int decoded = Main(argc, argv, written);
  const int status = FinishStandardOutput("lumetra-decode", written, decoded);
  std::fflush(stderr);
  // Everything is written once the output is flushed and the capture closed (Run closes it): the
  // libraries' destructors and exit handlers have nothing left to save, and skipping them ends
  // the process sooner.
  std::_Exit(status);
}
