// WAV files as sound tools and streaming writers leave them: PCM of 8, 16, 24 or 32 bits and
// floats of 32 or 64, in a RIFF file whose sizes a writer on a pipe may have left wrong.

#include "capture_file.h"
#include "capture_reading.h"

#include <algorithm>
#include <cstring>

namespace capture_reading {

namespace {

uint32_t Le(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

void ReadWav(TCapture& c, const std::string& APath, const TFormatOptions& AOptions) {
  TakeOptions(AOptions, {"scale"});
  const double scale = AOptions.count("scale") ? ParseNumber(AOptions.at("scale"), "scale") : 1;
  auto file = std::make_unique<TFileFrames>(APath);
  const int64_t fileSize = file->Size();
  uint8_t head[12];
  if (fileSize < 12) Fail(APath, "is no RIFF WAVE file");
  file->ReadBytes(0, 12, head);
  if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) Fail(APath, "is no RIFF WAVE file");
  // Writers that stream to a pipe cannot go back to write the sizes: they leave 0, 0xFFFFFFFF or
  // 0x7FFFF000, and a recording cut off stops before its stated end. The samples then run to the
  // end of the file, which is said.
  std::string wrongSizes;
  const int64_t riffSize = Le(head + 4, 4);
  if (riffSize == 0 || riffSize + 8 > fileSize) wrongSizes = "the RIFF size is wrong, as a streaming writer leaves it";
  uint32_t format = 0, channels = 0, rate = 0, bits = 0, align = 0;
  int64_t data = -1, dataSize = 0;
  for (int64_t at = 12; at + 8 <= fileSize;) {
    uint8_t chunk[8], body[26] = {};
    file->ReadBytes(at, 8, chunk);
    const uint32_t size = Le(chunk + 4, 4);
    const bool pastTheEnd = at + 8 + int64_t(size) > fileSize;
    if (std::memcmp(chunk, "data", 4) == 0 && (size == 0 || pastTheEnd)) {
      data = at + 8;
      dataSize = fileSize - data;
      wrongSizes += std::string(wrongSizes.empty() ? "the" : "; the") +
                    " data size is wrong (the file ends elsewhere): the samples are read to the end of the file";
      break;
    }
    if (pastTheEnd) Fail(APath, "a chunk runs past the end of the file");
    if (std::memcmp(chunk, "data", 4) == 0) {
      data = at + 8;
      dataSize = size;
    } else if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) Fail(APath, "the fmt chunk is too short");
      file->ReadBytes(at + 8, std::min<int64_t>(size, sizeof body), body);
      format = Le(body, 2);
      channels = Le(body + 2, 2);
      rate = Le(body + 4, 4);
      align = Le(body + 12, 2);
      bits = Le(body + 14, 2);
      if (format == 0xFFFE) {
        if (size < 26) Fail(APath, "the extensible fmt chunk is too short");
        format = Le(body + 24, 2);
      }
    }
    at += 8 + int64_t(size) + (size & 1);
  }
  if (!format) Fail(APath, "has no fmt chunk");
  if (data < 0) Fail(APath, "has no data chunk");
  const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool flt = format == 3 && (bits == 32 || bits == 64);
  if (!pcm && !flt) Fail(APath, "unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits));
  if (channels < 1 || align != channels * bits / 8) Fail(APath, "the block alignment disagrees with the format");
  c.SampleRate = rate;
  CheckRate(APath, c.SampleRate, std::to_string(rate) + " Hz");
  c.Analog = true;
  c.ChannelCount = int32_t(channels);
  c.SampleCount = dataSize / align;
  c.FrameSize = int32_t(align);
  c.AnalogFormat = {flt, int32_t(bits), scale};
  c.Warning = wrongSizes;
  file->SetFrames(data, c.FrameSize);
  c.Source = std::move(file);
}

}  // namespace capture_reading
