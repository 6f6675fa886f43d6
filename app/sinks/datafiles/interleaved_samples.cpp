#include "sinks/datafiles/interleaved_samples.h"

#include "core/routines/raw_data_types.h"
#include "core/routines/sample_conversion.h"
#include "core/routines/stream_types.h"
#include "signals/custom_source.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Output is encoded into one buffer and written from it this much at a time: few system calls,
// and the chunk is still in the cache when the system copies it.
constexpr int64_t kChunkBytes = 1048576;
// Several sources are encoded this many bytes of frames at a time.
constexpr int64_t kPartBytes = 16384;

bool IsTypeFlag(uint32_t type) {
  return (type & (dtIntegerMask | dtFloatMask)) == type && (type & (type - 1)) == 0 && type;
}

// Integers of one width but other signedness: the code keeps its bits with the top bit flipped.
bool NeedsSignFlip(uint32_t from, uint32_t to) {
  return (from & dtIntegerMask) && (to & dtIntegerMask) && from != to && DataTypeSize(from) == DataTypeSize(to) &&
         bool(from & dtUnsignedMask) != bool(to & dtUnsignedMask);
}

void FlipTopBits(char* values, int64_t count, int32_t size) {
  for (int64_t i = 0; i < count; ++i) values[i * size + size - 1] ^= char(0x80);
}

struct SourceCursor {
  uint32_t type = 0;
  int32_t size = 0;
  const char* read = nullptr;
  bool convert = false;
  bool clampFirst = false;
  double min = 0, max = 0;
};

// The next count samples of a source of another type, in the output type at out.
void Encode(const SourceCursor& s, uint32_t outType, int64_t count, char* out) {
  const int32_t outSize = DataTypeSize(outType);
  if (NeedsSignFlip(s.type, outType)) {
    std::memcpy(out, s.read, size_t(count * outSize));
    FlipTopBits(out, count, outSize);
  } else if (s.clampFirst) {
    ConvertSamplesClamped(s.read, out, s.type, outType, count, s.min, s.max);
  } else {
    ConvertSamples(s.read, out, s.type, outType, count, s.min, s.max);
  }
}

// Sample f of part k goes to frame f, place k. With the number of sources (N) known at compile
// time the compiler keeps a frame in registers and writes the frames in order; otherwise each
// source is spread over the frames in turn, which stay in the cache as a part is small.
template <int Size, size_t N>
void InterleaveFixed(const std::vector<const char*>& parts, int64_t frames, char* out) {
  if constexpr (N > 0) {
    for (int64_t f = 0; f < frames; ++f)
      for (size_t k = 0; k < N; ++k, out += Size) std::memcpy(out, parts[k] + f * Size, Size);
  } else {
    const int64_t frameBytes = int64_t(parts.size()) * Size;
    for (size_t k = 0; k < parts.size(); ++k)
      for (int64_t f = 0; f < frames; ++f)
        std::memcpy(out + f * frameBytes + int64_t(k) * Size, parts[k] + f * Size, Size);
  }
}

template <int Size>
void InterleaveOfSize(const std::vector<const char*>& parts, int64_t frames, char* out) {
  switch (parts.size()) {
    case 2: return InterleaveFixed<Size, 2>(parts, frames, out);
    case 3: return InterleaveFixed<Size, 3>(parts, frames, out);
    case 4: return InterleaveFixed<Size, 4>(parts, frames, out);
    default: return InterleaveFixed<Size, 0>(parts, frames, out);
  }
}

void Interleave(const std::vector<const char*>& parts, int32_t size, int64_t frames, char* out) {
  switch (size) {
    case 1: return InterleaveOfSize<1>(parts, frames, out);
    case 2: return InterleaveOfSize<2>(parts, frames, out);
    case 4: return InterleaveOfSize<4>(parts, frames, out);
    default: return InterleaveOfSize<8>(parts, frames, out);
  }
}

}  // namespace

bool WriteInterleavedSamples(TStream& stream, const TInterfaceList& sources, int64_t start, int64_t count,
                             uint32_t outType, bool clamp) {
  const int32_t outSize = DataTypeSize(outType);
  if (sources.isEmpty() || !IsTypeFlag(outType) || start < 0 || count < 0) return false;
  // Everything is checked before the first byte goes out.
  std::vector<SourceCursor> cursors;
  cursors.reserve(size_t(sources.size()));
  for (const ComPtr<IInterface>& entry : sources) {
    ComPtr<ISource> source = QueryAs<ISource>(entry.get());
    auto* buffered = dynamic_cast<TCustomSource*>(source.get());
    const char* samples = buffered ? static_cast<const char*>(buffered->GetDataPointer()) : nullptr;
    SourceCursor c;
    c.type = source ? source->GetDataTypeSI() : 0;
    c.size = DataTypeSize(c.type);
    if (!samples || !IsTypeFlag(c.type) || source->GetDataSize() < start + count) return false;
    c.read = samples + start * c.size;
    c.convert = c.type != outType;
    c.clampFirst = clamp && (c.type & dtFloatMask) && !(outType & dtFloatMask);
    c.min = source->GetMinVal();
    c.max = source->GetMaxVal();
    cursors.push_back(std::move(c));
  }
  if (cursors.size() == 1 && !cursors[0].convert) {
    stream.WriteBuffer(cursors[0].read, count * outSize);
    return true;
  }

  // Each chunk is encoded into one buffer and written from there. One source is encoded straight
  // into it; several are encoded a part at a time into buffers that stay in the first-level cache
  // and interleaved from there, samples of the output type straight from the source.
  const int64_t n = int64_t(cursors.size());
  const int64_t frameBytes = n * outSize;
  const int64_t framesPerChunk = std::clamp<int64_t>(kChunkBytes / frameBytes, 1, std::max<int64_t>(count, 1));
  const int64_t framesPerPart =
      n > 1 ? std::clamp<int64_t>(kPartBytes / frameBytes, 1, framesPerChunk) : framesPerChunk;
  const std::unique_ptr<char[]> chunk(new char[size_t(framesPerChunk * frameBytes)]);
  const std::unique_ptr<char[]> encoded(n > 1 ? new char[size_t(framesPerPart * frameBytes)] : nullptr);
  std::vector<const char*> parts(static_cast<size_t>(n));
  for (int64_t done = 0; done < count;) {
    const int64_t frames = std::min(count - done, framesPerChunk);
    for (int64_t part = 0; part < frames; part += framesPerPart) {
      const int64_t partFrames = std::min(frames - part, framesPerPart);
      for (int64_t k = 0; k < n; ++k) {
        SourceCursor& s = cursors[size_t(k)];
        if (!s.convert) {
          parts[size_t(k)] = s.read;
        } else {
          char* to = n > 1 ? encoded.get() + k * framesPerPart * outSize : chunk.get() + part * frameBytes;
          Encode(s, outType, partFrames, to);
          parts[size_t(k)] = to;
        }
        s.read += partFrames * s.size;
      }
      if (n > 1) Interleave(parts, outSize, partFrames, chunk.get() + part * frameBytes);
    }
    stream.WriteBuffer(chunk.get(), frames * frameBytes);
    done += frames;
  }
  return true;
}
