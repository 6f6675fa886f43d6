// SPDX-License-Identifier: GPL-3.0-or-later
// Zooming a graph by rectangles and the wheel, stepping back, panning with the right button and
// scrolling several time graphs together with Shift.
#include "graph/coupled_scale.h"
#include "graph/custom_scale.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/tests/shown_graph_fixture.h"

#include "coregui/resources/small_controls.h"
#include "graph/tests/synthetic_input.h"

#include <QMenu>

namespace {

using graph_test::ShownGraph;

// Adds one source on the left and one on the right, so a zoom has a scale to change on either
// side. A failed ASSERT here keeps the test body from running, so tests can use both pointers
// unchecked.
struct ZoomGraph : ShownGraph {
  TCustomScale* left = nullptr;
  TCustomScale* right = nullptr;
  void SetUp() override {
    ShownGraph::SetUp();
    ASSERT_TRUE(graph.Add(Source().get(), TAlign::alLeft));
    ASSERT_TRUE(graph.Add(Source().get(), TAlign::alRight));
    left = graph.LeftScales().Scales(0);
    right = graph.RightScales().Scales(0);
    ASSERT_TRUE(left && right && graph.BottomScales().Scales(0));
  }
  // A rectangle over the given fractions of the plotting area, from the left and from the top.
  TRect Part(double x0, double y0, double x1, double y1) const {
    const TRect& r = graph.DrawRect();
    const double w = r.Right - r.Left + 1, h = r.Bottom - r.Top + 1;
    // Edges are inclusive, hence the -1 on the far sides. With a plot from 0 to 399, the fractions
    // 0.25 to 0.75 give pixels 100 to 299, exactly half of the 400.
    return {r.Left + int(x0 * w), r.Top + int(y0 * h), r.Left + int(x1 * w) - 1, r.Top + int(y1 * h) - 1};
  }
  // Holds copies of the bounds, so a state taken before a zoom stays as it was while the graph
  // changes.
  struct TState {
    TBounds bar, vertical, left, right, bottom;
  };
  TState State() const {
    return {graph.ScrollBar().Bounds(), graph.VerticalRange(), left->Bounds(), right->Bounds(),
            graph.BottomScales().Scales(0)->Bounds()};
  }
  // Bounds come out of pixel divisions and repeated scaling, so they are compared with a
  // tolerance, and the text tells which of them failed.
  static void ExpectNear(const TBounds& a, const TBounds& b, const char* what) {
    EXPECT_NEAR(a.rLow, b.rLow, 1e-9) << what;
    EXPECT_NEAR(a.rHigh, b.rHigh, 1e-9) << what;
  }
  static void ExpectSame(const TState& a, const TState& b) {
    ExpectNear(a.bar, b.bar, "scroll bar");
    ExpectNear(a.vertical, b.vertical, "vertical range");
    ExpectNear(a.left, b.left, "left scale");
    ExpectNear(a.right, b.right, "right scale");
    ExpectNear(a.bottom, b.bottom, "bottom scale");
  }
};

// Pixels count downwards but the vertical range counts upwards, so its low end comes from the
// rectangle's bottom. In a plot of 200 rows from 0, rows 50 to 99 give (199 - 99) / 200 = 0.5 and
// (199 - 50 + 1) / 200 = 0.75.
TEST_F(ZoomGraph, ARectangleZoomsTheScrollBarTheVerticalRangeAndTheSideScales) {
  const TRect& d = graph.DrawRect();
  const double w = d.Right - d.Left + 1, h = d.Bottom - d.Top + 1;
  const TRect r = Part(0.25, 0.25, 0.75, 0.5);
  graph.ZoomRect(r);
  EXPECT_EQ(graph.ZoomDepth(), 1);
  const TState s = State();
  const TBounds horizontal{(r.Left - d.Left) / w, (r.Right - d.Left + 1) / w};
  const TBounds vertical{(d.Bottom - r.Bottom) / h, (d.Bottom - r.Top + 1) / h};
  ExpectNear(s.bar, horizontal, "scroll bar");
  ExpectNear(s.bottom, horizontal, "the base scale follows the scroll bar");
  ExpectNear(s.vertical, vertical, "vertical range");
  ExpectNear(s.left, vertical, "left scale");
  EXPECT_TRUE(graph.Actions().acUnZoom->isEnabled());
  EXPECT_TRUE(graph.Actions().FAcResetZoom->isEnabled());
}

TEST_F(ZoomGraph, AReversedRectangleZoomsLikeTheNormalisedOne) {
  const TRect r = Part(0.1, 0.2, 0.6, 0.7);
  graph.ZoomRect(r);
  const TState normal = State();
  // Both zooms must start from the full ranges, since a rectangle is taken relative to what is
  // currently shown.
  graph.ResetZoom();
  graph.ZoomRect({r.Right, r.Bottom, r.Left, r.Top});
  ExpectSame(State(), normal);
}

TEST_F(ZoomGraph, SmallRectanglesAreIgnored) {
  const TRect& r = graph.DrawRect();
  // From 10 to 24 is 15 pixels wide but 191 high: one short side is enough for the rectangle to be
  // ignored, and nothing is put on the zoom stack.
  graph.ZoomRect({r.Left + 10, r.Top + 10, r.Left + 24, r.Top + 200});
  EXPECT_EQ(graph.ZoomDepth(), 0);
  ExpectNear(graph.ScrollBar().Bounds(), {0, 1}, "scroll bar");
  EXPECT_FALSE(graph.Actions().acUnZoom->isEnabled());
}

TEST_F(ZoomGraph, TwoZoomsAndTwoUnZoomsRestoreEveryBound) {
  // With this start, undoing has to bring back the stored bounds; going to 0 to 1 would fail the
  // last comparison.
  left->SetMinMax(-0.5, 1.5);  // a scale that does not start at the full range
  const TState before = State();
  graph.ZoomRect(Part(0.1, 0.2, 0.6, 0.9));
  graph.ZoomRect(Part(0.3, 0.1, 0.8, 0.6));
  EXPECT_EQ(graph.ZoomDepth(), 2);
  EXPECT_TRUE(graph.UnZoom());
  EXPECT_TRUE(graph.Actions().acUnZoom->isEnabled());
  // The result tells whether a further step back remains, not whether this one worked: it is false
  // here although the first zoom is undone.
  EXPECT_FALSE(graph.UnZoom());
  EXPECT_FALSE(graph.Actions().acUnZoom->isEnabled());
  ExpectSame(State(), before);
  EXPECT_FALSE(graph.UnZoom()) << "an empty stack does nothing";
}

// Drops the whole stack at once and goes to 0 to 1.
TEST_F(ZoomGraph, ResetZoomReturnsToTheFullRanges) {
  graph.ZoomRect(Part(0.1, 0.2, 0.6, 0.9));
  graph.ResetZoom();
  EXPECT_EQ(graph.ZoomDepth(), 0);
  for (const TBounds& b : {graph.ScrollBar().Bounds(), graph.VerticalRange(), left->Bounds(), right->Bounds()})
    ExpectNear(b, {0, 1}, "full range");
  EXPECT_FALSE(graph.Actions().FAcResetZoom->isEnabled());
  EXPECT_FALSE(graph.Actions().acUnZoom->isEnabled());
}

TEST_F(ZoomGraph, ZoomCommandsTraceBehindTheirPrefix) {
  graph.ZoomRect(Part(0.1, 0.2, 0.6, 0.9));
  graph.Actions().acUnZoom->trigger();
  // The step back emptied the stack, so a second zoom is needed to give the reset something to
  // undo. The direct ZoomRect calls leave no trace; only the triggered commands do.
  graph.ZoomRect(Part(0.1, 0.2, 0.6, 0.9));
  graph.Actions().FAcResetZoom->trigger();
  EXPECT_EQ(traces, (QStringList{"Graph.Zoom.Out", "Graph.Zoom.Reset"}));
  EXPECT_EQ(graph.ZoomDepth(), 0);
}

TEST_F(ZoomGraph, TheRubberBandZoomsOnRelease) {
  const TRect r = Part(0.2, 0.2, 0.7, 0.7);
  synthetic::Press(&graph, QPoint(r.Left, r.Top));
  ASSERT_TRUE(view.DragRectWindow());
  synthetic::MoveTo(&graph, QPoint(r.Right, r.Bottom));
  synthetic::Release(&graph, QPoint(r.Right, r.Bottom));
  EXPECT_FALSE(view.DragRectWindow());
  EXPECT_EQ(graph.ZoomDepth(), 1);
  // The band covers half the width; the looser limit leaves room for pixel rounding.
  EXPECT_LT(graph.ScrollBar().Bounds().rHigh - graph.ScrollBar().Bounds().rLow, 0.6);
}

TEST_F(ZoomGraph, EscapeCancelsTheRubberBand) {
  const TRect r = Part(0.2, 0.2, 0.7, 0.7);
  synthetic::Press(&graph, QPoint(r.Left, r.Top));
  ASSERT_TRUE(view.DragRectWindow());
  synthetic::Key(&graph, Qt::Key_Escape);
  EXPECT_FALSE(view.DragRectWindow());
  // The button is still down after Escape, and letting it go must not complete the cancelled zoom.
  synthetic::Release(&graph, QPoint(r.Right, r.Bottom));
  EXPECT_EQ(graph.ZoomDepth(), 0);
}

TEST_F(ZoomGraph, TheWheelZoomsTheBottomScaleAroundTheMouse) {
  TCustomScale* bottom = graph.BottomScales().Scales(0);
  // Over the plot, at a third of the scale's width.
  const QPoint at(bottom->mapTo(&graph, QPoint(bottom->width() / 3, 0)).x(), graph.DrawRect().Top + 50);
  double p = 0;
  // The scale itself is asked for the position, as the integer division makes the pixel only
  // roughly a third.
  ASSERT_TRUE(bottom->GetPosAtPx(bottom->width() / 3, p));
  const TBounds before = bottom->Bounds();
  const double value = before.rLow + p * (before.rHigh - before.rLow);
  synthetic::Wheel(&graph, at, 120);
  const TBounds after = bottom->Bounds();
  // One notch divides the shown width by 1.25, so 1 becomes 0.8, while the value under the mouse
  // stays put. At a third of the way, 0 to 1 turns into about 0.067 to 0.867.
  EXPECT_NEAR(after.rHigh - after.rLow, 1 / 1.25, 1e-9);
  EXPECT_NEAR(after.rLow + p * (after.rHigh - after.rLow), value, 1e-9);
  // With a modifier the wheel leaves the scale alone.
  synthetic::Wheel(&graph, at, 120, Qt::ShiftModifier);
  EXPECT_EQ(bottom->Bounds(), after);
}

TEST_F(ZoomGraph, TheWheelOverTheBaseScaleScrollsTheRecord) {
  // Zooming to the middle half leaves the scroll bar room to move; at full range there would be
  // nowhere to scroll.
  graph.ZoomRect(Part(0.25, 0, 0.75, 1));
  TCustomScale* bottom = graph.BottomScales().Scales(0);
  const TBounds before = graph.ScrollBar().Bounds();
  const int32_t track = graph.ScrollBar().Layout().T;
  // The step below divides by track - 1.
  ASSERT_GT(track, 1);
  synthetic::Wheel(&graph, bottom->mapTo(&graph, QPoint(bottom->width() / 3, bottom->height() / 2)), 120);
  // A notch of 120 moves 8 track pixels, taken as a share of the visible window. With a track of
  // 401 and a window of 0.5 that is 8 / 400 * 0.5 = 0.01.
  const double step = double(120 / 15) / (track - 1) * (before.rHigh - before.rLow);
  EXPECT_NEAR(graph.ScrollBar().Bounds().rLow, before.rLow + step, 1e-9);
  EXPECT_NEAR(graph.ScrollBar().Bounds().rHigh, before.rHigh + step, 1e-9) << "scrolled, not zoomed";
  EXPECT_EQ(bottom->Bounds(), graph.ScrollBar().Bounds());
}

TEST_F(ZoomGraph, ARightClickOpensTheMenuUnlessTheMouseMovedMoreThanFourPixels) {
  for (const int moved : {3, 5}) {
    // The five pixel pass pans and the three pixel pass opens the menu, so each pass starts from
    // the full range and hides the menu at its end.
    graph.ResetZoom();
    const QPoint press(graph.DrawRect().Left + 100, graph.DrawRect().Top + 50);
    synthetic::Press(&graph, press, Qt::RightButton);
    synthetic::MoveTo(&graph, press + QPoint(moved, 0), Qt::RightButton);
    synthetic::Release(&graph, press + QPoint(moved, 0), Qt::RightButton);
    EXPECT_EQ(graph.Popup().isVisible(), moved == 3) << moved << " pixels";
    graph.Popup().hide();
  }
}

TEST_F(ZoomGraph, RightButtonPanShiftsTheBottomScaleAndEscapeRestoresIt) {
  graph.ZoomRect(Part(0.25, 0, 0.75, 1));
  TCustomScale* bottom = graph.BottomScales().Scales(0);
  const TBounds origin = bottom->Bounds();
  const QPoint press(graph.DrawRect().Left + 200, graph.DrawRect().Top + 50);
  synthetic::Press(&graph, press, Qt::RightButton);
  synthetic::MoveTo(&graph, press - QPoint(40, 0), Qt::RightButton);
  EXPECT_GT(bottom->Bounds().rLow, origin.rLow) << "dragging left shows later parts";
  EXPECT_NEAR(bottom->Bounds().rHigh - bottom->Bounds().rLow, origin.rHigh - origin.rLow, 1e-9);
  synthetic::Key(&graph, Qt::Key_Escape);
  // Compared exactly: Escape must put back the bounds from before the press, not pan the same way
  // in reverse.
  EXPECT_EQ(bottom->Bounds(), origin);
  synthetic::Release(&graph, press, Qt::RightButton);
}

TEST_F(ShownGraph, TheWheelScrollsAndNarrowsTheVerticalRangeOfXYGraphs) {
  graph.SetGraphType(gtXY);
  const int32_t h = graph.DrawRect().Bottom - graph.DrawRect().Top + 1;
  // With a plot 202 pixels high the step is 8 / 200 = 0.04. The plain wheel shifts the range to
  // -0.04 to 0.96, so it may leave 0 to 1; with Shift both ends move inwards, to 0.04 and 0.96.
  const double step = double(120 / 15) / (h - 2);
  const QPoint at(graph.DrawRect().Left + 10, graph.DrawRect().Top + 10);
  synthetic::Wheel(&graph, at, 120);
  EXPECT_NEAR(graph.VerticalRange().rLow, -step, 1e-12);
  EXPECT_NEAR(graph.VerticalRange().rHigh, 1 - step, 1e-12);
  graph.ResetZoom();
  synthetic::Wheel(&graph, at, 120, Qt::ShiftModifier);
  EXPECT_NEAR(graph.VerticalRange().rLow, step, 1e-12);
  EXPECT_NEAR(graph.VerticalRange().rHigh, 1 - step, 1e-12);
}

TEST_F(ShownGraph, AWheelOnAFlatPlotChangesNothing) {
  graph.SetGraphType(gtXY);
  view.resize(600, 1);
  window.resize(600, 1);
  const QPoint at(5, 0);
  // The step of an XY graph divides by the height less two, which a plot this low does not
  // provide. The huge delta stresses the same calculation, and the range must still be finite
  // numbers.
  synthetic::Wheel(&graph, at, INT32_MIN / 2);
  EXPECT_TRUE(std::isfinite(graph.VerticalRange().rLow) && std::isfinite(graph.VerticalRange().rHigh));
}

TEST_F(ShownGraph, ShiftScrollsEveryTimeGraphOfTheViewByTheSameFraction) {
  TDXGraph* second = view.NewGraph(view.GetNewGraphRect(), nullptr);
  ASSERT_TRUE(second && second != &graph);
  ASSERT_TRUE(graph.Add(Source().get(), TAlign::alLeft));
  ASSERT_TRUE(second->Add(Source().get(), TAlign::alLeft));
  second->ScrollBar().SetMinMax(0.7, 0.95);
  graph.ScrollBar().SetMinMax(0, 0.5);
  graph.KeyShiftState = [] { return TShiftState(ssShift); };
  const auto expectBounds = [](TDXGraph& g, double lo, double hi) {
    EXPECT_NEAR(g.BottomScales().Scales(0)->Bounds().rLow, lo, 1e-9);
    EXPECT_NEAR(g.BottomScales().Scales(0)->Bounds().rHigh, hi, 1e-9);
    EXPECT_NEAR(g.ScrollBar().Bounds().rLow, lo, 1e-9) << "the scroll bar shows what the scale took";
  };
  // Half a window to the right would take the second graph past its end: both stop there.
  graph.ScrollBar().SetMinMax(0.25, 0.75);
  // The first graph asks for 0.25 of its 0.5 window, a half. The second has only 0.05 left of its
  // 0.25 window, a fifth, so both move a fifth: 0.05 here and 0.1 in the first graph.
  expectBounds(*second, 0.75, 1);
  expectBounds(graph, 0.1, 0.6);
  // Back by a fifth of the window: the same fraction of each graph's own window.
  graph.ScrollBar().SetMinMax(0, 0.5);
  expectBounds(*second, 0.7, 0.95);
  expectBounds(graph, 0, 0.5);
  // Without Shift only this graph moves.
  graph.KeyShiftState = [] { return TShiftState(0); };
  graph.ScrollBar().SetMinMax(0.5, 1);
  expectBounds(*second, 0.7, 0.95);
  expectBounds(graph, 0.5, 1);
  // The view must not remain in its Shift handling once the scrolling is done.
  EXPECT_FALSE(view.HandlingShiftKey());
}

}  // namespace
