#include "core/routines/file_save_stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstddef>
#include <functional>
#include <future>
#include <iterator>
#include <thread>
#include <utility>
#include <vector>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "core/routines/tests/file_size_limit.h"
#include "core/routines/tests/system_call_filter.h"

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

// What killed saves into the folder left, of any file in it, and what a save in progress holds:
// the program's temporary files, of the earlier pattern those of the file saved only.
TEST_F(FileSave, TheNextSaveRemovesStaleTemporariesOfTheFolderThatNobodyHolds) {
  const QStringList kept = {"other.dat.~0123abcd",         "saved.dat.~0123abc",          "saved.dat.~0123abcg",
                            "saved.dat.~lumetra-0123abc",  "saved.dat.~lumetra-0123ABCD", ".~lumetra-0123abcd",
                            "saved.dat.~lumetra-feed0123", "saved.dat.~feed0123"};
  const QStringList stale = {"saved.dat.~0badc0de", "saved.dat.~deadbeef", "saved.dat.~lumetra-0badc0de",
                             "other.dat.~lumetra-deadbeef"};
  for (const QString& name : kept + stale) WriteFile(dir_.filePath(name), "x");
  // Neither a link nor a folder of the pattern is touched.
  ASSERT_TRUE(QFile::link(dir_.filePath("other.dat.~0123abcd"), dir_.filePath("link.dat.~lumetra-00000000")));
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.~lumetra-11111111"));
  std::vector<int> held;
  for (const char* live : {"saved.dat.~lumetra-feed0123", "saved.dat.~feed0123"}) {
    held.push_back(::open(QFile::encodeName(dir_.filePath(live)).constData(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(held.back(), LOCK_EX), 0);
  }
  TFileSaveStream file(target_);
  file.WriteBuffer("new", 3);
  file.Commit();
  for (const int fd : held) ::close(fd);
  QStringList expected = kept;
  expected << "saved.dat"
           << "link.dat.~lumetra-00000000";
  expected.sort();
  QStringList entries = FolderEntries();
  entries.sort();
  EXPECT_EQ(entries.join(u' ').toStdString(), expected.join(u' ').toStdString());
  EXPECT_TRUE(QFileInfo(dir_.filePath("folder.~lumetra-11111111")).isDir());
  EXPECT_EQ(Contents(target_), "new");
}

TEST_F(FileSave, AnotherUsersTemporaryFileIsNeverRemoved) {
  if (::geteuid() != 0) GTEST_SKIP() << "making another user's file takes root";
  constexpr uid_t kNobody = 65534;
  const QString theirs = dir_.filePath("theirs.dat.~lumetra-0badc0de");
  WriteFile(theirs, "x");
  ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), kNobody, kNobody), 0);
  TFileSaveStream file(target_);
  file.Commit();
  EXPECT_TRUE(QFileInfo::exists(theirs));
}

TEST_F(FileSave, AFolderOrADeviceIsNeverReplaced) {
  const QString pipe = dir_.filePath("pipe.dat"), folder = dir_.filePath("folder.dat");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.dat"));
  for (const auto& [path, why] : {std::pair{pipe, "device or other special file"}, std::pair{folder, "a folder"}}) {
    try {
      TFileSaveStream file(path);
      file.Commit();
      ADD_FAILURE() << path.toStdString() << " was replaced";
    } catch (const EFCreateError& e) {
      EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
    }
  }
  struct stat st {};
  EXPECT_TRUE(::stat(QFile::encodeName(pipe).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

constexpr int kNoFilter = 77;

// Runs ABody in a child process whose calls the rules filter, and whose file systems have no
// unnamed temporary files where refuseUnnamed: its exit code (0 when ABody returned true,
// kNoFilter without the filter), or 128 + the signal that ended it.
int InFilteredProcess(const QString& folder, const std::vector<TCallRule>& rules, bool refuseUnnamed,
                      const std::function<bool()>& ABody) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (FilterSystemCalls(rules, refuseUnnamed) < 0 || (refuseUnnamed && UnnamedTemporariesWorkIn(folder)))
      _exit(kNoFilter);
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

int SavedWithoutUnnamedFiles(const QString& folder, const std::function<bool()>& ABody) {
  return InFilteredProcess(folder, {}, true, ABody);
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

// A second save of the target starts while the first is between its last write and its rename:
// the one that commits keeps its temporary file and replaces the target.
TEST_F(FileSave, ASaveStartingWhileAnotherCommitsLeavesTheCommittingOnesTemporaryAlone) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::promise<int> listener;
    // Started before the filter, so that it is not filtered itself: its save has an unnamed file.
    std::thread second([&, future = listener.get_future()]() mutable {
      const int fd = future.get();
      seccomp_notif stop;
      if (fd < 0 || !NextStop(fd, stop)) return;
      try {
        TFileSaveStream started(target_);
      } catch (...) {
      }
      LetGoOn(fd, stop);
      ::close(fd);
    });
    const int fd = FilterSystemCalls({{__NR_rename, kStops}, {__NR_renameat, kStops}, {__NR_renameat2, kStops}}, true);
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

const QByteArrayList kNewBlocks = {QByteArray(4096, '1'), QByteArray(4096, '2'), QByteArray(100, '3'), "end"};

QByteArray NewContents() { return kNewBlocks.join(); }

// Saves the new blocks into the target, calling each after writing a block: whether the stream
// took them all and committed.
bool SaveNewBlocks(
    const QString& target, const std::function<void()>& written = [] {}) {
  TFileSaveStream file(target);
  for (const QByteArray& block : kNewBlocks) {
    file.WriteBuffer(block.constData(), block.size());
    written();
  }
  file.Commit();
  return true;
}

// The steps of the commit a test stops it at: its flushes, the link and the rename. (Writes are
// not stopped there: the sanitizers' runtimes write to a pipe of their own when they look at
// memory.)
const std::vector<TCallRule> kCommitSteps = {{__NR_fsync, kStops},  {__NR_fdatasync, kStops}, {__NR_linkat, kStops},
                                             {__NR_rename, kStops}, {__NR_renameat, kStops},  {__NR_renameat2, kStops}};
constexpr int kKilled = -1;

// Saves the new blocks in a child process that is killed at the step numbered kill: after the
// write of a block, or stopped at a step of the commit. kKilled, or, where the save took fewer
// steps, their count (kNoFilter where the kernel takes no such filter).
int SaveKilledAtStep(const QString& target, int kill, bool refuseUnnamed) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::promise<int> listener;
    std::atomic<int> steps{0};
    const auto step = [&] {
      if (steps == kill) ::kill(::getpid(), SIGKILL);
      ++steps;
    };
    // Started before the filter, so that it is not stopped itself.
    std::thread stopper([&, future = listener.get_future()]() mutable {
      const int fd = future.get();
      seccomp_notif stop;
      while (fd > 0 && NextStop(fd, stop)) {
        step();
        LetGoOn(fd, stop);
      }
    });
    const int fd = FilterSystemCalls(kCommitSteps, refuseUnnamed);
    listener.set_value(fd);
    if (fd < 0) {
      stopper.join();
      _exit(kNoFilter);
    }
    bool saved = false;
    try {
      saved = SaveNewBlocks(target, step);
    } catch (...) {
    }
    // Leaves with the stopper waiting: the process's end takes it.
    _exit(saved ? steps.load() : kNoFilter + 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return kKilled;
  return WIFEXITED(status) ? WEXITSTATUS(status) : kNoFilter + 1;
}

// A save killed at each of its steps, with unnamed temporary files and without: the target is
// the old file or the new one, whole; an unnamed file has a name only between its link and its
// rename; and whatever a killed save left, the next save into the folder, of another file, removes.
TEST_F(FileSave, ASaveKilledAtAnyStepLeavesAWholeFileAndNothingTheNextSaveKeeps) {
  const QString other = dir_.filePath("other.dat");
  for (const bool unnamed : {true, false}) {
    if (unnamed && !UnnamedTemporariesWorkIn(dir_.path())) continue;
    const int steps = SaveKilledAtStep(target_, kKilled, !unnamed);
    if (steps == kNoFilter) GTEST_SKIP() << "the kernel takes no system call filter here";
    ASSERT_GT(steps, int(kNewBlocks.size())) << "unnamed " << unnamed;
    ASSERT_EQ(Contents(target_), NewContents());
    int leftBehind = 0;
    for (int step = 0; step < steps; ++step) {
      WriteFile(target_, "old contents");
      ASSERT_EQ(SaveKilledAtStep(target_, step, !unnamed), kKilled) << "step " << step;
      const QByteArray contents = Contents(target_);
      EXPECT_TRUE(contents == "old contents" || contents == NewContents()) << "step " << step;
      if (FolderEntries() != QStringList{"saved.dat"}) ++leftBehind;
      SaveNewBlocks(other);
      EXPECT_EQ(FolderEntries(), (QStringList{"other.dat", "saved.dat"})) << "unnamed " << unnamed << ", step " << step;
      QFile::remove(other);
    }
    if (unnamed) {
      EXPECT_LE(leftBehind, 1);
    }
  }
}

// A medium that is found full, or failing, when the file is flushed (a file system that allocates
// late finds it then; a write that fails is the file size limit's case above).
TEST_F(FileSave, AFailingMediumRaisesWithItsReasonAndKeepsTheOldFile) {
  for (const int error : {ENOSPC, EIO})
    for (const bool unnamed : {true, false}) {
      const int result = InFilteredProcess(dir_.path(), {{__NR_fsync, Fails(error)}}, !unnamed, [&] {
        try {
          SaveNewBlocks(target_);
        } catch (const EWriteError& e) {
          const std::string text = e.what();
          return text.find(target_.toStdString()) != std::string::npos &&
                 text.find(std::strerror(error)) != std::string::npos;
        }
        return false;
      });
      if (result == kNoFilter) GTEST_SKIP() << "the kernel takes no system call filter here";
      EXPECT_EQ(result, 0) << std::strerror(error) << ", unnamed " << unnamed;
      EXPECT_EQ(Contents(target_), "old contents");
      EXPECT_EQ(FolderEntries(), QStringList{"saved.dat"});
    }
}

// Where the file system has no locks, the named temporary file stays unlocked: the save goes on.
TEST_F(FileSave, AFileSystemWithoutLocksSavesThroughOneTemporaryFile) {
  const int result =
      InFilteredProcess(dir_.path(), {{__NR_flock, Fails(ENOLCK)}}, true, [&] { return SaveNewBlocks(target_); });
  if (result == kNoFilter) GTEST_SKIP() << "the kernel takes no system call filter here";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Contents(target_), NewContents());
  EXPECT_EQ(FolderEntries(), QStringList{"saved.dat"});
}

// Gives up every capability of the process, so that even root obeys a folder's access rights.
bool DropCapabilities() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  return ::syscall(SYS_capset, &header, data) == 0;
}

TEST_F(FileSave, AFolderThatTakesNoNewFileRaisesAtCreationAndKeepsTheOldFile) {
  const QByteArray folder = QFile::encodeName(dir_.path());
  ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
  const int result = InFilteredProcess(dir_.path(), {}, false, [&] {
    if (!DropCapabilities()) return false;
    try {
      SaveNewBlocks(target_);
    } catch (const EFCreateError& e) {
      const std::string text = e.what();
      return text.find(target_.toStdString()) != std::string::npos &&
             text.find(std::strerror(EACCES)) != std::string::npos;
    }
    return false;
  });
  ::chmod(folder.constData(), 0755);
  if (result == kNoFilter) GTEST_SKIP() << "the kernel takes no system call filter here";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Contents(target_), "old contents");
  EXPECT_EQ(FolderEntries(), QStringList{"saved.dat"});
}

}  // namespace
