// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic behind dragging cursors and arrow ends, and the pointer over cursors.
#include "graph/cursor_drag.h"
#include "graph/graph_cursor_drawing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Among the cursors whose screen value equals the mark, the one nearest the visible range is
// taken: the highest position before the range, the lowest after it. Equal positions give index 0,
// and -1 means that no cursor lies on that side.
TEST(EdgeCursorIndex, TakesTheCursorNearestTheVisibleRange) {
  constexpr int32_t B = kCursorBeforeRange, A = kCursorAfterRange;
  struct Case {
    std::array<int32_t, 2> screen;
    std::array<double, 2> positions;
    int32_t mark;
    int32_t taken;
  };
  const Case cases[] = {
      {{B, 40}, {0.1, 0.5}, B, 0}, {{40, B}, {0.5, 0.1}, B, 1},   {{B, B}, {0.1, 0.2}, B, 1},
      {{B, B}, {0.2, 0.1}, B, 0},  {{B, B}, {0.1, 0.1}, B, 0},    {{A, A}, {0.9, 0.8}, A, 1},
      {{A, A}, {0.8, 0.9}, A, 0},  {{A, A}, {0.9, 0.9}, A, 0},    {{A, 40}, {0.9, 0.5}, A, 0},
      {{B, A}, {0.1, 0.9}, A, 1},  {{40, 60}, {0.4, 0.6}, B, -1}, {{B, B}, {0.1, 0.2}, A, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EdgeCursorIndex(c.screen, c.positions, c.mark), c.taken)
        << c.screen[0] << "," << c.screen[1] << " mark " << c.mark;
}

TEST(CursorDragPos, FollowsTheMouseWithinTheVisibleRange) {
  // Rows 20..419 (400 high), columns 10..410 (401 wide).
  EXPECT_DOUBLE_EQ(HorizontalCursorDragPos({0, 1}, 419, 400, 219, 0.3), 0.5);
  // The mouse is (419 - 219) / 400 = 0.5 of the way up, and half of the visible range 0.5..1 gives
  // 0.75.
  EXPECT_DOUBLE_EQ(HorizontalCursorDragPos({0.5, 1}, 419, 400, 219, 0.3), 0.75);
  // Row 0 lies above the plot: 419 / 400 = 1.0475 is cut to 1.
  EXPECT_DOUBLE_EQ(HorizontalCursorDragPos({0, 1}, 419, 400, 0, 0.3), 1) << "limited to 0..1";
  EXPECT_DOUBLE_EQ(HorizontalCursorDragPos({0, 1}, 419, 400, 900, 0.3), 0);
  EXPECT_DOUBLE_EQ(HorizontalCursorDragPos({0, 1}, 419, 0, 219, 0.3), 0.3) << "a plot without height";
  // Columns divide by the width less one: (110 - 10) / 400 = 0.25, so the last column reaches
  // exactly the end of the range.
  EXPECT_DOUBLE_EQ(VerticalCursorDragPos({0, 1}, 10, 401, 110, 0.3), 0.25);
  EXPECT_DOUBLE_EQ(VerticalCursorDragPos({0.5, 0.75}, 10, 401, 410, 0.3), 0.75);
  // (-390 - 10) / 400 = -1, one whole range to the left: 0.5 - 0.25 = 0.25. The result may leave
  // the visible range.
  EXPECT_DOUBLE_EQ(VerticalCursorDragPos({0.5, 0.75}, 10, 401, -390, 0.3), 0.25) << "not limited here";
  // A width of 1 would divide by 0, so the previous position, the last argument, is returned.
  EXPECT_DOUBLE_EQ(VerticalCursorDragPos({0, 1}, 10, 1, 110, 0.3), 0.3) << "a plot one column wide";
}

TEST(DragPairTogether, KeepsTheDistanceAndStopsBothAtTheEnds) {
  struct Case {
    double wanted, current, otherBefore;
    double dragged, otherAfter;
  };
  // In the second case the drag asks for +0.3, but the other cursor has only 0.2 left up to 1, so
  // both move by 0.2: 0.2 becomes 0.4 and 0.8 becomes 1.
  const Case cases[] = {
      {0.5, 0.4, 0.6, 0.5, 0.7},  // plain move
      {0.5, 0.2, 0.8, 0.4, 1.0},  // the other would pass 1
      {0.1, 0.6, 0.3, 0.3, 0.0},  // the other would pass 0
      {0.0, 0.5, 0.5, 0.0, 0.0},  // on top of each other
  };
  for (const Case& c : cases) {
    const TDraggedPair pair = DragPairTogether(c.wanted, c.current, c.otherBefore);
    EXPECT_NEAR(pair.dragged, c.dragged, 1e-12) << c.wanted << " from " << c.current;
    EXPECT_NEAR(pair.other, c.otherAfter, 1e-12) << c.wanted << " from " << c.current;
  }
}

TEST(DragPairTogether, SnapsBothWhereThePairStops) {
  const auto snap = [](double x) { return std::nearbyint(x * 10) / 10; };
  // The wanted move of 0.42 is cut to 0.2 by the other cursor, so the pair stops at 0.4 and 1.
  const TDraggedPair pair = DragPairTogether(0.62, 0.2, 0.8, snap);
  EXPECT_DOUBLE_EQ(pair.dragged, 0.4);
  EXPECT_DOUBLE_EQ(pair.other, 1.0);
  // Nothing stops the pair here: the other cursor goes to 0.54 and is snapped to 0.5, while the
  // dragged one is returned as it was asked for.
  const TDraggedPair inside = DragPairTogether(0.3, 0.2, 0.44, snap);
  EXPECT_DOUBLE_EQ(inside.dragged, 0.3) << "the caller snaps the dragged place";
  EXPECT_DOUBLE_EQ(inside.other, 0.5);
}

TEST(NearArrowEnd, TakesPressesLessThanNinePixelsAwayEitherWay) {
  TArrow arrow;
  arrow.Bounds = {0, 0, 100, 50};
  EXPECT_TRUE(NearArrowEnd(arrow, 100, 50));
  // Eight pixels off in both directions still counts, although the diagonal is over 11: each axis
  // is tested by itself.
  EXPECT_TRUE(NearArrowEnd(arrow, 108, 42));
  EXPECT_FALSE(NearArrowEnd(arrow, 109, 50));
  EXPECT_FALSE(NearArrowEnd(arrow, 100, 41));
  EXPECT_FALSE(NearArrowEnd(arrow, 0, 0)) << "the start is no handle";
}

// The first argument stands for vertical movement, the second for horizontal.
TEST(CursorPointerShape, NamesTheDirectionsThatCanBeDragged) {
  EXPECT_EQ(CursorPointerShape(true, true), Qt::SizeAllCursor);
  EXPECT_EQ(CursorPointerShape(true, false), Qt::SplitVCursor);
  EXPECT_EQ(CursorPointerShape(false, true), Qt::SplitHCursor);
  EXPECT_EQ(CursorPointerShape(false, false), Qt::ArrowCursor);
}

}  // namespace
