#include "objectmodel/routines/rect_routines.h"

#include <gtest/gtest.h>

namespace {

TEST(RectRoutines, TestPointsAndRectangles) {
  const TRect r{0, 0, 10, 10};
  EXPECT_FALSE(PointInRectXY(11, 0, r));
  EXPECT_EQ(ManhattanDistance({1, 2}, {4, -2}), 7);
  EXPECT_TRUE(RectsOverlap(r, {10, 10, 20, 20}));  // sharing a corner counts
  EXPECT_FALSE(RectsOverlap(r, {11, 0, 20, 20}));
  EXPECT_TRUE(RectContainsRect(r, r));
  EXPECT_FALSE(RectContainsRect(r, {1, 1, 11, 5}));
  EXPECT_EQ(RectWidthIncl(r), 11);
  EXPECT_EQ(RectHeightIncl({0, 5, 0, 5}), 1);
  EXPECT_EQ(OffsetRectBy(r, {2, 3}), (TRect{2, 3, 12, 13}));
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
