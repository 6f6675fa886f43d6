// SPDX-License-Identifier: GPL-3.0-or-later
// Toolbars placed in rows by row and position, and the presses that drag toolbars take from
// their items.
#include "toolbars/instrument_items.h"
#include "toolbars/kx_toolbar.h"
#include "toolbars/scope_name_item.h"
#include "toolbars/toolbar_dock.h"
#include "toolbars/toolbar_items.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The dock is the parent and deletes the toolbar, so callers keep a plain pointer. Each toolbar
// holds one item, and the caption's length decides how wide the toolbar is.
TKxSpTBXToolbar* Bar(TSpTBXDock& dock, int32_t row, int32_t position, const char* text = "Toolbar") {
  auto* bar = new TKxSpTBXToolbar(&dock);
  auto* item = new QAction(text);
  item->setObjectName(text);
  bar->Items().Append(item);
  bar->SetDockRow(row);
  bar->SetDockPos(position);
  return bar;
}

TEST(TSpTBXDock, PlacesRowsFromTheTopAndPositionsFromTenThousandAtTheRightEnd) {
  TSpTBXDock dock;
  dock.resize(1000, 10);
  // The toolbars come in mixed order inside one update. The geometry is read right after
  // EndDockUpdate, without a call of LayOut, so the end of the update has to place them.
  BeginDockUpdate(dock);
  TKxSpTBXToolbar* a = Bar(dock, 1, 0);
  TKxSpTBXToolbar* b = Bar(dock, 2, 1);
  TKxSpTBXToolbar* c = Bar(dock, 1, 10000);
  TKxSpTBXToolbar* d = Bar(dock, 2, 10001);
  TKxSpTBXToolbar* e = Bar(dock, 1, 1);
  EndDockUpdate(dock);
  const int rowHeight = a->sizeHint().height();
  // Rows 1 and 2 are used and row 0 is empty. The height is that of two rows, so a row number
  // without toolbars takes no space.
  EXPECT_EQ(dock.RowsHeight(), 2 * rowHeight);
  EXPECT_EQ(dock.sizeHint().height(), 2 * rowHeight);
  EXPECT_EQ(a->geometry().topLeft(), QPoint(0, 0));
  // QRect::right() is left + width - 1, hence the + 1. Position 1 would lie on top of the first
  // toolbar, so this one moves to where that one ends.
  EXPECT_EQ(e->geometry().left(), a->geometry().right() + 1);
  EXPECT_EQ(c->geometry().right(), 999);
  EXPECT_EQ(b->geometry().top(), rowHeight);
  // Nothing stands to its left in row 2, so position 1 is kept as the left edge in pixels.
  EXPECT_EQ(b->geometry().left(), 1);
  EXPECT_EQ(d->geometry().right(), 999);
  // A hidden toolbar takes no room.
  c->hide();
  e->hide();
  a->hide();
  // All three toolbars of row 1 are hidden by now, so the row itself goes and the toolbar of row 2
  // moves up to the top.
  dock.LayOut();
  EXPECT_EQ(dock.RowsHeight(), rowHeight);
  EXPECT_EQ(b->geometry().top(), 0);
}

TEST(TSpTBXDock, ToolbarsBeyondTheRightEdgePushTheirLeftNeighbours) {
  TSpTBXDock dock;
  TKxSpTBXToolbar* a = Bar(dock, 0, 0, "First");
  TKxSpTBXToolbar* b = Bar(dock, 0, 10000, "Second");
  TKxSpTBXToolbar* c = Bar(dock, 0, 10001, "Third");
  // Five pixels more than the three toolbars need. That small rest must show up as the gap between
  // the left group and the right group, and nowhere else.
  const int width = a->sizeHint().width() + b->sizeHint().width() + c->sizeHint().width() + 5;
  dock.resize(width, 10);
  dock.LayOut();
  // Positions 10000 and 10001 are ordered from left to right: the higher one touches the dock's
  // right edge and the lower one ends where it begins.
  EXPECT_EQ(c->geometry().right(), width - 1);
  EXPECT_EQ(b->geometry().right() + 1, c->geometry().left());
  EXPECT_EQ(a->geometry().left(), 0);
  EXPECT_EQ(b->geometry().left() - a->geometry().right() - 1, 5);
}

// A row narrower than its toolbars: they share it without covering each other; the wider ones
// give up room first and hide what does not fit behind their extension button.
TEST(TSpTBXDock, ToolbarsOfARowTooNarrowForThemShareItWithoutOverlapping) {
  TSpTBXDock dock;
  TKxSpTBXToolbar* a = Bar(dock, 0, 0, "A first toolbar with a long caption");
  TKxSpTBXToolbar* b = Bar(dock, 0, 40, "Second");
  for (const char* text : {"More", "Items", "Here"}) {
    auto* item = new QAction(text);
    a->Items().Append(item);
  }
  const int need = a->sizeHint().width() + b->sizeHint().width();
  const int minimums = a->minimumSizeHint().width() + b->minimumSizeHint().width();
  // From an exact fit down to less than the smallest widths. If the toolbars need 400 together and
  // 100 at least, the widths tried are 400, 370, 250, 100 and 60.
  for (const int width : {need, need - 30, (need + minimums) / 2, minimums, minimums - 40}) {
    dock.resize(width, 10);
    dock.LayOut();
    SCOPED_TRACE(width);
    EXPECT_EQ(a->geometry().left(), 0);
    EXPECT_LE(a->geometry().right(), b->geometry().left() - 1) << "no overlap";
    // Within the dock while the minimums fit; past its right edge otherwise.
    if (a->minimumSizeHint().width() + b->minimumSizeHint().width() <= width) {
      EXPECT_LE(b->geometry().right(), width - 1);
    }
    // The smallest width holds even when the dock is narrower than both minimums together. The
    // second toolbar then sticks out on the right, which is why its right edge is checked only
    // under a condition.
    EXPECT_GE(a->width(), a->minimumSizeHint().width());
    EXPECT_GE(b->width(), b->minimumSizeHint().width());
  }
}

// It has no Q_OBJECT of its own. The handler below casts to TItemScopeName, which an object of
// this class still satisfies.
class TNameItem : public TItemScopeName {
 public:
  using TItemScopeName::TItemScopeName;
};

TEST(TDragToolBar, ATakenPressReleasedInPlaceIsAClickAndOtherPressesReachTheItems) {
  TDragToolBar bar;
  auto* name = new TNameItem;
  name->setText("Ch1");
  name->setObjectName("Ch0_TItemScopeName");
  bar.Items().Append(name);
  auto* other = new QAction("Other");
  bar.Items().Append(other);
  bar.show();
  // The mouse events go to the item widgets of a toolbar shown as a window of its own, so the test
  // waits until that window is really on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  std::vector<std::pair<Qt::MouseButton, bool>> presses;
  std::vector<bool> ends;
  int otherRuns = 0;
  QObject::connect(other, &QAction::triggered, [&] { ++otherRuns; });
  // The return value decides who gets the press: true keeps it for the toolbar as the start of a
  // possible drag, false lets it go on to the item. Only the name item is claimed here.
  bar.OnMouseDownEx = [&](TDragToolBar* sender, Qt::MouseButton button, const QPoint& at) {
    const bool taken = qobject_cast<TItemScopeName*>(sender->ItemAt(at)) != nullptr;
    presses.emplace_back(button, taken);
    return taken;
  };
  bar.OnEndDrag = [&](TDragToolBar*, bool moved) { ends.push_back(moved); };
  QWidget* nameWidget = bar.widgetForAction(name);
  QWidget* otherWidget = bar.widgetForAction(other);
  ASSERT_TRUE(nameWidget && otherWidget);
  // No movement lies between press and release, so the taken press has to end with moved = false.
  QTest::mousePress(nameWidget, Qt::LeftButton);
  QTest::mouseRelease(nameWidget, Qt::LeftButton);
  QTest::mouseClick(otherWidget, Qt::LeftButton);
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_TRUE(presses[0].second);
  EXPECT_FALSE(presses[1].second);
  // One entry only: the click on the other item was not taken, so no drag ended there and the item
  // ran instead.
  EXPECT_EQ(ends, std::vector<bool>({false}));
  EXPECT_EQ(otherRuns, 1);
}

TEST(TKxSpTBXToolbar, AlwaysLeftClickRunsItemsForEveryButtonButNeverADisabledOne) {
  struct Case {
    bool drag, always;
    Qt::MouseButton button;
    bool enabled;
    int runs;
  };
  // A right click runs the item once with the setting on and not at all with it off. A disabled
  // item stays at 0 runs even with the setting on.
  const Case kCases[] = {
      {false, true, Qt::RightButton, true, 1},  {false, true, Qt::MiddleButton, true, 1},
      {false, false, Qt::RightButton, true, 0}, {false, true, Qt::LeftButton, true, 1},
      {false, true, Qt::RightButton, false, 0}, {true, true, Qt::RightButton, true, 1},
      {true, false, Qt::RightButton, true, 0},
  };
  for (const Case& c : kCases) {
    std::unique_ptr<TKxSpTBXToolbar> bar(c.drag ? new TDragToolBar : new TKxSpTBXToolbar);
    std::vector<Qt::MouseButton> seen;
    // The cast holds because c.drag is also what chose a TDragToolBar above.
    if (c.drag)
      static_cast<TDragToolBar*>(bar.get())->OnMouseDownEx = [&](TDragToolBar*, Qt::MouseButton button, const QPoint&) {
        seen.push_back(button);
        // Not taken, so the press goes on to the item and the run count tests the click setting
        // alone.
        return false;
      };
    bar->SetAlwaysLeftClick(c.always);
    auto* item = new QAction("Start");
    item->setEnabled(c.enabled);
    bar->Items().Append(item);
    int runs = 0;
    QObject::connect(item, &QAction::triggered, [&] { ++runs; });
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    QTest::mouseClick(bar->widgetForAction(item), c.button);
    EXPECT_EQ(runs, c.runs) << c.drag << c.always << int(c.button) << c.enabled;
    // The drag toolbar's handler hears the press once, with the button that was pressed.
    if (c.drag) {
      // A right click that runs the item must reach the handler as one right press, without a
      // second, left one.
      EXPECT_EQ(seen, std::vector<Qt::MouseButton>({c.button}));
    }
  }
}

}  // namespace
