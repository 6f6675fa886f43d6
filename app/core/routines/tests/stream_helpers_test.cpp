/*
 * Checks the stream helpers on memory and file streams: fixed-size integers are written and read
 * back, and MoveStreamRange shifts byte ranges within a stream. Memory cases compare the whole
 * contents through Data(), while CountingStream passes reads on and keeps their sizes. The file
 * case writes through one stream, closes it and reads the result through another.
 */
#include "core/routines/stream_helpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the size of every read, to show how moves are cut into blocks.
class CountingStream : public TMemoryStream {
 public:
  using TMemoryStream::TMemoryStream;
  int64_t Read(void* buffer, int64_t count) override {
    reads.push_back(count);
    return TMemoryStream::Read(buffer, count);
  }
  std::vector<int64_t> reads;
};

// The factor 7 is odd, so 256 neighbouring bytes all differ and a shift by 4 or 8 shows.
QByteArray Counting(int n) {
  QByteArray b(n, 0);
  for (int i = 0; i < n; ++i) b[i] = static_cast<char>(i * 7 + 1);
  return b;
}

TEST(StreamHelpers, WritesAndReadsLittleEndianIntegers) {
  TMemoryStream s;
  StreamWriteWord(s, 0x1234);
  StreamWriteLongWord(s, 0xA1B2C3D4u);
  StreamWriteInt64(s, -2);
  EXPECT_EQ(s.Data(), QByteArray("\x34\x12\xD4\xC3\xB2\xA1\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 14));
  s.Seek(0);
  EXPECT_EQ(StreamReadWord(s), 0x1234);
  EXPECT_EQ(StreamReadLongWord(s), 0xA1B2C3D4u);
  EXPECT_EQ(StreamReadInt64(s), -2);
  EXPECT_EQ(StreamReadWord(s), 0);  // a short read is not reported
  // Two of the 14 bytes are left here.
  s.Seek(12);
  EXPECT_EQ(StreamReadLongWord(s), 0xFFFFu);  // the bytes read, the missing ones zero
}

TEST(StreamHelpers, MovingTowardTheEndGrowsTheStream) {
  const QByteArray old = Counting(10);
  TMemoryStream s(old);
  MoveStreamRange(s, 0, 10, 4);
  ASSERT_EQ(s.Size(), 14);
  EXPECT_EQ(s.Data().mid(4), old);
  EXPECT_EQ(s.Data().left(4), old.left(4));
}

TEST(StreamHelpers, MovesLargeRangesInBlocksWithoutOverwritingThemFirst) {
  const QByteArray old = Counting(100008);
  CountingStream s(old);
  MoveStreamRange(s, 8, 100000, -8);
  // Three full blocks make 98304 bytes, which leaves 1696 of the 100000.
  EXPECT_EQ(s.reads, (std::vector<int64_t>{32768, 32768, 32768, 1696}));
  EXPECT_EQ(s.Data().left(100000), old.mid(8));
  // The move does not shorten the stream, so its last 8 bytes stay.
  EXPECT_EQ(s.Data().mid(100000), old.mid(100000));

  CountingStream back(old);
  // Copying front to back here would overwrite the first 8 bytes of the next block before they are
  // read.
  MoveStreamRange(back, 0, 100000, 8);
  EXPECT_EQ(back.Data().mid(8), old.left(100000));
}

TEST(StreamHelpers, ZeroCountOrOffsetLeavesTheStreamAlone) {
  const QByteArray old = Counting(6);
  for (auto [count, offset] : {std::pair{0, 5}, {-3, 5}, {6, 0}}) {
    TMemoryStream s(old);
    MoveStreamRange(s, 4, count, offset);
    EXPECT_EQ(s.Data(), old);
  }
}

TEST(StreamTypes, FileStreamsReadWriteAndRefuseWhatTheyCannot) {
  QTemporaryDir dir;
  const QString path = dir.filePath("s.bin");
  EXPECT_THROW(TFileStream(path, TFileStream::Mode::Read), EFOpenError);
  {
    TFileStream f(path, TFileStream::Mode::Create);
    f.WriteBuffer("abcdef", 6);
    // Moves cdef from 2 to 4, which turns abcdef into abcdcdef.
    MoveStreamRange(f, 2, 4, 2);
    EXPECT_EQ(f.Size(), 8);
  }
  TFileStream ro(path, TFileStream::Mode::Read);
  char buf[8];
  ro.ReadBuffer(buf, 8);
  EXPECT_EQ(QByteArray(buf, 8), "abcdcdef");
  EXPECT_THROW(ro.WriteBuffer("x", 1), EWriteError);
  // The 8 bytes are used up, and ReadBuffer raises where it cannot fill the request.
  EXPECT_THROW(ro.ReadBuffer(buf, 1), EReadError);
  EXPECT_THROW(TMemoryStream(QByteArray("x")).SaveToFile(dir.filePath("missing/x.bin")), EFCreateError);
}

}  // namespace
