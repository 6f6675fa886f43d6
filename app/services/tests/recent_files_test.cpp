#include "services/recent_files.h"

#include "core/resources/mem_ini_file.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// Runs the event loop until no entry of the list is being checked (or a few seconds pass).
bool WaitForRecentFileChecks(const TTBMRUListFileExists& list) {
  const auto checking = [&list] {
    for (int32_t i = 0; i < list.Items().size(); ++i)
      if (list.ItemChecking(i)) return true;
    return false;
  };
  QDeadlineTimer deadline(5000);
  while (checking() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return !checking();
}

// An existence test that answers only once released, counting the checks it was asked for.
struct THeldExistenceTest {
  std::mutex mutex;
  std::condition_variable released;
  bool open = false;
  std::atomic<int32_t> calls{0};

  void Release() {
    {
      std::lock_guard lock(mutex);
      open = true;
    }
    released.notify_all();
  }
  TTBMRUListFileExists::TFileExistsTest Test(std::shared_ptr<THeldExistenceTest> self, bool answer) {
    return [self, answer](const QString&) {
      ++self->calls;
      std::unique_lock lock(self->mutex);
      self->released.wait(lock, [&] { return self->open; });
      return answer;
    };
  }
};

TEST(RecentFiles, NewestFirstWithoutDuplicatesAndAtMostTheMaximum) {
  TTBMRUListFileExists list;
  list.SetMaxItems(3);
  for (const char* name : {"/w/a", "/w/b", "/w/c", "/w/B", "/w/d"}) list.Add(QString::fromLatin1(name));
  EXPECT_EQ(list.Items(), QStringList({"/w/d", "/w/B", "/w/c"}));
  list.SetMaxItems(50);
  EXPECT_EQ(list.MaxItems(), 20);
  list.SetMaxItems(-1);
  EXPECT_EQ(list.MaxItems(), 0);
  EXPECT_TRUE(list.Items().isEmpty());
  list.Add("/w/e");
  EXPECT_TRUE(list.Items().isEmpty());
}

// A desktop opened by a relative name on the command line and through the Open dialog, which
// gives the full path, is one entry, under its full path; settings of earlier versions that hold
// relative names still load, each path once.
TEST(RecentFiles, OneFileIsOneEntryUnderItsFullCleanedPath) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("bench"));
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  const QString full = QDir(dir.path()).filePath("bench/desk.kxs");
  TTBMRUListFileExists list;
  for (const QString& name :
       {QString("bench/desk.kxs"), full, QString("./bench/../bench/desk.kxs"), dir.path() + "//bench/./desk.kxs"}) {
    list.Add(name);
    EXPECT_EQ(list.Items(), QStringList{full}) << name.toStdString();
  }
  TMemIniFile ini(dir.filePath("settings.ini"));
  ini.WriteString("Recent files", "MRU1", "bench/desk.kxs");
  ini.WriteString("Recent files", "MRU2", full);
  ini.WriteString("Recent files", "MRU3", "other.kxs");
  list.LoadFromIni(ini, "Recent files");
  EXPECT_EQ(list.Items(), QStringList({"bench/desk.kxs", "other.kxs"}));
  list.Add(full);
  EXPECT_EQ(list.Items(), QStringList({full, "other.kxs"}));
  list.Remove(dir.filePath("other.kxs"));
  EXPECT_EQ(list.Items(), QStringList{full});
  QDir::setCurrent(saved);
}

TEST(RecentFiles, EntriesRoundTripAndStayDisabledUntilTheirFileIsFound) {
  QTemporaryDir dir;
  const QString present = dir.filePath("present.kxs");
  QFile(present).open(QIODevice::WriteOnly);
  TMemIniFile ini(dir.filePath("settings.ini"));
  ini.WriteString("Recent files", "MRU1", present);
  ini.WriteString("Recent files", "MRU2", dir.filePath("gone.kxs"));
  ini.WriteString("Recent files", "Count", "5");
  TTBMRUListFileExists list;
  list.LoadFromIni(ini, "Recent files");
  ASSERT_EQ(list.Items().size(), 2);
  EXPECT_FALSE(list.ItemEnabled(0));
  list.CheckFilesExist();
  ASSERT_TRUE(WaitForRecentFileChecks(list));
  EXPECT_TRUE(list.ItemEnabled(0));
  EXPECT_FALSE(list.ItemEnabled(1));
  list.Remove(dir.filePath("gone.kxs"));
  list.SaveToIni(ini, "Recent files");
  EXPECT_EQ(ini.ReadString("Recent files", "MRU1", {}), present);
  EXPECT_FALSE(ini.ValueExists("Recent files", "MRU2"));
  EXPECT_EQ(ini.ReadString("Recent files", "Count", {}), "5");  // other keys stay
}

TEST(RecentFiles, ASlowCheckLeavesTheListUsableAndRunsOncePerEntry) {
  auto held = std::make_shared<THeldExistenceTest>();
  TTBMRUListFileExists list;
  list.SetFileExistsTest(held->Test(held, false));
  list.Add("/net/share/b.kxs");
  list.Add("/net/share/a.kxs");
  list.CheckFilesExist();
  list.CheckFilesExist();  // both entries still checking: starts nothing more
  EXPECT_TRUE(list.ItemChecking(0));
  EXPECT_TRUE(list.ItemChecking(1));
  list.Add("/local/c.kxs");  // the list stays usable while the checks hang
  list.Remove("/net/share/b.kxs");
  EXPECT_EQ(list.Items(), QStringList({"/local/c.kxs", "/net/share/a.kxs"}));
  list.CheckFilesExist();  // only the new entry gets a check
  QDeadlineTimer deadline(5000);
  while (held->calls < 3 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  held->Release();
  ASSERT_TRUE(WaitForRecentFileChecks(list));
  EXPECT_EQ(held->calls, 3);
  EXPECT_FALSE(list.ItemEnabled(0));
  EXPECT_FALSE(list.ItemEnabled(1));
}

TEST(RecentFiles, ACheckThatFailsCountsAsAMissingFile) {
  TTBMRUListFileExists list;
  list.SetFileExistsTest([](const QString&) -> bool { throw std::runtime_error("drive gone"); });
  list.Add("/net/share/a.kxs");
  ASSERT_TRUE(list.ItemEnabled(0));
  list.CheckFilesExist();
  ASSERT_TRUE(WaitForRecentFileChecks(list));
  EXPECT_FALSE(list.ItemEnabled(0));
}

TEST(RecentFiles, AResultArrivingAfterTheListIsGoneIsDropped) {
  auto held = std::make_shared<THeldExistenceTest>();
  {
    TTBMRUListFileExists list;
    list.SetFileExistsTest(held->Test(held, true));
    list.Add("/net/share/a.kxs");
    list.CheckFilesExist();
    QDeadlineTimer started(5000);
    while (held->calls < 1 && !started.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  held->Release();
  QDeadlineTimer deadline(200);  // long enough for the thread to post into the gone window
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(held->calls, 1);
}

}  // namespace
