#include "sinks/datafiles/interleaved_samples.h"

#include "core/routines/raw_data_types.h"
#include "core/routines/sample_conversion.h"
#include "core/routines/stream_types.h"
#include "signals/custom_source.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int64_t kBlockSamples = 8192;
constexpr int64_t kInterleaveBytes = 65536;

bool IsTypeFlag(uint32_t type) { return (type & (dtIntegerMask | dtFloatMask)) == type && (type & (type - 1)) == 0 && type; }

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
  std::vector<char> converted;
  const char* Block() const { return convert ? converted.data() : read; }
};

template <int Size>
void InterleaveFixed(const std::vector<SourceCursor>& cursors, int64_t firstFrame, int64_t frames, char* out) {
  for (int64_t f = 0; f < frames; ++f)
    for (const SourceCursor& c : cursors) {
      std::memcpy(out, c.Block() + (firstFrame + f) * Size, Size);
      out += Size;
    }
}

void Interleave(const std::vector<SourceCursor>& cursors, int32_t size, int64_t firstFrame, int64_t frames, char* out) {
  switch (size) {
    case 1: return InterleaveFixed<1>(cursors, firstFrame, frames, out);
    case 2: return InterleaveFixed<2>(cursors, firstFrame, frames, out);
    case 4: return InterleaveFixed<4>(cursors, firstFrame, frames, out);
    default: return InterleaveFixed<8>(cursors, firstFrame, frames, out);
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

  const int64_t block = std::min(count, kBlockSamples);
  for (SourceCursor& c : cursors)
    if (c.convert) c.converted.resize(size_t(block * outSize));
  const int64_t n = int64_t(cursors.size());
  const int64_t frameBytes = n * outSize;
  const int64_t framesPerWrite =
      std::max<int64_t>(1, std::min({(kInterleaveBytes + frameBytes - 1) / frameBytes, count, kBlockSamples * n}));
  std::vector<char> interleaved(n > 1 ? size_t(framesPerWrite * frameBytes) : 0);

  for (int64_t done = 0; done < count;) {
    const int64_t c = std::min(count - done, kBlockSamples);
    for (SourceCursor& s : cursors) {
      if (!s.convert) continue;
      if (NeedsSignFlip(s.type, outType)) {
        std::memcpy(s.converted.data(), s.read, size_t(c * outSize));
        FlipTopBits(s.converted.data(), c, outSize);
      } else if (s.clampFirst) {
        ConvertSamplesClamped(s.read, s.converted.data(), s.type, outType, c, s.min, s.max);
      } else {
        ConvertSamples(s.read, s.converted.data(), s.type, outType, c, s.min, s.max);
      }
    }
    if (n == 1) {
      stream.WriteBuffer(cursors[0].Block(), c * outSize);
    } else {
      for (int64_t f = 0; f < c; f += framesPerWrite) {
        const int64_t frames = std::min(framesPerWrite, c - f);
        Interleave(cursors, outSize, f, frames, interleaved.data());
        stream.WriteBuffer(interleaved.data(), frames * frameBytes);
      }
    }
    for (SourceCursor& s : cursors) s.read += c * s.size;
    done += c;
  }
  return true;
}
