#include "sinks/datafiles/interleaved_samples.h"

#include "core/routines/raw_data_types.h"
#include "core/routines/sample_conversion.h"
#include "core/routines/stream_types.h"
#include "signals/source_samples.h"
#include "signals/code_tables.h"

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
// Samples made from codes pass through Float64 this many at a time.
constexpr int64_t kFloatBlock = 2048;
// A run this long pays for the table of its codes.
constexpr int64_t kTableRun = 32768;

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
  // Samples made from stored codes: the next one's index, and the table of the codes last met.
  const TSampleCodeRuns* codes = nullptr;
  int64_t next = 0;
  std::unique_ptr<TCodeTable> table;
};

// The next count samples of a source of another type, in the output type at out.
void Encode(const SourceCursor& s, const char* read, uint32_t outType, int64_t count, char* out) {
  const int32_t outSize = DataTypeSize(outType);
  if (NeedsSignFlip(s.type, outType)) {
    std::memcpy(out, read, size_t(count * outSize));
    FlipTopBits(out, count, outSize);
  } else if (s.clampFirst) {
    ConvertSamplesClamped(read, out, s.type, outType, count, s.min, s.max);
  } else {
    ConvertSamples(read, out, s.type, outType, count, s.min, s.max);
  }
}

// The table for a long run of small codes, made on first need; null where the samples take the
// way through Float64.
const TCodeTable* TableFor(SourceCursor& s, const TSampleCodeRun& run, uint32_t outType) {
  if (run.Count < kTableRun || !TCodeTable::Serves(run, outType)) return nullptr;
  if (!s.table || !s.table->Fits(run)) s.table = std::make_unique<TCodeTable>(run, outType, s.clampFirst, s.min, s.max);
  return s.table.get();
}

// The next count samples of a source made from codes, in the output type at out: as the samples
// of its Float64 buffer would be encoded.
void EncodeCodes(SourceCursor& s, uint32_t outType, int64_t count, char* out) {
  const int32_t outSize = DataTypeSize(outType);
  double block[kFloatBlock];
  while (count > 0) {
    const TSampleCodeRun& run = s.codes->RunAt(s.next);
    const int64_t skip = s.next - run.First;
    const int64_t n = std::min(count, run.Count - skip);
    if (outType == dtFloat64) {
      s.codes->ReadFloat64(s.next, n, reinterpret_cast<double*>(out));
    } else if (const TCodeTable* table = TableFor(s, run, outType)) {
      table->Map(static_cast<const char*>(run.Codes) + skip * VarTypeSize(run.CodeType), n, out);
    } else {
      for (int64_t done = 0; done < n; done += kFloatBlock) {
        const int64_t m = std::min(n - done, kFloatBlock);
        s.codes->ReadFloat64(s.next + done, m, block);
        Encode(s, reinterpret_cast<const char*>(block), outType, m, out + done * outSize);
      }
    }
    s.next += n;
    out += n * outSize;
    count -= n;
  }
}

// With one source whose codes are written as they are stored, those codes themselves; null
// otherwise.
const char* StoredCodesAsWritten(SourceCursor& s, uint32_t outType, int64_t count) {
  if (!s.codes || count <= 0) return nullptr;
  const TSampleCodeRun& run = s.codes->RunAt(s.next);
  const int64_t skip = s.next - run.First;
  if (run.Count - skip < count) return nullptr;
  const TCodeTable* table = TableFor(s, run, outType);
  if (!table || !table->KeepsCodes()) return nullptr;
  return static_cast<const char*>(run.Codes) + skip * VarTypeSize(run.CodeType);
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
  std::vector<std::unique_ptr<TSourceSamples>> samples;
  cursors.reserve(size_t(sources.size()));
  for (const ComPtr<IInterface>& entry : sources) {
    ComPtr<ISource> source = QueryAs<ISource>(entry.get());
    samples.push_back(std::make_unique<TSourceSamples>(source.get()));
    const TSourceSamples& held = *samples.back();
    SourceCursor c;
    c.type = source ? source->GetDataTypeSI() : 0;
    c.size = DataTypeSize(c.type);
    if (!held.Valid() || !IsTypeFlag(c.type) || source->GetDataSize() < start + count) return false;
    c.read = held.Buffer() ? held.Buffer() + start * c.size : nullptr;
    c.codes = held.Codes();
    c.next = start;
    c.convert = c.type != outType || c.codes;
    c.clampFirst = clamp && (c.type & dtFloatMask) && !(outType & dtFloatMask);
    c.min = source->GetMinVal();
    c.max = source->GetMaxVal();
    cursors.push_back(std::move(c));
  }
  if (cursors.size() == 1 && !cursors[0].convert) {
    stream.WriteBuffer(cursors[0].read, count * outSize);
    return true;
  }
  if (cursors.size() == 1) {
    if (const char* stored = StoredCodesAsWritten(cursors[0], outType, count)) {
      stream.WriteBuffer(stored, count * outSize);
      return true;
    }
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
          if (s.codes)
            EncodeCodes(s, outType, partFrames, to);
          else
            Encode(s, s.read, outType, partFrames, to);
          parts[size_t(k)] = to;
        }
        if (s.read) s.read += partFrames * s.size;
      }
      if (n > 1) Interleave(parts, outSize, partFrames, chunk.get() + part * frameBytes);
    }
    stream.WriteBuffer(chunk.get(), frames * frameBytes);
    done += frames;
  }
  return true;
}
