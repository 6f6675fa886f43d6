#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The stream the stream formats write a block through. Headers, padding and size words come in
// many writes of a few bytes each; this stream collects them and hands them to the file in few
// system calls when the block is flushed: first the bytes appended at the end, then the words
// changed before it in the order they were written, so the file never counts bytes it does not
// hold yet. Sample data of a large write goes straight to the file after what was collected.
// Words read back are kept, as only this stream changes the file while it is open.

#include "core/routines/stream_types.h"

#include <cstdint>
#include <vector>

class TBlockWriteStream : public TStream {
 public:
  explicit TBlockWriteStream(TStream& file);

  int64_t Size() const override { return FFileSize + int64_t(FTail.size()); }
  // What the file itself holds.
  int64_t FileSize() const { return FFileSize; }
  void SetSize(int64_t size) override;
  int64_t Position() const override { return FPosition; }
  void Seek(int64_t position) override { FPosition = position < 0 ? 0 : position; }
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;

  // Writes everything collected to the file; raises the file's errors.
  void Flush();
  // Forgets what was collected and kept, for a file that was changed beneath this stream.
  void Reset();

 private:
  // A range before the end of the file: written and not flushed yet, or read and known.
  struct TRange {
    int64_t Position;
    std::vector<char> Bytes;
    bool Dirty;
  };
  void WriteToFile(int64_t position, const void* buffer, int64_t count);
  void WriteBeforeTail(int64_t position, const char* bytes, int64_t count);
  void WriteTail(int64_t position, const char* bytes, int64_t count);
  void FlushTail();
  void FlushRanges();

  TStream& FFile;
  int64_t FFileSize;
  // The position of the file's own pointer; -1 when unknown.
  int64_t FFilePosition = -1;
  int64_t FPosition = 0;
  // Bytes from FFileSize on that the file does not hold yet.
  std::vector<char> FTail;
  std::vector<TRange> FRanges;
};
