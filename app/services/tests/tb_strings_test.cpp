/*
 * Exercises a string list that keeps one action per entry inside a host menu or toolbar, and a
 * list of folders with the same interface. Entries change through the list's own calls or through
 * its inner Items, and the tests then read captions, order, check marks and enabled states back
 * from the actions and the host. Folder checks run in the background and their results arrive
 * through the event loop. Those tests therefore process events until no item is being checked,
 * with a deadline so that a lost answer cannot hang them.
 */
#include "services/tb_strings.h"

#include "core/resources/text_ids.h"
#include "coregui/uibase/tb_own_menu_item.h"
#include "core/resources/mem_ini_file.h"
#include "services/tests/scoped_ui_texts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMenu>
#include <QToolBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

namespace {

// Reads the captions from the actions, which can differ from the stored strings: a folder may be
// stored with its full path and shown by its name.
QStringList StringCaptions(const TTBStrings& list) {
  QStringList captions;
  for (int32_t i = 0; i < list.Items().Count(); ++i) captions << list.ItemAction(i)->text();
  return captions;
}

// Indexes 0 to 8 get the digits 1 to 9 and indexes 9 to 34 get A to Z, so index 35 is the first
// without an accelerator. Qt takes a single ampersand as the mark of a shortcut letter, so one in
// the text has to be doubled to be seen.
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
  // The place in the host is fixed by this call: entries added later still go before "After".
  list.PlaceIn(&host);
  host.addAction("After");
  list.Add("b");
  list.Add("a");
  EXPECT_EQ(list.Add("b"), 0);  // already there: no second item
  list.SetCurrent("a");
  // Counts visible actions only, so a hidden one in the host would not disturb the comparison.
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
  // A click does two things: it makes the entry the current one and passes its string to OnClick.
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
  // Changes made directly on Items have to reach the host too. Unlike Add, Insert does not look
  // for an equal entry, and an index past the end, here 9 with three entries, appends.
  list.Items().Insert(1, "b");
  list.Items().Insert(9, "a");  // at the end, even though equal to an entry
  const auto hostTexts = [&host] {
    QStringList texts;
    for (QAction* action : host.actions())
      if (action->isVisible()) texts << action->text();
    return texts;
  };
  EXPECT_EQ(hostTexts(), QStringList({"a", "b", "c", "a", "After"}));
  // Takes "c" from index 2 to the front, so a, b, c, a becomes c, a, b, a. The check mark travels
  // with the item and does not stay at index 2.
  list.Items().Move(2, 0);
  EXPECT_EQ(list.Items().Strings(), QStringList({"c", "a", "b", "a"}));
  EXPECT_EQ(hostTexts(), QStringList({"c", "a", "b", "a", "After"}));
  EXPECT_TRUE(list.ItemAction(0)->isChecked());
  EXPECT_FALSE(list.ItemAction(2)->isChecked());
  // The item now at index 2 is "b". A click must report the item's present entry, not the one that
  // stood at this index before the move.
  list.ItemAction(2)->trigger();
  EXPECT_EQ(list.Current(), "b");
}

// The items belong to a container whose submenu lists them in the list's order. The container
// itself stays hidden while its items are visible in the toolbar.
TEST(TBStrings, TheContainerIsAHiddenGroupOfOwnMenuItemsThatStandInAToolbar) {
  TTBStrings list;
  QToolBar toolbar;
  toolbar.addAction("Before");
  list.PlaceIn(&toolbar);
  toolbar.addAction("After");
  list.Add("b");
  list.Add("a");
  TTBOwnMenuItem* container = list.Container();
  EXPECT_EQ(container->text(), "Container.Caption");
  EXPECT_FALSE(container->isVisible());
  ASSERT_EQ(container->SubMenu()->actions().size(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    auto* item = dynamic_cast<TTBOwnMenuItem*>(list.ItemAction(i));
    ASSERT_NE(item, nullptr) << i;
    EXPECT_EQ(item->parent(), container) << i;
    EXPECT_EQ(container->SubMenu()->actions()[i], item) << i;
  }
  const auto shownTexts = [&toolbar] {
    QStringList texts;
    for (QAction* action : toolbar.actions())
      if (action->isVisible()) texts << action->text();
    return texts;
  };
  EXPECT_EQ(shownTexts(), QStringList({"Before", "b", "a", "After"}));
  EXPECT_NE(dynamic_cast<TTBOwnMenuItem*>(list.ItemAction(0))->ButtonOn(&toolbar), nullptr);
  // One move has to reorder both places, the toolbar and the container's submenu.
  list.Items().Move(1, 0);
  EXPECT_EQ(shownTexts(), QStringList({"Before", "a", "b", "After"}));
  EXPECT_EQ(container->SubMenu()->actions()[0], list.ItemAction(0));
}

// In each case "a" stops passing the test, but the change itself is aimed at another entry or at
// the order. The state of "a" can become right only if the list asks again for its items and not
// just for the one that changed.
TEST(TBStrings, EveryChangeOfTheListRefreshesTheEnabledStatesOfAllItems) {
  const std::vector<std::pair<const char*, std::function<void(TTBStrings&)>>> changes = {
      {"add", [](TTBStrings& list) { list.Add("c"); }},
      {"insert", [](TTBStrings& list) { list.Items().Insert(0, "c"); }},
      {"put", [](TTBStrings& list) { list.Items().Put(1, "c"); }},
      {"move", [](TTBStrings& list) { list.Items().Move(1, 0); }},
      {"remove", [](TTBStrings& list) { list.Remove("b"); }},
  };
  for (const auto& [name, change] : changes) {
    // Shared with the enabled test, so the set lives as long as the list holds the callback.
    auto gone = std::make_shared<std::set<QString>>();
    TTBStrings list;
    list.SetStringEnabledTest([gone](const QString& string) { return !gone->count(string); });
    list.Add("a");
    list.Add("b");
    ASSERT_TRUE(list.ItemAction(0)->isEnabled()) << name;
    // Nothing tells the list about this, so the item stays enabled until the change that follows.
    gone->insert("a");
    change(list);
    // Looked up again because insert and move push "a" from index 0 to index 1.
    const int32_t a = list.Items().IndexOf("a");
    ASSERT_GE(a, 0) << name;
    EXPECT_FALSE(list.ItemAction(a)->isEnabled()) << name;
  }
}

// The order comes from the position of the keys in the file and not from their numbers: String5
// stands before String1, so "five" is first. Saving numbers the entries anew from 0 and leaves no
// old key behind, so both String5 and the stray key are gone.
TEST(TBStrings, LoadsTheStringKeysInFileOrderAndIgnoresOthers) {
  QTemporaryDir dir;
  TMemIniFile ini(dir.filePath("settings.ini"));
  ini.WriteString("Worksets", "String5", "five");
  ini.WriteString("Worksets", "Other", "stray");
  ini.WriteString("Worksets", "String1", "one");
  ini.WriteString("Worksets", "Current", "one");
  TTBStrings list;
  list.LoadFromIni(ini, "Worksets");
  EXPECT_EQ(list.Items().Strings(), QStringList({"five", "one"}));
  EXPECT_EQ(list.Current(), "one");
  list.SaveToIni(ini, "Worksets");
  EXPECT_EQ(ini.ReadSection("Worksets"), QStringList({"String0", "String1", "Current"}));
  EXPECT_EQ(ini.ReadString("Worksets", "String0", {}), "five");
}

// "/data/UserPresets/" counts as the default folder although the default was given without the
// slash, and it is shown by its own caption. Its subfolders show only their names.
// "/data/UserPresets2" begins with the same characters but is no subfolder, so it keeps its full
// path and sorts with the others.
TEST(TBDirectories, DefaultFolderFirstThenItsSubfoldersThenOthers) {
  const TScopedUITexts texts({{KXID_DEFAULT_SETTINGS, "Default settings"}});
  TTBDirectories list;
  list.SetSorted(true);
  list.SetDefault_("/data/UserPresets");
  for (const char* folder :
       {"/other/z", "/data/UserPresets2", "/data/UserPresets/b", "/data/UserPresets/", "/data/UserPresets/A"})
    list.Add(folder);
  list.Add("/data/UserPresets/A/");  // the same folder
  EXPECT_EQ(list.Items().Strings(), QStringList({"/data/UserPresets/", "/data/UserPresets/A", "/data/UserPresets/b",
                                                 "/data/UserPresets2", "/other/z"}));
  EXPECT_EQ(StringCaptions(list), QStringList({"Default settings", "A", "b", "/data/UserPresets2", "/other/z"}));
  EXPECT_EQ(list.Items().IndexOf("/data/UserPresets/a"), -1);  // the file system tells case apart
  EXPECT_EQ(list.Items().IndexOf("/data/UserPresets/b/"), 2);
}

// An enabled test that answers only once released, counting what it was asked.
struct THeldFolderTest {
  std::mutex mutex;
  std::condition_variable released;
  bool open = false;
  // Atomic because the check raises it before taking the mutex, and the test reads it from its own
  // thread.
  std::atomic<int32_t> calls{0};
  // The flag is set under the mutex and the waiting side tests it under the same mutex, so no
  // wake-up is lost. A check that starts after the release finds the flag set and does not wait.
  void Release() {
    {
      std::lock_guard lock(mutex);
      open = true;
    }
    released.notify_all();
  }
};

// Add starts the first check, which is held. The three updates meanwhile are remembered as one
// request, so after the release one more check runs: two calls and not four.
TEST(TBDirectories, ChangesDuringARunningCheckFoldIntoOneMore) {
  QTemporaryDir dir;
  // Held by a shared pointer that the callback copies, so a check still running in the background
  // never uses a destroyed object.
  auto held = std::make_shared<THeldFolderTest>();
  TTBDirectories list;
  // This blocks the thread that runs the check. It works only because that is not the test's
  // thread, which has to go on to call Release.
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

// Adding x, y and z asks for a refresh of the whole list each time while the first check of the
// watched folder is held. Those three requests become one further check, so the folder is asked
// twice. Calls are counted per folder because the new entries are checked as well.
TEST(TBDirectories, ThreeChangesOfTheListDuringARunningCheckStartExactlyOneMore) {
  QTemporaryDir dir;
  auto held = std::make_shared<THeldFolderTest>();
  auto callsPerFolder = std::make_shared<std::map<QString, int32_t>>();
  TTBDirectories list;
  list.SetStringEnabledTest([held, callsPerFolder](const QString& folder) {
    // Taken before counting because checks of several folders may share the map. The wait gives
    // the mutex up, so a held check does not keep the others from counting.
    std::unique_lock lock(held->mutex);
    ++(*callsPerFolder)[folder];
    held->released.wait(lock, [&] { return held->open; });
    return true;
  });
  const QString watched = dir.path();
  list.Add(watched);
  for (const char* other : {"x", "y", "z"}) list.Add(dir.filePath(other));
  held->Release();
  QDeadlineTimer deadline(5000);
  const auto anyChecking = [&list] {
    for (int32_t i = 0; i < list.Items().Count(); ++i)
      if (list.ItemChecking(i)) return true;
    return false;
  };
  while (anyChecking() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_FALSE(anyChecking());
  std::lock_guard lock(held->mutex);
  EXPECT_EQ((*callsPerFolder)[watched], 2);
}

// No enabled test is set here, so the list's own check of the folders decides.
TEST(TBDirectories, AFolderThatIsGoneIsShownDisabled) {
  QTemporaryDir dir;
  TTBDirectories list;
  list.Add(dir.filePath("gone"));
  list.Add(dir.path());
  QDeadlineTimer deadline(5000);
  while ((list.ItemChecking(0) || list.ItemChecking(1)) && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_FALSE(list.ItemAction(list.Items().IndexOf(dir.filePath("gone")))->isEnabled());
  EXPECT_TRUE(list.ItemAction(list.Items().IndexOf(dir.path()))->isEnabled());
}

}  // namespace
