// SPDX-License-Identifier: GPL-3.0-or-later
// Layout texts placed on toolbars: names with prefixes, separators, entries that name nothing,
// and items that move rather than appear twice.
#include "toolbars/kx_toolbar.h"
#include "toolbars/toolbar_building.h"
#include "toolbars/tests/item_names.h"
#include "toolbars/toolbar_items.h"

#include <QAction>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

using toolbartest::Names;

// The name a layout text looks up and the caption are the same here. The action gets no parent, so
// it lives until the container that took it frees it.
QAction* Item(const QString& name) {
  auto* item = new QAction(name);
  item->setObjectName(name);
  return item;
}

TEST(LayoutEntries, SplitAtCommasAndBlanksOutsideQuotes) {
  struct Case {
    const char* layout;
    QStringList entries;
  };
  // Blanks around a comma belong to that comma, but two commas in a row leave an empty entry
  // between them and a trailing comma leaves one at the end. Inside quotes a doubled quote stands
  // for one quote, and a quote left open runs to the end of the text.
  const Case cases[] = {
      {"", {}},
      {"A", {"A"}},
      {"A,B", {"A", "B"}},
      {" A , B ", {"A", "B"}},
      {"A B", {"A", "B"}},
      {"A,,B", {"A", "", "B"}},
      {"A,", {"A", ""}},
      {"\"A B\",C", {"A B", "C"}},
      {"\"say \"\"hi\"\"\",D", {"say \"hi\"", "D"}},
      {"\"open", {"open"}},
  };
  for (const Case& c : cases) EXPECT_EQ(LayoutEntries(c.layout), c.entries) << c.layout;
}

TEST(CreateToolbarItemsFromCommaText, PlacesPrefixedItemsAndNewSeparatorsAndSkipsTheRest) {
  TTBItemContainer pool(nullptr);
  for (const char* name : {"Ch1_Name", "Ch1_Range", "Ch2_Name", "Total"}) pool.Append(Item(name));
  TKxSpTBXToolbar bar;
  // With the prefix, "Name" looks for "Ch1_Name". "Unknown" finds nothing, and neither does the
  // second "Name", because the first one took the item out of the pool: six entries give four
  // items.
  CreateToolbarItemsFromCommaText(
      bar.Items(), pool, "Name,CustomizerUniqueSeparator77,Unknown,Range,CustomizerUniqueBlankSeparator5,Name", "Ch1_");
  EXPECT_EQ(Names(bar.Items()), QStringList({"Ch1_Name", "Ch1_CustomizerUniqueSeparator77", "Ch1_Range",
                                             "Ch1_CustomizerUniqueBlankSeparator5"}));
  EXPECT_TRUE(bar.Items().Item(1)->isSeparator());
  // A blank separator is not a separator to Qt, so code that must recognise both kinds has to ask
  // IsSeparatorItem.
  EXPECT_FALSE(bar.Items().Item(3)->isSeparator());
  EXPECT_TRUE(IsSeparatorItem(bar.Items().Item(3)));
  // Placed items left the pool; the toolbar shows what its container holds.
  EXPECT_EQ(Names(pool), QStringList({"Ch2_Name", "Total"}));
  EXPECT_EQ(bar.actions(), bar.Items().Items());
}

TEST(CreateToolbarItemsFromCommaText, AnItemOnAnotherToolbarMovesAndAContainerFreesWhatItHolds) {
  TTBItemContainer pool(nullptr);
  pool.Append(Item("A"));
  auto first = std::make_unique<TKxSpTBXToolbar>();
  TKxSpTBXToolbar second;
  CreateToolbarItemsFromCommaText(first->Items(), pool, "A", QString());
  // QPointer turns null when its object is deleted, which tells a moved item from a copied one and
  // shows when it is freed.
  QPointer<QAction> a = first->Items().Item(0);
  CreateToolbarItemsFromCommaText(second.Items(), first->Items(), "A", QString());
  EXPECT_EQ(first->Items().Count(), 0);
  EXPECT_TRUE(first->actions().isEmpty());
  EXPECT_EQ(second.Items().Items(), QList<QAction*>({a.data()}));
  // The item now belongs to the second toolbar's container, so the end of the first toolbar must
  // not take it along.
  first.reset();
  EXPECT_FALSE(a.isNull());
  second.Items().Clear();
  EXPECT_TRUE(a.isNull());
}

TEST(TTBActionItem, FollowsItsActionAndRunsIt) {
  QAction action("Start");
  action.setObjectName("TActionScopeStart");
  action.setCheckable(true);
  int runs = 0;
  // The counter hangs on the action, not on the item, so it only rises if the item passes its
  // trigger on.
  QObject::connect(&action, &QAction::triggered, [&] { ++runs; });
  TTBActionItem item(&action, nullptr);
  EXPECT_EQ(item.objectName(), "TActionScopeStart");
  action.setText("Go");
  action.setEnabled(false);
  EXPECT_EQ(item.text(), "Go");
  EXPECT_FALSE(item.isEnabled());
  // QAction::trigger does nothing while the action is disabled, so this has to come before the
  // trigger below.
  action.setEnabled(true);
  item.trigger();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(action.isChecked());
  EXPECT_TRUE(item.isChecked());
}

}  // namespace
