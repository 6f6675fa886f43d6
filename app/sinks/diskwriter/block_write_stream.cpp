#include "sinks/diskwriter/block_write_stream.h"

#include <algorithm>
#include <cstring>

namespace {
// Writes this large go to the file directly; collected bytes are handed over at this size.
constexpr int64_t kDirectBytes = 262144;
constexpr size_t kTailBytes = 1048576;
// Kept ranges beyond this count are written and forgotten; a stream format changes a few words.
constexpr size_t kMaxRanges = 64;
}  // namespace

TBlockWriteStream::TBlockWriteStream(TStream& file) : FFile(file), FFileSize(file.Size()) {}

void TBlockWriteStream::Reset() {
  FTail.clear();
  FRanges.clear();
  FFileSize = FFile.Size();
  FFilePosition = -1;
}

void TBlockWriteStream::WriteToFile(int64_t position, const void* buffer, int64_t count) {
  if (FFilePosition != position) {
    FFilePosition = -1;
    FFile.Seek(position);
  }
  FFile.WriteBuffer(buffer, count);
  FFilePosition = position + count;
  FFileSize = std::max(FFileSize, FFilePosition);
}

void TBlockWriteStream::FlushTail() {
  if (FTail.empty()) return;
  const int64_t at = FFileSize;
  WriteToFile(at, FTail.data(), int64_t(FTail.size()));
  FTail.clear();
}

void TBlockWriteStream::FlushRanges() {
  for (TRange& r : FRanges)
    if (r.Dirty) {
      WriteToFile(r.Position, r.Bytes.data(), int64_t(r.Bytes.size()));
      r.Dirty = false;
    }
  if (FRanges.size() > kMaxRanges) FRanges.clear();
}

void TBlockWriteStream::Flush() {
  // The appended bytes first: a size word written before them would count missing bytes.
  FlushTail();
  FlushRanges();
}

void TBlockWriteStream::SetSize(int64_t size) {
  Flush();
  FFile.SetSize(size);
  FRanges.clear();
  FFileSize = FFile.Size();
  FFilePosition = -1;
}

int64_t TBlockWriteStream::Read(void* buffer, int64_t count) {
  if (count <= 0) return 0;
  const int64_t position = FPosition, end = FPosition + count;
  char* out = static_cast<char*>(buffer);
  if (position >= FFileSize) {
    const int64_t n = std::clamp<int64_t>(Size() - position, 0, count);
    if (n > 0) std::memcpy(out, FTail.data() + (position - FFileSize), size_t(n));
    FPosition += n;
    return n;
  }
  if (end <= FFileSize)
    for (auto it = FRanges.rbegin(); it != FRanges.rend(); ++it)
      if (it->Position <= position && end <= it->Position + int64_t(it->Bytes.size())) {
        std::memcpy(out, it->Bytes.data() + (position - it->Position), size_t(count));
        FPosition = end;
        return count;
      }
  // Anything else comes from the file once it holds what was collected.
  Flush();
  FFilePosition = -1;
  FFile.Seek(position);
  const int64_t n = std::max<int64_t>(FFile.Read(out, count), 0);
  FFilePosition = position + n;
  FPosition = position + n;
  if (n == count && count <= 8 && end <= FFileSize)
    FRanges.push_back({position, std::vector<char>(out, out + count), false});
  return n;
}

void TBlockWriteStream::WriteBeforeTail(int64_t position, const char* bytes, int64_t count) {
  const int64_t end = position + count;
  // Kept copies of these bytes take the new values, so reads never see old ones.
  for (TRange& r : FRanges) {
    const int64_t from = std::max(position, r.Position), to = std::min(end, r.Position + int64_t(r.Bytes.size()));
    if (from < to) std::memcpy(r.Bytes.data() + (from - r.Position), bytes + (from - position), size_t(to - from));
  }
  for (TRange& r : FRanges)
    if (r.Position == position && int64_t(r.Bytes.size()) == count) {
      // Written again: the latest value goes out in the place of the earlier one. Moved to the
      // end, so it still follows every range written before it.
      TRange moved{position, std::move(r.Bytes), true};
      FRanges.erase(FRanges.begin() + (&r - FRanges.data()));
      FRanges.push_back(std::move(moved));
      return;
    }
  FRanges.push_back({position, std::vector<char>(bytes, bytes + count), true});
}

void TBlockWriteStream::WriteTail(int64_t position, const char* bytes, int64_t count) {
  const size_t offset = size_t(position - FFileSize);
  // A write past the end leaves zeros between, as the file would.
  if (FTail.size() < offset) FTail.resize(offset, 0);
  const size_t overwritten = std::min(FTail.size() - offset, size_t(count));
  if (overwritten) std::memcpy(FTail.data() + offset, bytes, overwritten);
  FTail.insert(FTail.end(), bytes + overwritten, bytes + count);
  if (FTail.size() >= kTailBytes) FlushTail();
}

int64_t TBlockWriteStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  const char* bytes = static_cast<const char*>(buffer);
  const int64_t position = FPosition;
  if (count >= kDirectBytes) {
    // Large data straight to the file, after everything written before it.
    Flush();
    FRanges.erase(std::remove_if(FRanges.begin(), FRanges.end(),
                                 [&](const TRange& r) {
                                   return r.Position < position + count &&
                                          position < r.Position + int64_t(r.Bytes.size());
                                 }),
                  FRanges.end());
    WriteToFile(position, bytes, count);
  } else {
    const int64_t before = std::clamp<int64_t>(FFileSize - position, 0, count);
    if (before > 0) WriteBeforeTail(position, bytes, before);
    if (before < count) WriteTail(position + before, bytes + before, count - before);
  }
  FPosition = position + count;
  return count;
}
