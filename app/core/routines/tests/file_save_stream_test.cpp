#include "core/routines/file_save_stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "core/routines/tests/file_size_limit.h"

namespace {

constexpr rlim_t kLimit = 10000;
const QByteArray kBlock(100, 'b');

QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Writes blocks until the stream refuses one; the count of blocks it accepted.
int BlocksAccepted(TStream& stream, int tries) {
  for (int i = 0; i < tries; ++i) {
    try {
      stream.WriteBuffer(kBlock.constData(), kBlock.size());
    } catch (const EWriteError& e) {
      EXPECT_NE(std::string(e.what()).find(std::strerror(EFBIG)), std::string::npos) << e.what();
      return i;
    }
  }
  return tries;
}

TEST(FileStream, RaisesAtTheFirstWriteThatDoesNotReachTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("limited.bin");
  {
    FileSizeLimit limit(kLimit);
    TFileStream file(path, TFileStream::Mode::Create);
    EXPECT_EQ(BlocksAccepted(file, 200), int(kLimit / kBlock.size()));
    EXPECT_THROW(file.SetSize(kLimit + 1), EWriteError);
    EXPECT_NO_THROW(file.Close());
  }
  EXPECT_EQ(QFileInfo(path).size(), qint64(kLimit));  // what was reported written is there
}

TEST(FileStream, FlushAndCloseOfAGoodFileSucceed) {
  QTemporaryDir dir;
  TFileStream file(dir.filePath("f.bin"), TFileStream::Mode::Create);
  file.WriteBuffer("abc", 3);
  EXPECT_NO_THROW(file.Flush());
  EXPECT_NO_THROW(file.Close());
  EXPECT_NO_THROW(file.Close());  // closing twice is harmless
  EXPECT_EQ(Contents(dir.filePath("f.bin")), "abc");
}

class FileSave : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(target_, "old contents"); }
  QStringList FolderEntries() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }
  QTemporaryDir dir_;
  const QString target_ = dir_.filePath("saved.dat");
};

TEST_F(FileSave, ReplacesTheTargetAtCommitOnly) {
  TFileSaveStream file(target_);
  file.WriteBuffer("new", 3);
  EXPECT_EQ(QFileInfo(file.TemporaryFileName()).absolutePath(), QFileInfo(target_).absolutePath());
  EXPECT_EQ(Contents(target_), "old contents");
  file.Commit();
  EXPECT_EQ(Contents(target_), "new");
  EXPECT_EQ(FolderEntries(), QStringList{"saved.dat"});
}

mode_t ModeBits(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st.st_mode & 07777;
}

TEST_F(FileSave, GivesANewFileTheDefaultPermissionsAndKeepsThoseOfAReplacedOne) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const QString fresh = dir_.filePath("fresh.dat");
  TFileSaveStream(fresh).Commit();
  EXPECT_EQ(ModeBits(fresh), 0666 & ~mask);
  ::chmod(QFile::encodeName(target_).constData(), 0640);
  TFileSaveStream(target_).Commit();
  EXPECT_EQ(ModeBits(target_), 0640u);
}

TEST_F(FileSave, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  {
    FileSizeLimit limit(kLimit);
    TFileSaveStream file(target_);
    EXPECT_LT(BlocksAccepted(file, 200), 200);
    EXPECT_THROW(file.Commit(), EWriteError);
  }
  EXPECT_EQ(Contents(target_), "old contents");
  EXPECT_EQ(FolderEntries(), QStringList{"saved.dat"});
}

TEST_F(FileSave, DroppingDiscardsUnlessCommitOnDropIsAsked) {
  {
    TFileSaveStream file(target_);
    file.WriteBuffer("dropped", 7);
  }
  EXPECT_EQ(Contents(target_), "old contents");
  {
    TFileSaveStream file(target_, TFileSaveStream::OnDrop::Commit);
    file.WriteBuffer("committed", 9);
  }
  EXPECT_EQ(Contents(target_), "committed");
  EXPECT_EQ(FolderEntries(), QStringList{"saved.dat"});
}

TEST_F(FileSave, CommitOnDropKeepsTheOldFileAfterAFailureOrAnException) {
  {
    FileSizeLimit limit(kLimit);
    TFileSaveStream file(target_, TFileSaveStream::OnDrop::Commit);
    BlocksAccepted(file, 200);
  }
  EXPECT_EQ(Contents(target_), "old contents");
  try {
    TFileSaveStream file(target_, TFileSaveStream::OnDrop::Commit);
    file.WriteBuffer("half", 4);
    throw std::runtime_error("the saver gave up");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Contents(target_), "old contents");
  EXPECT_EQ(FolderEntries(), QStringList{"saved.dat"});
}

TEST_F(FileSave, ReplacesTheFileBehindASymbolicLink) {
  const QString link = dir_.filePath("link.dat");
  ASSERT_TRUE(QFile::link(target_, link));
  TFileSaveStream file(link);
  file.WriteBuffer("through", 7);
  file.Commit();
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(Contents(target_), "through");
}

TEST_F(FileSave, AFolderThatCannotHoldTheFileRaisesAtCreation) {
  EXPECT_THROW(TFileSaveStream(dir_.filePath("missing/x.dat")), EFCreateError);
}

}  // namespace
