// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as the capture files lumetra-decode reads. The first byte's two low bits tell
// the format: 0 raw binary (the second byte gives its channels), 1 a value change dump, 2 a sigrok
// session, 3 WAV; the rest is the file. Each channel's first samples are then read in parts, from
// the capture and from a second reader of its own, as the tool's readers take them. The first
// byte's next four bits may name a decoder, which then decodes the capture's first channels part
// by part, an analog capture's after finding its levels from the leading samples as the tool
// does; its top bit has a decoder in two stages run them one after the other, as the tool runs
// them on its threads, instead of in one step.

#include "capture_data.h"
#include "capture_file.h"
#include "decoder_chains.h"
#include "fuzz_scratch_file.h"
#include "fuzz_tolerate.h"

#include "data/data_flags.h"
#include "workers/leading_samples.h"
#include "workers/staged_decoder.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// A forged length or a dump's far timestamps may claim any count; what a reader does with its
// first parts is what matters, and it must not take longer for the count.
constexpr int64_t kSamplesRead = int64_t(1) << 15;
constexpr int64_t kPart = 4099;
constexpr int32_t kChannelsRead = 4;

std::string FormatOf(const uint8_t* data, size_t size) {
  switch (size > 0 ? data[0] & 3 : 0) {
    case 0: return "binary:numchannels=" + std::to_string(size > 1 ? data[1] % 65 : 1) + ":samplerate=1e6";
    case 1: return "vcd";
    case 2: return "srzip";
    default: return "wav";
  }
}

struct TFuzzedChain {
  const char* Name;
  TDecoderOptions Options;
};
// Decoders of one line and of two or three.
const TFuzzedChain kChains[] = {
    {"uart", {{"auto_baud", "yes"}}},
    {"can", {{"bitrate", "125000"}}},
    {"lin", {}},
    {"dmx512", {}},
    {"flexray", {{"bitrate", "100000"}}},
    {"sent", {}},
    {"pwm", {}},
    {"i2c", {}},
    {"spi", {}},
    {"encoder", {}},
};

void ReadParts(const TCapture& capture) {
  const TKXDataPtr axis = CaptureTimeAxis(capture);
  const int64_t count = std::min(capture.SampleCount, kSamplesRead);
  for (int32_t channel = 0; channel < std::min(capture.ChannelCount, kChannelsRead); ++channel)
    for (int64_t from = 0; from < count; from += kPart)
      CapturePart(capture, channel, channel % 2 == 1, axis, from, std::min(kPart, count - from), 0);
}

// A part's lines through a worker, in one step or in its two stages.
template <class TWorker, class TIn>
std::function<void(const TKXDataList&)> Through(const ComPtr<TWorker>& AWorker, bool AStaged, TIn AInput) {
  IStagedDecoder* const staged = AStaged ? dynamic_cast<IStagedDecoder*>(AWorker.get()) : nullptr;
  if (!staged) return [AWorker, AInput](const TKXDataList& lines) { AWorker->Process(AInput(lines)); };
  return [AWorker, staged](const TKXDataList& lines) {
    TKXDataList prepared = lines;
    for (int32_t step = 0; step < staged->PrepareStepCount(); ++step) prepared = staged->PrepareStep(step, prepared);
    staged->DecodePrepared(prepared);
  };
}

void Decode(const TCapture& capture, const TFuzzedChain& fuzzed, bool staged) {
  const TDecoderChain* chain = FindDecoderChain(fuzzed.Name);
  const int32_t lines = chain->Create ? 1 : 2;
  if (capture.ChannelCount < lines) return;
  // As the tool takes them: a single logic line in the tool's polarity, analog ones and two or
  // more as they are.
  const bool invert = chain->Create && chain->InvertLogicByDefault && !capture.Analog;
  const TKXDataPtr axis = CaptureTimeAxis(capture);
  const std::vector<int32_t> channels = lines == 1 ? std::vector<int32_t>{0} : std::vector<int32_t>{0, 1};
  TChainSetup setup;
  setup.LogicInput = !capture.Analog;
  setup.Options = fuzzed.Options;
  if (capture.Analog)
    setup.GiveLeadingSamples = [&](ILeadingSamples& ADecoder) {
      GiveLeadingSamples(ADecoder, capture, channels, invert, axis);
    };
  std::function<void(const TKXDataList&)> decode;
  if (chain->Create) {
    const ComPtr<TKXDataWorkerSISO> worker = chain->Create(setup);
    GiveLeadingSamplesTo(worker.get(), setup);
    decode = Through(worker, staged, [](const TKXDataList& l) { return l[0]; });
  } else if (chain->CreateTwoLines) {
    const ComPtr<TKXDataWorkerMISO> worker = chain->CreateTwoLines(setup);
    GiveLeadingSamplesTo(worker.get(), setup);
    decode = Through(worker, staged, [](const TKXDataList& l) { return l; });
  } else {
    decode = chain->CreateLines(setup);
  }
  const int64_t count = std::min(capture.SampleCount, kSamplesRead);
  for (int64_t from = 0; from < count; from += kPart) {
    const int64_t part = std::min(kPart, count - from);
    const uint32_t flags = (from > 0 ? kDataContinuation : 0) | (from + part >= count ? kDataFinal : 0);
    TKXDataList parts;
    for (const int32_t line : channels) parts.push_back(CapturePart(capture, line, invert, axis, from, part, flags));
    decode(parts);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string format = FormatOf(data, size);
  const size_t skipped = std::min<size_t>(size, format.rfind("binary", 0) == 0 ? 2 : 1);
  const QString path = ScratchFile(QStringLiteral("capture"), data + skipped, size - skipped);
  Tolerate([&] {
    const std::unique_ptr<TCapture> capture = ReadCapture(format, path.toStdString());
    ReadParts(*capture);
    if (const std::unique_ptr<TCapture> other = capture->AnotherReader()) ReadParts(*other);
    const size_t chain = size > 0 ? size_t((data[0] >> 2) & 15) : 0;
    if (chain >= 1 && chain <= std::size(kChains)) Decode(*capture, kChains[chain - 1], size > 0 && (data[0] & 0x80));
  });
  return 0;
}
