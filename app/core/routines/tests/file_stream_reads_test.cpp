#include "core/routines/stream_types.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Larger than two blocks of the read-ahead, so reads cross block edges and outrun a block.
constexpr int kFileSize = 200000;

QByteArray Pattern(int n) {
  QByteArray b(n, 0);
  for (int i = 0; i < n; ++i) b[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
  return b;
}

class FileStreamReads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
  }
  // What a read of count bytes at position gives, read from the file afresh.
  QByteArray Expected(int64_t position, int64_t count) const {
    return position >= content.size() ? QByteArray() : content.mid(position, count);
  }

  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("reads.bin"));
  QByteArray content = Pattern(kFileSize);
};

struct ReadCase {
  int64_t seek;  // -1: read on from where the previous read ended
  int64_t count;
};

// One stream reads all of these in turn, as a chunk reader does: headers, attributes, data,
// back and forth.
const ReadCase kReads[] = {
    {0, 8},       {-1, 4},  {-1, 16384},    {65530, 12}, {-1, 4},      {12, 8},
    {-1, 100000}, {-1, 8},  {131070, 4},    {65536, 0},  {199990, 20}, {-1, 4},
    {250000, 4},  {-20, 3}, {70000, 65536}, {3, 65535},  {199999, 1},  {1000, 1},
};

TEST_F(FileStreamReads, AReadOnlyStreamReadsTheFilesBytesWhereverItSeeks) {
  TFileStream stream(path, TFileStream::Mode::Read);
  int64_t position = 0;
  for (const ReadCase& r : kReads) {
    if (r.seek != -1) {
      stream.Seek(r.seek);
      position = std::max<int64_t>(r.seek, 0);
    }
    ASSERT_EQ(stream.Position(), position) << r.seek << " " << r.count;
    QByteArray got(static_cast<qsizetype>(r.count), 0);
    got.resize(stream.Read(got.data(), r.count));
    const QByteArray want = Expected(position, r.count);
    EXPECT_EQ(got, want) << "at " << position << " for " << r.count;
    position += want.size();
    EXPECT_EQ(stream.Position(), position) << r.seek << " " << r.count;
  }
  EXPECT_EQ(stream.Size(), kFileSize);
}

TEST_F(FileStreamReads, BytesAppendedAfterAReadAtTheEndAreRead) {
  TFileStream stream(path, TFileStream::Mode::Read);
  stream.Seek(kFileSize - 4);
  char tail[8];
  ASSERT_EQ(stream.Read(tail, 8), 4);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::Append));
  ASSERT_EQ(file.write("WXYZ", 4), 4);
  file.close();
  ASSERT_EQ(stream.Read(tail, 8), 4);
  EXPECT_EQ(QByteArray(tail, 4), "WXYZ");
  stream.Seek(kFileSize - 2);
  ASSERT_EQ(stream.Read(tail, 6), 6);
  EXPECT_EQ(QByteArray(tail, 6), content.right(2) + "WXYZ");
}

}  // namespace
