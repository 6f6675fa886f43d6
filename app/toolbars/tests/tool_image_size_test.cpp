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

TEST(ApplyToolImageSize, GivesTheInstrumentToolbarListsTheScaledSizeSquare) {
  TKxImageListList& lists = InstrumentToolbarImageLists();
  const QSize before(lists.Width(), lists.Height());
  ApplyToolImageSize(32);
  EXPECT_EQ(lists.Width(), ScaleImageSize(32));
  EXPECT_EQ(lists.Height(), ScaleImageSize(32));
  ApplyToolImageSize(0);  // no size at all changes nothing
  EXPECT_EQ(lists.Width(), ScaleImageSize(32));
  lists.SetSize(before.width(), before.height());
}

TEST(SetToolbarsIconSize, GivesEveryToolbarOfTheDockItsFontAndItsItemsTheImageSize) {
  struct Case {
    int32_t size;
    double points;
  };
  // Eight points at 100; 2.48 and 2.56 round to the nearest point.
  const Case kCases[] = {{100, 8}, {150, 12}, {31, 2}, {32, 3}, {24, 2}, {200, 16}};
  TSpTBXDock dock;
  auto* first = new TKxSpTBXToolbar(&dock);
  auto* second = new TDragToolBar(&dock);
  first->Items().Append(Item(new QAction, "Plain"));
  second->Items().Append(Item(new TToolbarItem, "Button"));
  for (const Case& c : kCases) {
    SetToolbarsIconSize(dock, c.size);
    for (TKxSpTBXToolbar* bar : {first, static_cast<TKxSpTBXToolbar*>(second)}) {
      EXPECT_EQ(bar->font().pointSizeF(), c.points) << c.size;
      EXPECT_EQ(bar->iconSize(), QSize(c.size, c.size)) << c.size;
      auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(bar->Items().Item(0)));
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->iconSize(), QSize(c.size, c.size)) << c.size;
    }
  }
  // A size that gives no point keeps the font.
  SetToolbarsIconSize(dock, 5);
  EXPECT_EQ(first->font().pointSizeF(), 16);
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
