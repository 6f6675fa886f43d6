// SPDX-License-Identifier: GPL-3.0-or-later
// Toolbar sizes: the instrument toolbars' image lists, the fonts and item images of the toolbars
// in a dock, and the image size of items wherever they show.
#include "coregui/objects/image_list_groups.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/toolbar_item.h"
#include "toolbars/kx_toolbar.h"
#include "toolbars/tool_image_size.h"
#include "toolbars/toolbar_dock.h"
#include "toolbars/toolbar_items.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QAction* Item(QAction* item, const char* name) {
  item->setObjectName(QString::fromLatin1(name));
  item->setText(QString::fromLatin1(name));
  return item;
}

TEST(ToolbarIconSize, GivesEachKindsListsTheScaledSizeSquare) {
  struct Case {
    void (*set)(int32_t);
    TKxImageListList& lists;
  };
  for (const Case& c : {Case{SetInstrumentToolbarIconSize, InstrumentToolbarImageLists()},
                        Case{SetGeneratorToolbarIconSize, GeneratorToolbarImageLists()}}) {
    const QSize before(c.lists.Width(), c.lists.Height());
    c.set(32);
    EXPECT_EQ(c.lists.Width(), ScaleImageSize(32));
    EXPECT_EQ(c.lists.Height(), ScaleImageSize(32));
    c.set(0);  // no size at all changes nothing
    EXPECT_EQ(c.lists.Width(), ScaleImageSize(32));
    c.lists.SetSize(before.width(), before.height());
  }
}

class ToolbarSizesDock : public ::testing::Test {
 protected:
  void SetUp() override {
    first = new TKxSpTBXToolbar(&dock);
    second = new TDragToolBar(&dock);
    first->Items().Append(Item(new QAction, "Plain"));
    second->Items().Append(Item(new TToolbarItem, "Button"));
  }
  QList<TKxSpTBXToolbar*> Bars() const { return {first, second}; }
  static QToolButton* ButtonOf(TKxSpTBXToolbar* bar) {
    return qobject_cast<QToolButton*>(bar->widgetForAction(bar->Items().Item(0)));
  }

  TSpTBXDock dock;
  TKxSpTBXToolbar* first = nullptr;
  TDragToolBar* second = nullptr;
};

TEST_F(ToolbarSizesDock, AnIconSizeReachesTheImagesAndLeavesTheFonts) {
  const double points = first->font().pointSizeF();
  for (int32_t size : {24, 16, 48}) {
    SetDockToolbarsImageSize(dock, size);
    for (TKxSpTBXToolbar* bar : Bars()) {
      EXPECT_EQ(bar->font().pointSizeF(), points) << size;
      EXPECT_EQ(bar->iconSize(), QSize(size, size)) << size;
      ASSERT_NE(ButtonOf(bar), nullptr);
      EXPECT_EQ(ButtonOf(bar)->iconSize(), QSize(size, size)) << size;
    }
  }
}

TEST_F(ToolbarSizesDock, ATextSizeGivesToolbarsAndItemsTheirPointsAndLeavesTheImages) {
  struct Case {
    int32_t percent;
    double points;
  };
  // Eight points at 100; 2.48 and 2.56 round to the nearest point.
  const Case kCases[] = {{100, 8}, {150, 12}, {31, 2}, {32, 3}, {200, 16}};
  const QSize icons = first->iconSize();
  for (const Case& c : kCases) {
    SetDockToolbarsTextSize(dock, c.percent);
    for (TKxSpTBXToolbar* bar : Bars()) {
      EXPECT_EQ(bar->font().pointSizeF(), c.points) << c.percent;
      EXPECT_EQ(bar->Items().Item(0)->font().pointSizeF(), c.points) << c.percent;
      EXPECT_EQ(ButtonOf(bar)->font().pointSizeF(), c.points) << c.percent;
    }
    EXPECT_EQ(first->iconSize(), icons);
  }
  // A size that gives no point keeps the font.
  SetDockToolbarsTextSize(dock, 5);
  EXPECT_EQ(first->font().pointSizeF(), 16);
  // Items in a pool keep the size for when a layout places them.
  TTBItemContainer pool(nullptr);
  pool.Append(Item(new TToolbarItem, "Pooled"));
  SetItemsTextSize(pool, 150);
  EXPECT_EQ(pool.Item(0)->font().pointSizeF(), 12);
}

TEST(SetItemsImageSize, ReachesTheButtonsOfEveryItemAndLeavesOtherToolbarsAlone) {
  TSpTBXDock dock;
  auto* bar = new TKxSpTBXToolbar(&dock);
  auto* other = new TKxSpTBXToolbar(&dock);
  auto* item = static_cast<TToolbarItem*>(Item(new TToolbarItem, "Button"));
  bar->Items().Append(item);
  other->Items().Append(Item(new QAction, "Elsewhere"));
  const QSize before = other->iconSize();
  SetItemsImageSize(bar->Items(), 40);
  EXPECT_EQ(item->ButtonOn(bar)->iconSize(), QSize(40, 40));
  EXPECT_EQ(qobject_cast<QToolButton*>(other->widgetForAction(other->Items().Item(0)))->iconSize(), before);
  // Items of a pool show nowhere yet; giving them a size is harmless.
  TTBItemContainer pool(nullptr);
  pool.Append(Item(new TToolbarItem, "Pooled"));
  SetItemsImageSize(pool, 40);
  SetItemsImageSize(bar->Items(), 0);
  EXPECT_EQ(item->ButtonOn(bar)->iconSize(), QSize(40, 40));
}

}  // namespace
