/*
 * Reads fixed-width binary rows from a stream and spreads them over one array per wanted column.
 * DoProcess first describes a row as a list of segments, each either copied to a column or passed
 * over, then reads the stream in chunks of whole rows and copies column by column. The stream
 * position carries over from one block to the next, so nothing else may move it in between.
 */
#include "sinks/import/interleaved_binary_loader.h"

#include "arrays/data_exceptions.h"
#include "core/routines/stream_types.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct Segment {
  int64_t size;
  uint8_t* destination;  // null: bytes passed over
};

// Neighbouring skips merge into one segment, and empty ones vanish, so a row has no more segments
// than it needs.
void AddSkip(std::vector<Segment>& segments, int64_t size) {
  if (size <= 0) return;
  if (!segments.empty() && !segments.back().destination)
    segments.back().size += size;
  else
    segments.push_back({size, nullptr});
}

// Copies one column out of buffered rows; fixed element sizes let the compiler unroll the loop.
template <int Size>
void CopyColumn(uint8_t* destination, const uint8_t* source, int64_t rows, int64_t rowSize) {
  for (int64_t r = 0; r < rows; ++r) std::memcpy(destination + r * Size, source + r * rowSize, Size);
}

void CopyColumn(uint8_t* destination, const uint8_t* source, int64_t rows, int64_t rowSize, int64_t size) {
  switch (size) {
    case 1: return CopyColumn<1>(destination, source, rows, rowSize);
    case 2: return CopyColumn<2>(destination, source, rows, rowSize);
    case 4: return CopyColumn<4>(destination, source, rows, rowSize);
    case 8: return CopyColumn<8>(destination, source, rows, rowSize);
    default:
      for (int64_t r = 0; r < rows; ++r) std::memcpy(destination + r * size, source + r * rowSize, size_t(size));
  }
}

// Reads count bytes; what the stream cannot deliver reads as zeros.
void ReadZeroFilled(TStream& stream, uint8_t* buffer, int64_t count) {
  // A negative result from Read counts as nothing read, so the whole buffer is then zeroed.
  const int64_t got = std::max<int64_t>(stream.Read(buffer, count), 0);
  if (got < count) std::memset(buffer + got, 0, size_t(count - got));
}

}  // namespace

TCustomWorkerLoadInterleavedBinary::~TCustomWorkerLoadInterleavedBinary() {
  if (FOwnsStream) delete FStream;
}

void TCustomWorkerLoadInterleavedBinary::SetDataCount(int32_t n) {
  TWorkerLoadInterleaved::SetDataCount(n);
  FTypes.resize(size_t(FDataCount), vtUndefined);
}

void TCustomWorkerLoadInterleavedBinary::Reset() {
  TWorkerLoadInterleaved::Reset();
  if (FStream) FStream->Seek(FStartOffset);
}

void TWorkerLoadInterleavedBinary::AddSkipGap(int32_t nIndex, int32_t nSize) {
  // The two lists run in parallel: entry i of one belongs to entry i of the other.
  FSkipIndices.push_back(nIndex);
  FSkipDataSizes.push_back(nSize);
}

void TCustomWorkerLoadInterleavedBinary::DoProcess() {
  const int32_t n = StartBlock();
  if (n == 0) return;
  TBlockScope scope{*this};

  const int32_t m = std::min(FDataCount, OutputCount());
  std::vector<Segment> segments;
  size_t gap = 0;
  bool anyData = false;
  for (int32_t k = 0; k < m; ++k) {
    const int32_t elementSize = VarTypeSize(FTypes[size_t(k)]);
    // A gap takes the whole slot, so column k gets no data set even when its output is wanted.
    // Only the next undelivered gap is compared, which is why the indices must ascend.
    if (gap < FSkipIndices.size() && FSkipIndices[gap] == k) {
      AddSkip(segments, FSkipDataSizes[gap]);
      ++gap;
    } else if (!FOutput[k]) {
      AddSkip(segments, elementSize);
    } else {
      if (elementSize <= 0) throw EKXDUnsupportedData();
      segments.push_back({elementSize, static_cast<uint8_t*>(NewColumn(k, FTypes[size_t(k)], n))});
      anyData = true;
    }
  }
  if (!anyData) return;
  for (; gap < FSkipIndices.size(); ++gap) AddSkip(segments, FSkipDataSizes[gap]);
  for (int32_t k = m; k < FDataCount; ++k) AddSkip(segments, VarTypeSize(FTypes[size_t(k)]));

  if (!FStream) throw EKXDInvalidData();
  // Only the first block seeks; later ones go on where the previous read stopped.
  if (FReadCount == 0) FStream->Seek(FStartOffset);
  // At least one segment holds data here, so a single one must be a data column. Its values lie
  // back to back in the stream and go straight into the array without a buffer.
  if (segments.size() == 1) {
    ReadZeroFilled(*FStream, segments[0].destination, int64_t(n) * segments[0].size);
  } else {
    int64_t rowSize = 0;
    for (const Segment& s : segments) rowSize += s.size;
    if (rowSize > kInterleavedRowLimit) throw EKXDUnsupportedData();
    // The check above keeps this at one row or more, so the loop below always advances. Rows of 12
    // bytes give 10485760 / 12 = 873813 rows per chunk.
    const int64_t bufferRows = std::min<int64_t>(n, kInterleavedRowLimit / rowSize);
    const auto buffer = std::make_unique<uint8_t[]>(size_t(bufferRows * rowSize));
    for (int64_t done = 0; done < n;) {
      const int64_t rows = std::min<int64_t>(bufferRows, n - done);
      ReadZeroFilled(*FStream, buffer.get(), rows * rowSize);
      int64_t offset = 0;
      // A 4-byte value, a 4-byte gap and a 2-byte value sit at offsets 0, 4 and 8 of a 10-byte
      // row. Each destination moves on by the rows copied, so the next chunk continues behind
      // them.
      for (Segment& s : segments) {
        if (s.destination) {
          CopyColumn(s.destination, buffer.get() + offset, rows, rowSize, s.size);
          s.destination += rows * s.size;
        }
        offset += s.size;
      }
      done += rows;
    }
  }
  // All n rows count even if the stream ended early, since the missing ones were delivered as
  // zeros.
  FReadCount += n;
}
