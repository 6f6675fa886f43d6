// SPDX-License-Identifier: GPL-3.0-or-later
// WAV files as recorders and sound tools leave them: RIFF, RF64 and BW64 (whose sizes past 4 GiB
// stand in a "ds64" chunk) and Sony's Wave64 (chunks named by GUIDs, with 64-bit sizes); samples
// of PCM, floats, µ-law and A-law. A writer that streams to a pipe cannot go back to write the
// sizes, and a recording cut by a crash or a full disk ends before its stated end: the samples
// then run to the end of the file, whose whole frames are read, and a note says which size was
// wrong and how many frames are missing.

#include "capture_file.h"
#include "capture_reading.h"

#include "core/routines/wave_encodings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace capture_reading {

namespace {

using wave_encoding::kWave64ChunkRest;
using wave_encoding::TContainer;

constexpr int64_t kWave64HeaderSize = 40, kWave64ChunkHeaderSize = 24, kRiffChunkHeaderSize = 8;
constexpr int64_t kPlainFormatSize = 16, kExtensibleFormatSize = 40, kSubFormatAt = 24;
// RF64's data size stands in its "ds64" chunk.
constexpr uint64_t kSizeInDs64 = 0xFFFFFFFF;
constexpr int64_t kDs64DataSizeAt = 8, kDs64Size = 24;

uint64_t Le(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The sizes that say nothing of where the samples end: 0 and all ones...
bool UnknownSize(uint64_t ASize, TContainer AContainer) {
  return ASize == 0 || ASize == (AContainer == TContainer::Wave64 ? UINT64_MAX : 0xFFFFFFFF);
}
// ...and those that streaming writers leave when they cannot go back (sox's and arecord's just
// under 2 GiB besides).
bool StreamingPlaceholder(uint64_t ASize, TContainer AContainer) {
  return UnknownSize(ASize, AContainer) ||
         (AContainer != TContainer::Wave64 && ASize >= 0x7FFF0000 && ASize < 0x80000000);
}

std::string GuidText(const uint8_t* g) {
  char text[40];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", unsigned(Le(g, 4)),
                unsigned(Le(g + 4, 2)), unsigned(Le(g + 6, 2)), g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
  return text;
}

struct TChunk {
  std::string Id;  // the FourCC; a Wave64 GUID of no chunk kind known here written out
  int64_t At = 0, Body = 0;
  uint64_t Size = 0;  // the body's as stated
  // Where the next chunk begins, when this one fits into the file.
  int64_t Next(TContainer AContainer) const {
    if (AContainer == TContainer::Wave64) return At + kWave64ChunkHeaderSize + int64_t((Size + 7) & ~uint64_t(7));
    return Body + int64_t(Size) + int64_t(Size & 1);
  }
};

// The chunk at AAt; false where the file ends before its header does.
bool ReadChunk(const TFileFrames& AFile, TContainer AContainer, int64_t AAt, TChunk& AChunk) {
  uint8_t head[kWave64ChunkHeaderSize];
  const int64_t headerSize = AContainer == TContainer::Wave64 ? kWave64ChunkHeaderSize : kRiffChunkHeaderSize;
  if (AAt > AFile.Size() - headerSize) return false;
  AFile.ReadBytes(AAt, headerSize, head);
  AChunk.At = AAt;
  AChunk.Body = AAt + headerSize;
  if (AContainer == TContainer::Wave64) {
    const bool known = std::memcmp(head + 4, kWave64ChunkRest.data(), kWave64ChunkRest.size()) == 0;
    AChunk.Id = known ? std::string(head, head + 4) : GuidText(head);
    // Its size counts its header.
    const uint64_t size = Le(head + 16, 8);
    AChunk.Size = size >= uint64_t(kWave64ChunkHeaderSize) ? size - kWave64ChunkHeaderSize : UINT64_MAX;
  } else {
    AChunk.Id = std::string(head, head + 4);
    AChunk.Size = Le(head + 4, 4);
  }
  return true;
}

// Whether a chunk that fits into the file begins at AAt, as one that follows a data chunk does.
bool ChunkAt(const TFileFrames& AFile, TContainer AContainer, int64_t AAt) {
  TChunk chunk;
  if (!ReadChunk(AFile, AContainer, AAt, chunk) || chunk.Size > uint64_t(AFile.Size() - chunk.Body)) return false;
  return chunk.Id.size() == 4 &&
         std::all_of(chunk.Id.begin(), chunk.Id.end(), [](char ch) { return ch >= ' ' && ch <= '~'; });
}

struct TFormat {
  bool Present = false;
  uint16_t Tag = 0;
  uint32_t Channels = 0, Rate = 0, Align = 0, Bits = 0;
};

TFormat ReadFormat(const std::string& APath, const TFileFrames& AFile, const TChunk& AChunk) {
  if (AChunk.Size < uint64_t(kPlainFormatSize))
    Fail(APath, "the fmt chunk is too short (" + std::to_string(AChunk.Size) + " bytes)");
  uint8_t body[kExtensibleFormatSize] = {};
  AFile.ReadBytes(AChunk.Body, int64_t(std::min<uint64_t>(AChunk.Size, sizeof body)), body);
  TFormat f;
  f.Present = true;
  f.Tag = uint16_t(Le(body, 2));
  f.Channels = uint32_t(Le(body + 2, 2));
  f.Rate = uint32_t(Le(body + 4, 4));
  f.Align = uint32_t(Le(body + 12, 2));
  f.Bits = uint32_t(Le(body + 14, 2));
  if (f.Tag != wave_encoding::kExtensible) return f;
  if (AChunk.Size < uint64_t(kExtensibleFormatSize))
    Fail(APath, "the extensible fmt chunk is too short (" + std::to_string(AChunk.Size) + " of its 40 bytes)");
  const uint8_t* sub = body + kSubFormatAt;
  f.Tag = uint16_t(Le(sub, 2));
  const bool standard = std::memcmp(sub + 2, wave_encoding::kSubFormatRest.data(), 14) == 0;
  if ((standard && f.Tag == 0) || std::all_of(sub, sub + 16, [](uint8_t b) { return b == 0; }))
    Fail(APath, "the extensible format names no sample encoding (its sub-format is 0)");
  if (!standard)
    Fail(APath, "the extensible format's sub-format " + GuidText(sub) + " is no sample encoding known here");
  return f;
}

// The frames' layout as the capture reads it; refuses what it cannot read, naming it.
TCapture::TAnalogFormat TakeEncoding(const std::string& APath, const TFormat& f, double AScale) {
  using namespace wave_encoding;
  if (f.Channels < 1) Fail(APath, "the fmt chunk names no channels");
  // A PCM sample fills whole bytes, left-justified where its bits do not.
  const uint32_t bytes = f.Tag == kPcm ? (f.Bits + 7) / 8 : f.Bits / 8;
  TCapture::TAnalogFormat format;
  format.Scale = AScale;
  format.Bits = int32_t(bytes * 8);
  if (f.Tag == kPcm && f.Bits >= 1 && f.Bits <= 32) {
  } else if (f.Tag == kFloat && (f.Bits == 32 || f.Bits == 64)) {
    format.Float = true;
  } else if (CompandedLinear(f.Tag) && f.Bits == 8) {
    format.Companded = CompandedLinear(f.Tag);
  } else {
    const std::string convert =
        ": convert the file to PCM first, e.g. with sox " + APath + " -e signed-integer pcm.wav";
    if (const char* name = CompressedEncodingName(f.Tag))
      Fail(APath, "holds " + std::string(name) + " samples (format " + std::to_string(f.Tag) +
                      "), which lumetra-decode does not decode" + convert);
    Fail(APath, "unsupported sample format " + std::to_string(f.Tag) + "/" + std::to_string(f.Bits) + convert);
  }
  if (f.Align != f.Channels * bytes) Fail(APath, "the block alignment disagrees with the format");
  return format;
}

TContainer ReadContainer(const std::string& APath, const TFileFrames& AFile, int64_t& AFirstChunk,
                         uint64_t& ARiffSize) {
  uint8_t head[wave_encoding::kContainerHeadSize] = {};
  const int64_t headSize = std::min<int64_t>(AFile.Size(), sizeof head);
  AFile.ReadBytes(0, headSize, head);
  const TContainer container = wave_encoding::ContainerOf(head, size_t(headSize));
  AFirstChunk = container == TContainer::Wave64 ? kWave64HeaderSize : 12;
  ARiffSize = container == TContainer::Wave64 ? Le(head + 16, 8) : Le(head + 4, 4);
  if (container != TContainer::None) return container;
  if (std::memcmp(head, "RIFX", 4) == 0)
    Fail(APath, "is a big-endian RIFX file, which lumetra-decode does not read: convert it to WAV first");
  Fail(APath, "is no WAV file (RIFF WAVE, RF64 or Wave64)");
}

std::string Joined(const std::string& AFirst, const std::string& ASecond) {
  return AFirst.empty() || ASecond.empty() ? AFirst + ASecond : AFirst + "; " + ASecond;
}

}  // namespace

void ReadWav(TCapture& c, const std::string& APath, const TFormatOptions& AOptions) {
  TakeOptions(AOptions, {"scale"});
  const double scale = AOptions.count("scale") ? ParseNumber(AOptions.at("scale"), "scale") : 1;
  auto file = std::make_unique<TFileFrames>(APath);
  const int64_t fileSize = file->Size();
  int64_t at = 0;
  uint64_t riffSize = 0, ds64DataSize = 0;
  const TContainer container = ReadContainer(APath, *file, at, riffSize);
  TFormat format;
  TChunk chunk, data;
  bool haveData = false, dataToTheEnd = false;
  std::string notes;
  for (; ReadChunk(*file, container, at, chunk); at = chunk.Next(container)) {
    if (chunk.Id == "ds64" && container == TContainer::Rf64 && chunk.Size >= uint64_t(kDs64Size)) {
      uint8_t size[8];
      file->ReadBytes(chunk.Body + kDs64DataSizeAt, 8, size);
      ds64DataSize = Le(size, 8);
    }
    if (chunk.Id == "data" && container == TContainer::Rf64 && chunk.Size == kSizeInDs64) chunk.Size = ds64DataSize;
    const bool fits = chunk.Size <= uint64_t(fileSize - chunk.Body);
    if (chunk.Id == "data") {
      data = chunk;
      haveData = true;
      // Samples that run on to the end of the file: no chunk can follow them. A streaming writer's
      // size may lie inside a long recording: its samples go on unless a chunk follows it.
      if (!fits || UnknownSize(chunk.Size, container) ||
          (StreamingPlaceholder(chunk.Size, container) && !ChunkAt(*file, container, chunk.Next(container)))) {
        dataToTheEnd = true;
        break;
      }
    } else if (!fits) {
      // Recorders and taggers append bytes that are no chunk; before the samples they are damage.
      if (haveData) {
        notes = Joined(notes, "the " + std::to_string(fileSize - chunk.At) +
                                  " bytes after the data chunk are no chunk: they are left out");
        break;
      }
      Fail(APath, "the chunk \"" + Shown(chunk.Id) + "\" at byte " + std::to_string(chunk.At) +
                      " runs past the end of the file");
    } else if (chunk.Id == "fmt ") {
      format = ReadFormat(APath, *file, chunk);
    }
  }
  if (!format.Present) Fail(APath, dataToTheEnd ? "has no fmt chunk before its samples" : "has no fmt chunk");
  if (!haveData) Fail(APath, "has no data chunk");
  c.AnalogFormat = TakeEncoding(APath, format, scale);
  const int64_t align = format.Align, present = fileSize - data.Body;
  int64_t dataSize = int64_t(std::min<uint64_t>(data.Size, uint64_t(present)));
  if (dataToTheEnd && StreamingPlaceholder(data.Size, container)) {
    dataSize = present;
    notes = Joined("the data size is one that a streaming writer leaves: the samples are read to the end of the file",
                   notes);
  } else if (dataToTheEnd) {
    const uint64_t claimed = data.Size / uint64_t(align);
    const int64_t held = present / align;
    notes = Joined("the data size claims " + std::to_string(claimed) + " frames and the file holds " +
                       std::to_string(held) + ": " + std::to_string(claimed - uint64_t(held)) +
                       " frames are missing (the recording was cut off), the " + std::to_string(held) + " are read",
                   notes);
  } else if (const uint64_t riffEnd = container == TContainer::Wave64 ? riffSize : riffSize + 8;
             container != TContainer::Rf64 && (riffSize == 0 || riffEnd > uint64_t(fileSize))) {
    notes = Joined("the RIFF size is wrong, as a streaming writer leaves it", notes);
  }
  c.SampleRate = format.Rate;
  CheckRate(APath, c.SampleRate, std::to_string(format.Rate) + " Hz");
  c.Analog = true;
  c.ChannelCount = c.ChannelsInFile = int32_t(format.Channels);
  c.SampleCount = dataSize / align;
  c.FrameSize = int32_t(align);
  c.Warning = notes;
  file->SetFrames(data.Body, c.FrameSize);
  c.Source = std::move(file);
}

}  // namespace capture_reading
