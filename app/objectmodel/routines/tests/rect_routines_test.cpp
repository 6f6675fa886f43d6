#include "objectmodel/routines/rect_routines.h"

#include <gtest/gtest.h>

namespace {

TEST(RectRoutines, TestPointsAndRectangles) {
  const TRect r{0, 0, 10, 10};
  EXPECT_TRUE(PointInRect({10, 10}, r));
  EXPECT_FALSE(PointInRectXY(11, 0, r));
  EXPECT_EQ(ManhattanDistance({1, 2}, {4, -2}), 7);
  EXPECT_TRUE(RectsOverlap(r, {10, 10, 20, 20}));  // sharing a corner counts
  EXPECT_FALSE(RectsOverlap(r, {11, 0, 20, 20}));
  EXPECT_TRUE(RectContainsRect(r, r));
  EXPECT_FALSE(RectContainsRect(r, {1, 1, 11, 5}));
  EXPECT_EQ(RectWidthIncl(r), 11);
  EXPECT_EQ(RectHeightIncl({0, 5, 0, 5}), 1);
  EXPECT_EQ(RectCenter({-3, -3, 0, 0}), (TPoint{-1, -1}));  // toward zero
  EXPECT_EQ(OffsetRectBy(r, {2, 3}), (TRect{2, 3, 12, 13}));
  EXPECT_EQ(RectOfSize({4, 5}), (TRect{0, 0, 4, 5}));
  EXPECT_EQ(RectAtOrigin({5, 5, 8, 9}), (TRect{0, 0, 3, 4}));
}

// Outside (1) alone, or the quarter of the inner centre: left 8 / right 16, above 2 / below 4.
TEST(RectRoutines, PositionOfARectangleInAnother) {
  const TRect outer{0, 0, 10, 10};
  struct Case {
    TRect inner;
    uint32_t flags;
  };
  for (const Case& c : {Case{{0, 0, 11, 5}, kRectOutside}, Case{{-1, 0, 2, 2}, kRectOutside},
                        Case{{0, 0, 2, 2}, kRectLeft | kRectAbove}, Case{{8, 8, 10, 10}, kRectRight | kRectBelow},
                        Case{{0, 8, 2, 10}, kRectLeft | kRectBelow}, Case{{0, 0, 10, 10}, kRectRight | kRectBelow}})
    EXPECT_EQ(RectPositionIn(outer, c.inner), c.flags) << c.inner.Left << "," << c.inner.Top;
}

TEST(RectRoutines, MoveClipAndCenter) {
  const TRect screen{0, 0, 1920, 1080};
  TRect a{-100, 10, 200, 110};
  MoveRectInside(a, screen);
  EXPECT_EQ(a, (TRect{0, 10, 300, 110}));
  TRect b{1800, 10, 2000, 110};
  MoveRectInside(b, screen);
  EXPECT_EQ(b, (TRect{1720, 10, 1920, 110}));
  TRect big{100, 100, 3000, 200};  // wider than the screen: its left edge stays visible
  MoveRectInside(big, screen);
  EXPECT_EQ(big, (TRect{0, 100, 2900, 200}));
  TRect bigLeft{-10, 0, 3000, 100};
  MoveRectInside(bigLeft, screen);
  EXPECT_EQ(bigLeft.Left, 0);

  struct CenterCase {
    TRect r, bounds, centred;
  };
  for (const CenterCase& c : {CenterCase{{0, 0, 3, 3}, {0, 0, 10, 10}, {3, 3, 6, 6}},
                              CenterCase{{5, 5, 9, 6}, {-10, 0, -1, 2}, {-8, 0, -4, 1}},
                              CenterCase{{0, 0, 20, 20}, {0, 0, 10, 10}, {-5, -5, 15, 15}}}) {
    TRect r = c.r;
    CenterRectIn(r, c.bounds);
    EXPECT_EQ(r, c.centred);
  }
  TRect clip{5, 5, 20, 20};
  EXPECT_TRUE(IntersectRectInPlace(clip, {0, 0, 10, 10}));
  EXPECT_EQ(clip, (TRect{5, 5, 10, 10}));
  TRect apart{50, 50, 60, 60};
  EXPECT_FALSE(IntersectRectInPlace(apart, {0, 0, 10, 10}));
  EXPECT_EQ(apart, (TRect{50, 50, 60, 60}));
  TRect reversed{10, 20, 0, 5};
  NormalizeRect(reversed);
  EXPECT_EQ(reversed, (TRect{0, 5, 10, 20}));

  TRect offDesktop{-500, 10, -3, 110};  // overlaps the desktop but not its inner part
  EnsureRectInside(offDesktop, screen);
  EXPECT_EQ(offDesktop, (TRect{0, 10, 497, 110}));
  TRect onDesktop{-500, 10, 6, 110};
  EnsureRectInside(onDesktop, screen);
  EXPECT_EQ(onDesktop.Left, -500);
}

}  // namespace
