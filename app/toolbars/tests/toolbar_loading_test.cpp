// SPDX-License-Identifier: GPL-3.0-or-later
// Toolbars rebuilt from a layout: items go back to the pool and come out again, never copied;
// layouts without items hide the toolbar; the update ends also when an exception leaves.
#include "toolbars/kx_toolbar.h"
#include "toolbars/toolbar_dock.h"
#include "toolbars/tests/item_names.h"
#include "toolbars/toolbar_items.h"
#include "toolbars/toolbar_loading.h"

#include <QAction>
#include <QActionEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using toolbartest::Names;

// The fixture starts with four plain items in the pool and an empty toolbar. The list of made
// items keeps creation order and stays the same while the items travel, so a test can compare
// pointers and counts wherever the items are at the moment.
class LoadToolbarItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pool receives the items in this order, which the checks on the pool's names rely on. Two
    // names carry the prefix Ch1_, so a layout can reach them by short name.
    for (const char* name : {"Start", "Ch1_Name", "Ch1_Range", "Stop"}) {
      auto* item = new QAction(QString::fromLatin1(name));
      item->setObjectName(QString::fromLatin1(name));
      made << item;
      pool.Append(item);
    }
    bar = new TKxSpTBXToolbar(&dock);
  }
  // Searches the made items and not the pool, so it also finds an item that is on the toolbar just
  // now. An unknown name gives null.
  QAction* Made(const char* name) const {
    for (QAction* item : made)
      if (item->objectName() == QLatin1String(name)) return item;
    return nullptr;
  }

  TSpTBXDock dock;
  TTBItemContainer pool{nullptr};
  TKxSpTBXToolbar* bar = nullptr;
  QList<QAction*> made;
};

TEST_F(LoadToolbarItemsTest, ALayoutWithoutItemsHidesTheToolbarAndReturnsItsItemsToThePool) {
  // Three ways to have no item: no entry at all, a line with a blank separator, and one blank
  // separator alone.
  const char* kEmptyLayouts[] = {"", "CustomizerUniqueSeparator1,CustomizerUniqueBlankSeparator2",
                                 "CustomizerUniqueBlankSeparator9"};
  for (const char* layout : kEmptyLayouts) {
    // Each round fills the toolbar first. Without this the toolbar would still be hidden and empty
    // from the round before, and the checks below would pass without any work done.
    LoadToolbarItems(*bar, pool, "Start,CustomizerUniqueSeparator5,Stop", QString());
    ASSERT_FALSE(bar->isHidden()) << layout;
    // Index 1 is the separator between Start and Stop. The guarded pointer turns null when the
    // object is deleted, so it can be asked after the reload.
    const QPointer<QAction> separator = bar->Items().Item(1);
    LoadToolbarItems(*bar, pool, layout, QString());
    EXPECT_TRUE(bar->isHidden()) << layout;
    EXPECT_EQ(bar->Items().Count(), 0) << layout;
    EXPECT_TRUE(bar->actions().isEmpty()) << layout;
    EXPECT_TRUE(separator.isNull()) << layout;  // every layout makes its own separators
    EXPECT_EQ(pool.Count(), 4) << layout;
    for (QAction* item : made) EXPECT_EQ(TTBItemContainer::ContainerOf(item), &pool) << layout;
  }
}

TEST_F(LoadToolbarItemsTest, ALaterLayoutShowsTheToolbarWithThePoolsOwnItems) {
  LoadToolbarItems(*bar, pool, "", QString());
  ASSERT_TRUE(bar->isHidden());
  // The prefix goes before every entry, separators too: Name finds Ch1_Name, and the separator is
  // called Ch1_CustomizerUniqueSeparator3. Missing matches nothing in the pool and leaves no gap.
  LoadToolbarItems(*bar, pool, "Name,CustomizerUniqueSeparator3,Range,Missing", "Ch1_");
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(Names(bar->Items()), QStringList({"Ch1_Name", "Ch1_CustomizerUniqueSeparator3", "Ch1_Range"}));
  EXPECT_EQ(bar->Items().Item(0), Made("Ch1_Name"));
  EXPECT_EQ(bar->Items().Item(2), Made("Ch1_Range"));
  EXPECT_EQ(Names(pool), QStringList({"Start", "Stop"}));
  // Rebuilding the same toolbar moves its items back first: none is lost or doubled.
  LoadToolbarItems(*bar, pool, "Stop,Start", QString());
  EXPECT_EQ(Names(bar->Items()), QStringList({"Stop", "Start"}));
  EXPECT_EQ(pool.Count(), 2);
  EXPECT_EQ(pool.Count() + bar->Items().Count(), made.size());
}

TEST_F(LoadToolbarItemsTest, MovingItemsBackReversesThemAndFreesSeparatorsOnlyWhenAsked) {
  LoadToolbarItems(*bar, pool, "Start,CustomizerUniqueSeparator1,Stop,CustomizerUniqueBlankSeparator2", QString());
  const QPointer<QAction> line = bar->Items().Item(1), blank = bar->Items().Item(3);
  TTBItemContainer other(nullptr);
  // Without freeing, the separators stay behind and close up from indexes 1 and 3 to 0 and 1.
  // Stop, placed after Start, reaches the other container first.
  MoveItemsTo(bar->Items(), other, false);
  EXPECT_EQ(Names(other), QStringList({"Stop", "Start"}));
  EXPECT_EQ(bar->Items().Count(), 2);
  EXPECT_EQ(bar->Items().Item(0), line);
  EXPECT_EQ(bar->Items().Item(1), blank);
  MoveItemsTo(bar->Items(), other, true);
  EXPECT_EQ(bar->Items().Count(), 0);
  EXPECT_TRUE(line.isNull());
  EXPECT_TRUE(blank.isNull());
  EXPECT_EQ(other.Count(), 2);
}

// Fails placing the named item on the toolbar it watches.
class TFailingPlacement : public QObject {
 public:
  explicit TFailingPlacement(QString name) : FName(std::move(name)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The type is tested first, as the cast holds only for action events.
    if (event->type() == QEvent::ActionAdded && static_cast<QActionEvent*>(event)->action()->objectName() == FName)
      throw std::runtime_error("placing failed");
    return QObject::eventFilter(watched, event);
  }

 private:
  QString FName;
};

TEST_F(LoadToolbarItemsTest, AnExceptionInsideStillEndsTheToolbarsUpdate) {
  TFailingPlacement failing(QStringLiteral("Stop"));
  bar->installEventFilter(&failing);
  // Start is placed before Stop throws, so the exception leaves a rebuild that is half done.
  EXPECT_THROW(LoadToolbarItems(*bar, pool, "Start,Stop", QString()), std::runtime_error);
  EXPECT_TRUE(bar->updatesEnabled());
  // The filter has to go before the next load, which places Stop again and would throw once more.
  bar->removeEventFilter(&failing);
  // The toolbar is usable as before: its next rebuild shows the layout.
  LoadToolbarItems(*bar, pool, "Stop", QString());
  EXPECT_TRUE(bar->updatesEnabled());
  EXPECT_EQ(Names(bar->Items()), QStringList({"Stop"}));
}

}  // namespace
