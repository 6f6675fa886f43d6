// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic behind zooming, wheel scrolling and panning a graph.
#include "graph/zoom_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const TRect kPlot{10, 20, 409, 419};  // 400 x 400 pixels, both edges counted

TEST(ZoomInfoOfRect, TakesTheRectangleAsFractionsOfThePlot) {
  const auto step = ZoomInfoOfRect({110, 120, 209, 219}, kPlot);
  ASSERT_TRUE(step);
  // Horizontally (110 - 10) / 400 = 0.25 and (209 - 10 + 1) / 400 = 0.5: the right edge pixel
  // belongs to the rectangle, hence the + 1.
  EXPECT_DOUBLE_EQ(step->rMinHorGain, 0.25);
  EXPECT_DOUBLE_EQ(step->rMaxHorGain, 0.5);
  // Vertical gains count from the bottom although rows count from the top: 100 rows lie above row
  // 120, so the maximum is 1 - 100 / 400 = 0.75, and row 219 gives 1 - 200 / 400 = 0.5.
  EXPECT_DOUBLE_EQ(step->rMinVerGain, 0.5);
  EXPECT_DOUBLE_EQ(step->rMaxVerGain, 0.75);
}

TEST(ZoomInfoOfRect, AReversedRectangleEqualsTheNormalisedOne) {
  const auto normal = ZoomInfoOfRect({110, 120, 209, 219}, kPlot);
  const auto reversed = ZoomInfoOfRect({209, 219, 110, 120}, kPlot);
  ASSERT_TRUE(normal && reversed);
  // Compared exactly, without a tolerance: the direction of the drag must not change even the last
  // bit of a gain.
  EXPECT_EQ(normal->rMinHorGain, reversed->rMinHorGain);
  EXPECT_EQ(normal->rMaxHorGain, reversed->rMaxHorGain);
  EXPECT_EQ(normal->rMinVerGain, reversed->rMinVerGain);
  EXPECT_EQ(normal->rMaxVerGain, reversed->rMaxVerGain);
}

TEST(ZoomInfoOfRect, IgnoresBandsBelowSixteenPixelsAfterClipping) {
  struct Case {
    TRect rect;
    bool zooms;
  };
  // With both edges counted, 100..115 is 16 columns and zooms, 100..114 is 15 and does not.
  // Clipping comes before the count, so 0..25 keeps 10..25, again 16. In the last case a 32-bit
  // width taken before clipping would overflow.
  const Case cases[] = {
      {{100, 100, 115, 200}, true},
      {{100, 100, 114, 200}, false},
      {{100, 100, 200, 114}, false},
      {{0, 100, 25, 200}, true},
      {{0, 100, 24, 200}, false},  // 15 columns left inside the plot
      {{0, 0, 5, 5}, false},       // outside the plot: kept as it is, 6 x 6
      {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, true},
  };
  for (const Case& c : cases) {
    const auto step = ZoomInfoOfRect(c.rect, kPlot);
    EXPECT_EQ(bool(step), c.zooms) << c.rect.Left << "," << c.rect.Top << "," << c.rect.Right << "," << c.rect.Bottom;
    if (step) {
      for (double g : {step->rMinHorGain, step->rMaxHorGain, step->rMinVerGain, step->rMaxVerGain}) {
        EXPECT_TRUE(g >= 0 && g <= 1) << g;
      }
    }
  }
}

TEST(ZoomBounds, UnZoomingUndoesZooming) {
  const TBounds start{0.125, 0.625};
  // The width is 0.5, so the ends become 0.125 + 0.25 * 0.5 = 0.25 and 0.125 + 0.75 * 0.5 = 0.5.
  // On the way back the width 0.25 is divided by 0.75 - 0.25, and the low end is 0.25 - 0.25 * 0.5
  // = 0.125.
  const TBounds zoomed = ZoomBounds(start, 0.25, 0.75);
  EXPECT_DOUBLE_EQ(zoomed.rLow, 0.25);
  EXPECT_DOUBLE_EQ(zoomed.rHigh, 0.5);
  const TBounds back = UnZoomBounds(zoomed, 0.25, 0.75);
  EXPECT_DOUBLE_EQ(back.rLow, start.rLow);
  EXPECT_DOUBLE_EQ(back.rHigh, start.rHigh);
  // An empty step (which ZoomInfoOfRect never makes) leaves the range as it is.
  EXPECT_EQ(UnZoomBounds(start, 0.5, 0.5), start);
}

TEST(WheelVerticalStep, DividesTheTruncatedNotchByThePlotHeight) {
  struct Case {
    int32_t delta, height;
    double step;
  };
  // The values fit a delta divided by 15 and a height less 2: 120 / 15 = 8 and 8 / 400 = 0.02.
  // Truncation goes towards zero, so 14 gives 0 and -29 gives -1, not -2.
  const Case cases[] = {{120, 402, 0.02}, {-120, 402, -0.02}, {14, 402, 0}, {-29, 402, -1.0 / 400}, {120, 3, 8}};
  // A rectangle far outside on one axis keeps its huge extent: no overflow, finite gains.
  const auto far = ZoomInfoOfRect({INT32_MIN, 500, INT32_MAX, 600}, kPlot);
  ASSERT_TRUE(far);
  EXPECT_TRUE(std::isfinite(far->rMinHorGain) && std::isfinite(far->rMaxHorGain));
  for (const Case& c : cases) {
    const auto step = WheelVerticalStep(c.delta, c.height, {0, 1});
    ASSERT_TRUE(step) << c.delta;
    EXPECT_DOUBLE_EQ(*step, c.step) << c.delta << " on " << c.height;
  }
  // A plot two pixels high (or less) gives no step: there is nothing to divide by.
  for (int32_t height : {2, 1, 0, -5}) EXPECT_FALSE(WheelVerticalStep(120, height, {0, 1})) << height;
  // With false both ends move down by the step; with true the low end rises and the high end falls
  // by it, which narrows the range.
  const TBounds scrolled = WheelScrolledRange({0, 1}, 0.02, false), narrowed = WheelScrolledRange({0, 1}, 0.02, true);
  EXPECT_DOUBLE_EQ(scrolled.rLow, -0.02);
  EXPECT_DOUBLE_EQ(scrolled.rHigh, 0.98);
  EXPECT_DOUBLE_EQ(narrowed.rLow, 0.02);
  EXPECT_DOUBLE_EQ(narrowed.rHigh, 0.98);
  for (int32_t delta : {INT32_MAX, INT32_MIN, 1, -1}) {
    const auto step = WheelVerticalStep(delta, 402, {0, 1});
    // Even a delta of 1, too small to move anything, returns a value: a zero step differs from
    // having no step.
    ASSERT_TRUE(step);
    EXPECT_TRUE(std::isfinite(*step)) << delta;
  }
}

TEST(WheelZoomedBounds, KeepsThePositionUnderTheMouse) {
  const TBounds bounds{0.2, 0.6};
  // The value is 0.2 + 0.25 * 0.4 = 0.3 and must stay a quarter of the way along: zooming in gives
  // 0.22 to 0.54, zooming out 0.175 to 0.675.
  const double p = 0.25, value = bounds.rLow + p * 0.4;
  const TBounds in = WheelZoomedBounds(bounds, p, 120), out = WheelZoomedBounds(bounds, p, -120);
  EXPECT_DOUBLE_EQ(in.rHigh - in.rLow, 0.4 / 1.25);
  EXPECT_DOUBLE_EQ(out.rHigh - out.rLow, 0.4 / 0.8);
  EXPECT_DOUBLE_EQ(in.rLow + p * (in.rHigh - in.rLow), value);
  EXPECT_DOUBLE_EQ(out.rLow + p * (out.rHigh - out.rLow), value);
  // A delta of 0 counts as zooming out: 0.4 / 0.8 = 0.5.
  EXPECT_DOUBLE_EQ(WheelZoomedBounds(bounds, p, 0).rHigh - WheelZoomedBounds(bounds, p, 0).rLow, 0.5);
}

TEST(RightClickMenuStillDue, UpToFourPixelsOfMovement) {
  const TPoint press{100, 100};
  EXPECT_TRUE(RightClickMenuStillDue(press, {103, 100}));
  EXPECT_TRUE(RightClickMenuStillDue(press, {102, 98}));
  EXPECT_FALSE(RightClickMenuStillDue(press, {105, 100}));
  // The distances along both axes are added: 3 + 2 = 5 is too far, though the straight line is
  // only about 3.6 pixels.
  EXPECT_FALSE(RightClickMenuStillDue(press, {97, 98}));
}

TEST(PannedBounds, ShiftsByTheMouseAndStopsAtTheAbsoluteRange) {
  const TBounds origin{0.2, 0.4};
  // The shift is the mouse travel times the window width: (0.5 - 0.25) * 0.2 = 0.05.
  const TBounds right = PannedBounds(origin, origin, 0.5, 0.25, 0, 1);  // mouse moved left: the window moves right
  EXPECT_DOUBLE_EQ(right.rLow, 0.25);
  EXPECT_DOUBLE_EQ(right.rHigh, 0.45);
  // A travel of -10 widths would put the low end at 0.2 - 2; the window stops at 0 and keeps its
  // width of 0.2.
  const TBounds atStart = PannedBounds(origin, origin, 0, 10, 0, 1);
  EXPECT_DOUBLE_EQ(atStart.rLow, 0);
  EXPECT_DOUBLE_EQ(atStart.rHigh, 0.2);
  const TBounds atEnd = PannedBounds(origin, origin, 10, 0, 0, 1);
  EXPECT_DOUBLE_EQ(atEnd.rLow, 0.8);
  EXPECT_DOUBLE_EQ(atEnd.rHigh, 1);
}

TEST(ClampRel, LimitsToTheUnitRange) {
  EXPECT_EQ(ClampRel(-0.5), 0);
  EXPECT_EQ(ClampRel(0.5), 0.5);
  EXPECT_EQ(ClampRel(7), 1);
}

}  // namespace
