// SPDX-License-Identifier: GPL-3.0-or-later
// The stream a block is written through: what it collects reads back at once, reaches the file
// only on a flush, appended bytes before the words that count them, and is dropped on a reset.

#include "sinks/diskwriter/block_write_stream.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <utility>
#include <vector>

namespace {

// A file in memory that logs each write as (position, count).
class TLoggedFile : public TMemoryStream {
 public:
  int64_t Write(const void* buffer, int64_t count) override {
    writes.emplace_back(Position(), count);
    return TMemoryStream::Write(buffer, count);
  }
  std::vector<std::pair<int64_t, int64_t>> writes;
};

void PutWord(TStream& s, int64_t position, uint32_t value) {
  const uint32_t le = qToLittleEndian(value);
  s.Seek(position);
  s.WriteBuffer(&le, 4);
}

uint32_t GetWord(TStream& s, int64_t position) {
  uint32_t le = 0;
  s.Seek(position);
  s.ReadBuffer(&le, 4);
  return qFromLittleEndian(le);
}

struct BlockWriteStream : ::testing::Test {
  void SetUp() override {
    PutWord(file, 0, 100);
    PutWord(file, 4, 4);
    file.writes.clear();
  }
  TLoggedFile file;
};

TEST_F(BlockWriteStream, CollectsUntilFlushedAndReadsItsOwnWrites) {
  TBlockWriteStream block(file);
  block.Seek(8);
  const char header[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  for (char c : header) block.WriteBuffer(&c, 1);
  PutWord(block, 4, 10);
  PutWord(block, 0, 200);
  PutWord(block, 4, 14);
  EXPECT_EQ(block.Size(), 14);
  EXPECT_EQ(file.Size(), 8);
  EXPECT_TRUE(file.writes.empty());
  EXPECT_EQ(GetWord(block, 4), 14u);
  EXPECT_EQ(GetWord(block, 0), 200u);
  char back[3] = {};
  block.Seek(10);
  block.ReadBuffer(back, 3);
  EXPECT_EQ(QByteArray(back, 3), "cde");

  block.Flush();
  // One write for the appended bytes, then each changed word once, its latest value last.
  const std::vector<std::pair<int64_t, int64_t>> expected{{8, 6}, {0, 4}, {4, 4}};
  EXPECT_EQ(file.writes, expected);
  EXPECT_EQ(file.Data(), QByteArray::fromHex("c8000000") + QByteArray::fromHex("0e000000") + "abcdef");
}

TEST_F(BlockWriteStream, LargeDataGoesStraightAfterWhatWasCollected) {
  TBlockWriteStream block(file);
  block.Seek(8);
  block.WriteBuffer("tag!", 4);
  PutWord(block, 4, 12);
  const std::vector<char> samples(1 << 20, 's');
  block.Seek(12);
  block.WriteBuffer(samples.data(), int64_t(samples.size()));
  PutWord(block, 0, 7);
  const std::vector<std::pair<int64_t, int64_t>> before{{8, 4}, {4, 4}, {12, int64_t(samples.size())}};
  EXPECT_EQ(file.writes, before);
  block.Flush();
  EXPECT_EQ(file.writes.back(), (std::pair<int64_t, int64_t>{0, 4}));
  EXPECT_EQ(file.Size(), 12 + int64_t(samples.size()));
  EXPECT_EQ(GetWord(file, 0), 7u);
}

TEST_F(BlockWriteStream, WordsReadOnceAreKeptAndResetDropsWhatWasCollected) {
  TBlockWriteStream block(file);
  EXPECT_EQ(GetWord(block, 0), 100u);
  PutWord(file, 0, 555);  // behind the stream's back: the kept word still answers
  EXPECT_EQ(GetWord(block, 0), 100u);
  block.Seek(8);
  block.WriteBuffer("lost", 4);
  PutWord(block, 4, 8);
  block.Reset();
  EXPECT_EQ(block.Size(), 8);
  EXPECT_EQ(GetWord(block, 0), 555u);
  EXPECT_EQ(GetWord(block, 4), 4u);
  block.Flush();
  EXPECT_EQ(file.Size(), 8);
}

TEST_F(BlockWriteStream, WritesPastTheEndLeaveZerosAndSetSizeCutsThroughTheFile) {
  TBlockWriteStream block(file);
  block.Seek(12);
  block.WriteBuffer("xy", 2);
  EXPECT_EQ(block.Size(), 14);
  block.SetSize(10);
  EXPECT_EQ(file.Size(), 10);
  EXPECT_EQ(block.Size(), 10);
  EXPECT_EQ(file.Data().mid(8), QByteArray(2, '\0'));
}

}  // namespace
