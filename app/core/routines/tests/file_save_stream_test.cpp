#include "core/routines/file_save_stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <functional>
#include <future>
#include <iterator>
#include <thread>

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
  if (!file.TemporaryFileName().isEmpty()) {
    EXPECT_EQ(QFileInfo(file.TemporaryFileName()).absolutePath(), QFileInfo(target_).absolutePath());
  }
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

// The message of a refused write names the target and the system's reason.
void ExpectNamesTargetAndReason(const EWriteError& e, const QString& target) {
  const std::string text = e.what();
  EXPECT_NE(text.find("\"" + target.toStdString() + "\""), std::string::npos) << text;
  EXPECT_NE(text.find(std::strerror(EFBIG)), std::string::npos) << text;
}

TEST_F(FileSave, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  {
    FileSizeLimit limit(kLimit);
    TFileSaveStream file(target_);
    try {
      for (int i = 0; i < 200; ++i) file.WriteBuffer(kBlock.constData(), kBlock.size());
      ADD_FAILURE() << "the limit was not reached";
    } catch (const EWriteError& e) {
      ExpectNamesTargetAndReason(e, target_);
    }
    try {
      file.Commit();
      ADD_FAILURE() << "a stream whose write failed committed";
    } catch (const EWriteError& e) {
      ExpectNamesTargetAndReason(e, target_);  // the failed write's own error, again
    }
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

// A save that is killed before it commits, in a child process: the exit signal.
int KilledWhileSaving(const QString& target) {
  const pid_t pid = fork();
  if (pid == 0) {
    TFileSaveStream file(target);
    file.WriteBuffer("unfinished", 10);
    ::raise(SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

bool UnnamedTemporariesWorkIn(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

TEST_F(FileSave, AKilledSaveLeavesNothingWhereTheFileSystemHasUnnamedFiles) {
  if (!UnnamedTemporariesWorkIn(dir_.path())) GTEST_SKIP() << "no unnamed temporary files here";
  {
    TFileSaveStream file(target_);
    file.WriteBuffer("new", 3);
    EXPECT_TRUE(file.TemporaryFileName().isEmpty());
    EXPECT_EQ(FolderEntries(), QStringList{"saved.dat"});
  }
  ASSERT_EQ(KilledWhileSaving(target_), SIGKILL);
  EXPECT_EQ(Contents(target_), "old contents");
  EXPECT_EQ(FolderEntries(), QStringList{"saved.dat"});
}

// What a killed save of the named kind leaves, and what a save in progress elsewhere holds.
TEST_F(FileSave, TheNextSaveRemovesStaleTemporariesOfItsTargetThatNobodyHolds) {
  const QStringList kept = {"other.dat.~0123abcd", "saved.dat.~0123abc", "saved.dat.~0123abcg", "saved.dat.~feed0123"};
  for (const QString& name : kept + QStringList{"saved.dat.~0badc0de", "saved.dat.~deadbeef"})
    WriteFile(dir_.filePath(name), "x");
  const int held = ::open(QFile::encodeName(dir_.filePath("saved.dat.~feed0123")).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  TFileSaveStream file(target_);
  file.WriteBuffer("new", 3);
  file.Commit();
  ::close(held);
  QStringList expected = kept;
  expected << "saved.dat";
  expected.sort();
  EXPECT_EQ(FolderEntries(), expected);
  EXPECT_EQ(Contents(target_), "new");
}

// Makes the kernel refuse unnamed temporary files to this process as a file system without them
// does, so that saves take their named fallback. False where the kernel takes no such filter.
bool RefuseUnnamedTemporaryFiles() {
  constexpr uint32_t kUnnamedFlag = O_TMPFILE & ~O_DIRECTORY;
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),  // the flags' low half
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamedFlag, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

constexpr int kNoFilter = 77;

// Runs ABody in a child process whose file systems have no unnamed temporary files: its exit
// code (0 when ABody returned true, kNoFilter without the filter), or 128 + the signal that ended it.
int SavedWithoutUnnamedFiles(const QString& folder, const std::function<bool()>& ABody) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!RefuseUnnamedTemporaryFiles() || UnnamedTemporariesWorkIn(folder)) _exit(kNoFilter);
    bool done = false;
    try {
      done = ABody();
    } catch (...) {
    }
    _exit(done ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Where unnamed files are refused, a save goes through a named temporary file: one killed while
// saving leaves it, the next save of the target removes it and replaces the target at commit,
// and a dropped save removes its own.
TEST_F(FileSave, TheNamedFallbackLeavesNoTemporaryThatTheNextSaveKeeps) {
  const auto temporaries = [this] { return FolderEntries().filter(QStringLiteral("saved.dat.~")); };
  const int killed = SavedWithoutUnnamedFiles(dir_.path(), [this] {
    TFileSaveStream file(target_);
    file.WriteBuffer("unfinished", 10);
    if (file.TemporaryFileName().isEmpty() || !QFileInfo::exists(file.TemporaryFileName())) return false;
    ::raise(SIGKILL);
    return false;
  });
  if (killed == kNoFilter) GTEST_SKIP() << "the kernel takes no system call filter here";
  ASSERT_EQ(killed, 128 + SIGKILL);
  EXPECT_EQ(Contents(target_), "old contents");
  ASSERT_EQ(temporaries().size(), 1) << FolderEntries().join(' ').toStdString();

  EXPECT_EQ(SavedWithoutUnnamedFiles(dir_.path(),
                                     [&] {
                                       TFileSaveStream file(target_);
                                       // Only its own temporary file is there now.
                                       if (temporaries() != QStringList{QFileInfo(file.TemporaryFileName()).fileName()})
                                         return false;
                                       file.WriteBuffer("new", 3);
                                       file.Commit();
                                       return true;
                                     }),
            0);
  EXPECT_EQ(FolderEntries(), QStringList{"saved.dat"});
  EXPECT_EQ(Contents(target_), "new");

  EXPECT_EQ(SavedWithoutUnnamedFiles(dir_.path(),
                                     [&] {
                                       TFileSaveStream file(target_);
                                       file.WriteBuffer("dropped", 7);
                                       return temporaries().size() == 1;
                                     }),
            0);
  EXPECT_EQ(FolderEntries(), QStringList{"saved.dat"});
  EXPECT_EQ(Contents(target_), "new");
}

// Refuses unnamed temporary files to the calling thread, as RefuseUnnamedTemporaryFiles does,
// and stops it at each rename until the listener it answers lets the rename go on.
int RefuseUnnamedFilesAndStopAtRenames() {
  constexpr uint32_t kUnnamedFlag = O_TMPFILE & ~O_DIRECTORY;
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rename, 7, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat, 6, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 5, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamedFlag, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
  };
  const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -1;
  return int(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
}

// A second save of the target starts while the first is between its last write and its rename:
// the one that commits keeps its temporary file and replaces the target.
TEST_F(FileSave, ASaveStartingWhileAnotherCommitsLeavesTheCommittingOnesTemporaryAlone) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::promise<int> listener;
    // Started before the filter, so that it is not filtered itself: its save has an unnamed file.
    std::thread second([&, future = listener.get_future()]() mutable {
      const int fd = future.get();
      seccomp_notif stop{};
      if (fd < 0 || ::ioctl(fd, SECCOMP_IOCTL_NOTIF_RECV, &stop) != 0) return;
      try {
        TFileSaveStream started(target_);
      } catch (...) {
      }
      seccomp_notif_resp goOn{};
      goOn.id = stop.id;
      goOn.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
      ::ioctl(fd, SECCOMP_IOCTL_NOTIF_SEND, &goOn);
      ::close(fd);
    });
    const int fd = RefuseUnnamedFilesAndStopAtRenames();
    listener.set_value(fd);
    bool committed = false;
    if (fd >= 0) {
      try {
        TFileSaveStream file(target_);
        file.WriteBuffer("new", 3);
        file.Commit();
        committed = true;
      } catch (...) {
      }
      // Wakes the second save where the commit never came to its rename; once it has answered,
      // a rename stops no more.
      ::rename("/nonexistent/a", "/nonexistent/b");
    }
    second.join();
    _exit(fd < 0 ? kNoFilter : committed ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoFilter) GTEST_SKIP() << "the kernel takes no system call filter here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the commit failed";
  EXPECT_EQ(Contents(target_), "new");
  EXPECT_EQ(FolderEntries(), QStringList{"saved.dat"});
}

}  // namespace
