// Arbitrary bytes as the capture files lumetra-decode reads. The first byte tells the format: 0
// raw binary (the second byte gives its channels), 1 a value change dump, 2 a sigrok session,
// anything else WAV; the rest is the file. Each channel's first samples are then read in parts,
// from the capture and from a second reader of its own, as the tool's readers take them.

#include "capture_data.h"
#include "capture_file.h"
#include "fuzz_scratch_file.h"
#include "fuzz_tolerate.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// A forged length or a dump's far timestamps may claim any count; what a reader does with its
// first parts is what matters, and it must not take longer for the count.
constexpr int64_t kSamplesRead = int64_t(1) << 15;
constexpr int64_t kPart = 4099;
constexpr int32_t kChannelsRead = 4;

std::string FormatOf(const uint8_t* data, size_t size) {
  switch (size > 0 ? data[0] : 0) {
    case 0: return "binary:numchannels=" + std::to_string(size > 1 ? data[1] % 65 : 1) + ":samplerate=1e6";
    case 1: return "vcd";
    case 2: return "srzip";
    default: return "wav";
  }
}

void ReadParts(const TCapture& capture) {
  const TKXDataPtr axis = CaptureTimeAxis(capture);
  const int64_t count = std::min(capture.SampleCount, kSamplesRead);
  for (int32_t channel = 0; channel < std::min(capture.ChannelCount, kChannelsRead); ++channel)
    for (int64_t from = 0; from < count; from += kPart)
      CapturePart(capture, channel, channel % 2 == 1, axis, from, std::min(kPart, count - from), 0);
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
  });
  return 0;
}
