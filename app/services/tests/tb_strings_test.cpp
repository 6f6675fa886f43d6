#include "services/tb_strings.h"

#include "core/resources/mem_ini_file.h"
#include "services/tests/scoped_ui_texts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

QStringList StringCaptions(const TTBStrings& list) {
  QStringList captions;
  for (int32_t i = 0; i < list.Items().size(); ++i) captions << list.ItemAction(i)->text();
  return captions;
}

TEST(TBStrings, CaptionsGetAcceleratorsUpToZAndShowAmpersandsLiterally) {
  TTBStrings list;
  list.SetAccelerators(true);
  for (int32_t i = 0; i < 36; ++i) list.Add(i == 0 ? QStringLiteral("Tom & Jerry") : QStringLiteral("s%1").arg(i));
  struct {
    int32_t index;
    const char* caption;
  } const cases[] = {{0, "&1 Tom && Jerry"}, {8, "&9 s8"}, {9, "&A s9"}, {34, "&Z s34"}, {35, "s35"}};
  for (const auto& c : cases) EXPECT_EQ(list.ItemAction(c.index)->text(), c.caption) << c.index;
}

TEST(TBStrings, ItemsStandInTheHostMenuInTheListsOrderAndTheCurrentOneIsChecked) {
  TTBStrings list;
  QMenu host;
  host.addAction("Before");
  list.PlaceIn(&host);
  host.addAction("After");
  list.Add("b");
  list.Add("a");
  EXPECT_EQ(list.Add("b"), 0);  // already there: no second item
  list.SetCurrent("a");
  const auto visibleTexts = [&host] {
    QStringList texts;
    for (QAction* action : host.actions())
      if (action->isVisible()) texts << action->text();
    return texts;
  };
  EXPECT_EQ(visibleTexts(), QStringList({"Before", "b", "a", "After"}));
  EXPECT_TRUE(list.ItemAction(1)->isChecked());
  EXPECT_FALSE(list.ItemAction(0)->isChecked());
  QString clicked;
  list.OnClick = [&clicked](TTBStrings*, const QString& current) { clicked = current; };
  list.ItemAction(0)->trigger();
  EXPECT_EQ(clicked, "b");
  EXPECT_EQ(list.Current(), "b");
  list.Remove("b");
  EXPECT_EQ(visibleTexts(), QStringList({"Before", "a", "After"}));
}

TEST(TBStrings, InsertedAndMovedEntriesTakeTheirItemsAlongInTheHostMenu) {
  TTBStrings list;
  QMenu host;
  list.PlaceIn(&host);
  host.addAction("After");
  list.Add("a");
  list.Add("c");
  list.SetCurrent("c");
  list.Insert(1, "b");
  list.Insert(9, "a");  // at the end, even though equal to an entry
  const auto hostTexts = [&host] {
    QStringList texts;
    for (QAction* action : host.actions())
      if (action->isVisible()) texts << action->text();
    return texts;
  };
  EXPECT_EQ(hostTexts(), QStringList({"a", "b", "c", "a", "After"}));
  list.Move(2, 0);
  EXPECT_EQ(list.Items(), QStringList({"c", "a", "b", "a"}));
  EXPECT_EQ(hostTexts(), QStringList({"c", "a", "b", "a", "After"}));
  EXPECT_TRUE(list.ItemAction(0)->isChecked());
  EXPECT_FALSE(list.ItemAction(2)->isChecked());
  list.ItemAction(2)->trigger();
  EXPECT_EQ(list.Current(), "b");
}

TEST(TBStrings, LoadsTheStringKeysInFileOrderAndIgnoresOthers) {
  QTemporaryDir dir;
  TMemIniFile ini(dir.filePath("settings.ini"));
  ini.WriteString("Worksets", "String5", "five");
  ini.WriteString("Worksets", "Other", "stray");
  ini.WriteString("Worksets", "String1", "one");
  ini.WriteString("Worksets", "Current", "one");
  TTBStrings list;
  list.LoadFromIni(ini, "Worksets");
  EXPECT_EQ(list.Items(), QStringList({"five", "one"}));
  EXPECT_EQ(list.Current(), "one");
  list.SaveToIni(ini, "Worksets");
  EXPECT_EQ(ini.ReadSection("Worksets"), QStringList({"String0", "String1", "Current"}));
  EXPECT_EQ(ini.ReadString("Worksets", "String0", {}), "five");
}

TEST(TBDirectories, DefaultFolderFirstThenItsSubfoldersThenOthers) {
  const TScopedUITexts texts({{0x10014B, "Default settings"}});
  TTBDirectories list;
  list.SetSorted(true);
  list.SetDefault_("/data/UserPresets");
  for (const char* folder : {"/other/z", "/data/UserPresets2", "/data/UserPresets/b", "/data/UserPresets/", "/data/UserPresets/A"})
    list.Add(folder);
  list.Add("/data/UserPresets/A/");  // the same folder
  EXPECT_EQ(list.Items(), QStringList({"/data/UserPresets/", "/data/UserPresets/A", "/data/UserPresets/b",
                                       "/data/UserPresets2", "/other/z"}));
  EXPECT_EQ(StringCaptions(list), QStringList({"Default settings", "A", "b", "/data/UserPresets2", "/other/z"}));
  EXPECT_EQ(list.IndexOf("/data/UserPresets/a"), -1);  // the file system tells case apart
  EXPECT_EQ(list.IndexOf("/data/UserPresets/b/"), 2);
}

// An enabled test that answers only once released, counting what it was asked.
struct THeldFolderTest {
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
};

TEST(TBDirectories, ChangesDuringARunningCheckFoldIntoOneMore) {
  QTemporaryDir dir;
  auto held = std::make_shared<THeldFolderTest>();
  TTBDirectories list;
  list.SetStringEnabledTest([held](const QString&) {
    ++held->calls;
    std::unique_lock lock(held->mutex);
    held->released.wait(lock, [&] { return held->open; });
    return true;
  });
  list.Add(dir.path());
  ASSERT_TRUE(list.ItemChecking(0));
  for (int32_t change = 0; change < 3; ++change) list.UpdateEnabled();
  held->Release();
  QDeadlineTimer deadline(5000);
  while (list.ItemChecking(0) && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_FALSE(list.ItemChecking(0));
  EXPECT_EQ(held->calls, 2);
  EXPECT_TRUE(list.ItemAction(0)->isEnabled());
}

TEST(TBDirectories, AFolderThatIsGoneIsShownDisabled) {
  QTemporaryDir dir;
  TTBDirectories list;
  list.Add(dir.filePath("gone"));
  list.Add(dir.path());
  QDeadlineTimer deadline(5000);
  while ((list.ItemChecking(0) || list.ItemChecking(1)) && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_FALSE(list.ItemAction(list.IndexOf(dir.filePath("gone")))->isEnabled());
  EXPECT_TRUE(list.ItemAction(list.IndexOf(dir.path()))->isEnabled());
}

}  // namespace
