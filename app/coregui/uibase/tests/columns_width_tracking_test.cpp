/*
 * Checks how a drag on a header's section edge shares out width between neighbouring columns.
 * KeepColumnsWidthTracking is first called as a pure function on tables of columns, where it
 * returns the new widths, a new track point and a flag telling whether the header may do its own
 * resizing. InstallKeepColumnsWidthTracking is then tested on a real tree view, with mouse events
 * sent straight to the header's viewport. Both parts hold to one rule: while automatic resizing is
 * on, the total width stays as it was.
 */
#include "coregui/uibase/columns_width_tracking.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTreeView>

#include <gtest/gtest.h>

#include <numeric>

namespace {

// The two trailing flags default to off here. The next two helpers show their order: fixed first,
// then hidden.
TTrackedColumn ResizableColumn(int width, int minWidth = 20, int maxWidth = 200) { return {width, minWidth, maxWidth}; }
TTrackedColumn HiddenColumn(int width) { return {width, 20, 200, false, true}; }
TTrackedColumn FixedColumn(int width) { return {width, 20, 200, true, false}; }

TEST(KeepColumnsWidthTracking, MovesSpaceBetweenNeighboursWithinTheirLimits) {
  struct Case {
    const char* name;
    std::vector<TTrackedColumn> columns;
    int column, trackPointX, mouseX;
    std::vector<int> widths;
    int newTrackPointX;
  };
  // The wanted width of the tracked column is mouseX minus trackPointX. In "shrink in turn" column
  // 0 wants 150, so 50 more, but column 1 can give only 10 (30 to 20) and column 2 only 30 (50 to
  // 20), so it stops at 140. In "lets the leading one shrink" column 1 wants 0: it gives 10
  // itself, column 0 gives the other 20, and the last column takes all 30.
  const Case kCases[] = {
      {"right, every following column at its minimum",
       {ResizableColumn(100), ResizableColumn(20), ResizableColumn(20)},
       0,
       0,
       150,
       {100, 20, 20},
       0},
      {"left, every column at its maximum",
       {ResizableColumn(200), ResizableColumn(200), ResizableColumn(200)},
       1,
       0,
       150,
       {200, 200, 200},
       0},
      {"left, the first following column grows",
       {ResizableColumn(100), ResizableColumn(100), ResizableColumn(100)},
       0,
       0,
       70,
       {70, 130, 100},
       0},
      {"right, following columns shrink in turn",
       {ResizableColumn(100), ResizableColumn(30), ResizableColumn(50)},
       0,
       0,
       150,
       {140, 20, 20},
       0},
      {"right, a tracked column at its maximum lets the leading one grow",
       {ResizableColumn(100), ResizableColumn(200), ResizableColumn(100)},
       1,
       0,
       230,
       {130, 200, 70},
       30},
      {"left, a tracked column at its minimum lets the leading one shrink",
       {ResizableColumn(100), ResizableColumn(30), ResizableColumn(100)},
       1,
       0,
       0,
       {80, 20, 130},
       -20},
      {"left, hidden and fixed columns untouched",
       {ResizableColumn(100), HiddenColumn(50), FixedColumn(80), ResizableColumn(100)},
       0,
       0,
       60,
       {60, 50, 80, 140},
       0},
      {"right, hidden and fixed columns untouched",
       {ResizableColumn(100), HiddenColumn(50), FixedColumn(80), ResizableColumn(100)},
       0,
       0,
       150,
       {150, 50, 80, 50},
       0},
      {"right, only hidden and fixed columns follow",
       {ResizableColumn(100), HiddenColumn(50), FixedColumn(80)},
       0,
       0,
       150,
       {100, 50, 80},
       0},
  };
  for (const Case& c : kCases) {
    const TColumnsWidthTracking r = KeepColumnsWidthTracking(c.columns, c.column, c.trackPointX, c.mouseX, true);
    EXPECT_FALSE(r.bAllowed) << c.name;
    EXPECT_EQ(r.widths, c.widths) << c.name;
    // The track point is the left edge of the tracked column, so it moves when a leading column
    // changes. If column 0 grows from 100 to 130, the point goes from 0 to 30.
    EXPECT_EQ(r.nTrackPointX, c.newTrackPointX) << c.name;
    const int oldSum = std::accumulate(c.columns.begin(), c.columns.end(), 0,
                                       [](int s, const TTrackedColumn& col) { return s + col.nWidth; });
    EXPECT_EQ(std::accumulate(r.widths.begin(), r.widths.end(), 0), oldSum) << c.name;
  }
}

// With the last argument false the function hands the drag back: the widths come back empty, not
// as a copy of the input, so a caller has to test bAllowed before using them.
TEST(KeepColumnsWidthTracking, LeavesTheTrackingToTheHeaderWithoutAutomaticResizing) {
  const std::vector<TTrackedColumn> columns = {ResizableColumn(100), ResizableColumn(100)};
  const TColumnsWidthTracking r = KeepColumnsWidthTracking(columns, 0, 0, 150, false);
  EXPECT_TRUE(r.bAllowed);
  EXPECT_TRUE(r.widths.empty());
  EXPECT_EQ(r.nTrackPointX, 0);
}

// A three-column tree whose header fills 300 pixels with the stretched last section.
struct TTrackedTree {
  TTrackedTree() {
    view.setModel(&model);
    view.header()->setMinimumSectionSize(20);
    view.header()->setSectionResizeMode(QHeaderView::Interactive);
    view.header()->setStretchLastSection(true);
    InstallKeepColumnsWidthTracking(view.header());
    view.show();
    // The difference between view and viewport width is what the frame takes, so adding it gives
    // the viewport exactly 300 pixels. Sections 0 and 1 are then set to 100 each, and the
    // stretched last one is left with 100.
    view.resize(300 + view.width() - view.viewport()->width(), 200);
    view.header()->resizeSection(0, 100);
    view.header()->resizeSection(1, 100);
    QApplication::processEvents();
  }
  // Makes the whole jump with a single move event. fromX must lie on the grip at a section's edge,
  // or the header would not start a resize.
  void Drag(int fromX, int toX) {
    QWidget* target = view.header()->viewport();
    const int y = view.header()->height() / 2;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(fromX, y), target->mapToGlobal(QPointF(fromX, y)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // A move names no button as its cause but still reports the left one as held.
    QMouseEvent move(QEvent::MouseMove, QPointF(toX, y), target->mapToGlobal(QPointF(toX, y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(toX, y), target->mapToGlobal(QPointF(toX, y)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
  }
  std::vector<int> Widths() const {
    return {view.header()->sectionSize(0), view.header()->sectionSize(1), view.header()->sectionSize(2)};
  }
  // Declared before the view so that it is destroyed after it.
  QStandardItemModel model{3, 3};
  QTreeView view;
};

TEST(KeepColumnsWidthTracking, KeepsTheHeaderWidthWhileItStretchesItsLastSection) {
  TTrackedTree tree;
  ASSERT_EQ(tree.Widths(), (std::vector<int>{100, 100, 100}));
  tree.Drag(99, 129);
  EXPECT_EQ(tree.Widths(), (std::vector<int>{130, 70, 100}));
  // The edge now lies at 130, so the drag starts from 129. Going 100 to the left takes section 0
  // from 130 to 30, and section 1 takes up the difference, 70 to 170.
  tree.Drag(129, 29);
  EXPECT_EQ(tree.Widths(), (std::vector<int>{30, 170, 100}));
}

TEST(KeepColumnsWidthTracking, LeavesAHeaderWithoutStretchToItsOwnResizing) {
  TTrackedTree tree;
  // Once stretching is off, section 2 needs a width of its own. The drag then widens section 0
  // alone and the total grows from 300 to 330.
  tree.view.header()->setStretchLastSection(false);
  tree.view.header()->resizeSection(2, 100);
  tree.Drag(99, 129);
  EXPECT_EQ(tree.Widths(), (std::vector<int>{130, 100, 100}));
}

}  // namespace
