// SPDX-License-Identifier: GPL-3.0-or-later
// Dragging a graph's cursors and comment arrows with the mouse, the pointer over the cursors, and
// the menus the right button opens on arrows and peak marks; driven by mouse events as a user
// would send them.
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/peak_marks.h"
#include "graph/sink_line.h"
#include "graph/tests/shown_graph_fixture.h"
#include "graph/tests/synthetic_input.h"
#include "graph/values/value_collection.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QTest>

#include <cmath>

namespace {

using graph_test::ShownGraph;

// Adds a value table to the shown graph, plus helpers that turn cursors into client points and
// client points into the positions a drag should give. The helpers read the plot rectangle and
// nScreenPos anew at each call, so points must be taken after pending events have run and before a
// zoom changes them.
struct DragGraph : ShownGraph {
  ComPtr<TValueCollection> table;
  // A record of 0 .. 10 s with 1000 sample steps, its values in a value table.
  void SetUp() override {
    ShownGraph::SetUp();
    ASSERT_TRUE(graph.Add(Source(1000, 100).get(), TAlign::alLeft));
    table = hide(ComPtr<TValueCollection>(NewObject<TValueCollection>(nullptr)));
    graph.SetValueCollection(table.get());
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    // Tests replace this hook with a lambda that reports a held key; the real keyboard query goes
    // back here, and the table is detached before the base class tears down.
    graph.KeyShiftState = GetKeyShiftState;
    graph.SetValueCollection(nullptr);
    ShownGraph::TearDown();
  }
  const TRect& Plot() const { return graph.DrawRect(); }
  int MidX() const { return (Plot().Left + Plot().Right) / 2 + 7; }
  int MidY() const { return (Plot().Top + Plot().Bottom) / 2 + 7; }
  // Client points on a cursor's line.
  QPoint OnColumnCursor(const TCustomGraphCursor* c, int y) const { return {Plot().Left + c->nScreenPos, y}; }
  // nScreenPos counts from the plot's edge, so the plot's origin is added. It is a pixel only
  // while the cursor is in the visible range; otherwise it holds kCursorBeforeRange or
  // kCursorAfterRange and gives no usable point.
  QPoint OnRowCursor(const TCustomGraphCursor* c, int x) const { return {x, Plot().Top + c->nScreenPos}; }
  // Where a column or row of the plot puts a cursor, by the graph's own rules.
  double ColumnPos(int x, TBounds visible = {0, 1}) const {
    // The first column gives rLow and the last gives rHigh. In a plot 401 columns wide, column 100
    // gives 0.25, or 0.625 when 0.5 to 1 is visible.
    return visible.rLow + (visible.rHigh - visible.rLow) * (x - Plot().Left) / (RectWidthIncl(Plot()) - 1.0);
  }
  // Rows count upwards from the bottom and are divided by the full height, unlike columns: in a
  // plot 200 rows high the top row gives 199 / 200 = 0.995, not 1.
  double RowPos(int y) const { return double(Plot().Bottom - y) / RectHeightIncl(Plot()); }
  void Drag(QPoint from, QPoint to) {
    QTest::mousePress(&graph, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&graph, to);
    QTest::mouseRelease(&graph, Qt::LeftButton, Qt::NoModifier, to);
  }
  // The pointer after the mouse came to rest at a client point with no button held.
  Qt::CursorShape PointerAt(QPoint at) {
    QTest::mouseMove(&graph, at);
    return graph.cursor().shape();
  }
  TCustomGraphCursor* V(int i) const { return graph.GetVCursor(i); }
  TCustomGraphCursor* H(int i) const { return graph.HCursors()[size_t(i)].get(); }
  TCustomGraphCursor* P(int i) const { return graph.PhaseCursors()[size_t(i)].get(); }
};

TEST_F(DragGraph, AVerticalCursorFollowsTheMouseAndItsValueReachesTheTable) {
  graph.SetShowVCursors(true);
  QCoreApplication::processEvents();
  ASSERT_DOUBLE_EQ(V(0)->Position(), 0.25);
  const QPoint from = OnColumnCursor(V(0), MidY()), to(Plot().Left + 300, MidY() + 40);
  QTest::mousePress(&graph, Qt::LeftButton, Qt::NoModifier, from);
  EXPECT_DOUBLE_EQ(V(0)->Position(), 0.25) << "a press alone moves nothing";
  EXPECT_FALSE(view.DragRectWindow()) << "a press on a cursor starts no rubber band";
  QTest::mouseMove(&graph, to);
  const double moved = ColumnPos(to.x());
  EXPECT_DOUBLE_EQ(V(0)->Position(), moved);
  EXPECT_DOUBLE_EQ(V(1)->Position(), 0.75);
  // The table holds seconds of the 10 s record, sorted by size and not by cursor: a first cursor
  // at 0.6 gives 6 and 7.5, and past 0.75 the two would change places.
  EXPECT_NEAR(table->GetMinVal(), 10 * std::min(moved, 0.75), 1e-9);
  EXPECT_NEAR(table->GetMaxVal(), 10 * std::max(moved, 0.75), 1e-9);
  EXPECT_DOUBLE_EQ(graph.ScrollBar().GetCursorPosition(0), moved);
  QTest::mouseRelease(&graph, Qt::LeftButton, Qt::NoModifier, to);
  QTest::mouseMove(&graph, QPoint(MidX(), MidY()));
  EXPECT_DOUBLE_EQ(V(0)->Position(), moved) << "the drag ended with the release";
  EXPECT_EQ(graph.ZoomDepth(), 0);
}

TEST_F(DragGraph, SnappedCursorsLandOnSampleSteps) {
  graph.SetShowVCursors(true);
  graph.SetSnapVCursors(true);
  QCoreApplication::processEvents();
  const QPoint to(Plot().Left + 213, MidY());
  Drag(OnColumnCursor(V(1), MidY()), to);
  // The record has 1000 steps, so a column at 0.3554 must land on 0.355.
  EXPECT_DOUBLE_EQ(V(1)->Position(), std::nearbyint(ColumnPos(to.x()) * 1000) / 1000);
}

TEST_F(DragGraph, CtrlDragsBothVerticalCursorsUntilOneReachesTheEnd) {
  graph.SetShowVCursors(true);
  QCoreApplication::processEvents();
  // The mouse events carry no modifier; the graph learns of the held key through this hook.
  graph.KeyShiftState = [] { return TShiftState(ssCtrl); };
  const int x = Plot().Left + int(std::lround(0.4 * (RectWidthIncl(Plot()) - 1)));
  Drag(OnColumnCursor(V(0), MidY()), QPoint(x, MidY()));
  // Column x is 0.4 rounded to a whole pixel, so the shift is worked out from the column itself.
  // It is about 0.15, which takes the pair to about 0.4 and 0.9.
  const double shift = ColumnPos(x) - 0.25;
  EXPECT_NEAR(V(0)->Position(), 0.25 + shift, 1e-12);
  EXPECT_NEAR(V(1)->Position(), 0.75 + shift, 1e-12) << "the other keeps its distance";
  QCoreApplication::processEvents();
  // The right edge asks for a shift of about 0.6, but the other cursor at 0.9 has only 0.1 left,
  // so both move by 0.1.
  Drag(OnColumnCursor(V(0), MidY()), QPoint(Plot().Right, MidY()));
  EXPECT_NEAR(V(1)->Position(), 1, 1e-12) << "the other stops at the end";
  EXPECT_NEAR(V(0)->Position(), 0.5, 1e-12) << "and so does the dragged one";
}

TEST_F(DragGraph, AHorizontalCursorFollowsTheMouseAndShiftMovesThePair) {
  graph.SetShowHCursors(true);
  QCoreApplication::processEvents();
  // Half the height above the bottom gives a position of 0.5, or just under it when the height is
  // odd.
  const int y = Plot().Bottom - RectHeightIncl(Plot()) / 2;
  Drag(OnRowCursor(H(0), MidX()), QPoint(MidX() + 30, y));
  EXPECT_DOUBLE_EQ(H(0)->Position(), RowPos(y));
  EXPECT_DOUBLE_EQ(H(1)->Position(), 0.8);
  EXPECT_NEAR(table->HorizontalCursorPositions().rLow, RowPos(y), 1e-12);

  graph.ResetHCursors();
  QCoreApplication::processEvents();
  graph.KeyShiftState = [] { return TShiftState(ssShift); };
  // From 0.2 and 0.8 the mouse asks for about 0.3 more, but the upper cursor has only 0.2 left, so
  // the pair ends at 0.4 and 1.
  Drag(OnRowCursor(H(0), MidX()), QPoint(MidX(), y));
  EXPECT_NEAR(H(1)->Position(), 1, 1e-12) << "the other stops at the top";
  EXPECT_NEAR(H(0)->Position(), 0.4, 1e-12) << "keeping the distance";
  EXPECT_NEAR(table->HorizontalCursorPositions().rHigh, 1, 1e-12);
}

TEST_F(DragGraph, APhaseCursorIsDraggedLikeAVerticalOne) {
  graph.SetShowPhaseCursors(true);
  QCoreApplication::processEvents();
  const QPoint to(Plot().Left + 120, MidY());
  Drag(OnColumnCursor(P(1), MidY()), to);
  EXPECT_DOUBLE_EQ(P(1)->Position(), ColumnPos(to.x()));
  EXPECT_DOUBLE_EQ(P(0)->Position(), 0.2);
  EXPECT_DOUBLE_EQ(graph.ScrollBar().GetPhaseCursorPosition(1), ColumnPos(to.x()));
}

TEST_F(DragGraph, APressAtTheEdgePullsBackACursorBeyondIt) {
  graph.SetShowVCursors(true);
  graph.ScrollBar().SetMinMax(0.5, 1);
  QCoreApplication::processEvents();
  ASSERT_EQ(V(0)->nScreenPos, kCursorBeforeRange);
  const QPoint to(MidX(), MidY());
  // The cursor at 0.25 lies left of the visible half and has no line to press on; a press two
  // pixels inside the left edge takes it instead. The drop is then measured in the visible range,
  // so the middle means about 0.75.
  Drag(QPoint(Plot().Left + 2, MidY()), to);
  EXPECT_DOUBLE_EQ(V(0)->Position(), ColumnPos(to.x(), {0.5, 1}));
  EXPECT_GE(V(0)->nScreenPos, 0);

  graph.SetShowHCursors(true);
  H(1)->SetPosition(1.5);  // above the visible range
  QCoreApplication::processEvents();
  ASSERT_EQ(H(1)->nScreenPos, kCursorAfterRange);
  const int x = MidX() + 60;  // away from the vertical cursor just dragged to the middle
  EXPECT_EQ(PointerAt(QPoint(x, Plot().Top + 1)), Qt::SplitVCursor);
  Drag(QPoint(x, Plot().Top + 1), QPoint(x, MidY()));
  EXPECT_DOUBLE_EQ(H(1)->Position(), RowPos(MidY()));
}

TEST_F(DragGraph, ACursorThatLeftTheVisibleRangeCannotBeTakenWhereItWas) {
  graph.SetShowVCursors(true);
  QCoreApplication::processEvents();
  // Taken before the zoom, since afterwards nScreenPos is only a marker for a cursor out of range.
  const QPoint where = OnColumnCursor(V(0), MidY());
  graph.ScrollBar().SetMinMax(0.5, 1);
  QCoreApplication::processEvents();
  ASSERT_EQ(V(0)->nScreenPos, kCursorBeforeRange);
  EXPECT_EQ(PointerAt(where), Qt::ArrowCursor);
  QTest::mousePress(&graph, Qt::LeftButton, Qt::NoModifier, where);
  EXPECT_TRUE(view.DragRectWindow()) << "an ordinary press: a rubber band";
  QTest::mouseMove(&graph, QPoint(where.x() + 5, where.y() + 5));
  QTest::mouseRelease(&graph, Qt::LeftButton, Qt::NoModifier, QPoint(where.x() + 5, where.y() + 5));
  EXPECT_DOUBLE_EQ(V(0)->Position(), 0.25);
}

TEST_F(DragGraph, ThePointerShowsWhichWayTheCursorsUnderItMove) {
  graph.SetShowVCursors(true);
  graph.SetShowHCursors(true);
  QCoreApplication::processEvents();
  const QPoint nothing(Plot().Left + 40, Plot().Top + 40);
  EXPECT_EQ(PointerAt(nothing), Qt::ArrowCursor);
  EXPECT_EQ(PointerAt(OnColumnCursor(V(1), MidY())), Qt::SplitHCursor);
  EXPECT_EQ(PointerAt(OnRowCursor(H(0), MidX())), Qt::SplitVCursor);
  // Two pixels off both lines still counts as being on each of them, and a point on a vertical and
  // a horizontal cursor together gets the shape for both directions.
  EXPECT_EQ(PointerAt({Plot().Left + V(0)->nScreenPos + 2, Plot().Top + H(1)->nScreenPos - 2}), Qt::SizeAllCursor);
  EXPECT_EQ(PointerAt(nothing), Qt::ArrowCursor);
  graph.SetShowVCursors(false);
  graph.SetShowPhaseCursors(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(PointerAt(OnColumnCursor(P(0), MidY())), Qt::SplitHCursor);
}

TEST_F(DragGraph, TheGraphUnderTheMouseTakesTheKeysAndGivesThemBackWhenLeft) {
  // Qt gives a widget the keyboard focus only in the active window, so without this the focus
  // checks below would fail.
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(window.isActiveWindow());
  // A leftover shape, set so that the check after the enter event can tell that entering resets
  // it.
  graph.setCursor(Qt::SplitHCursor);
  QEnterEvent enter(QPointF(MidX(), MidY()), QPointF(MidX(), MidY()),
                    QPointF(graph.mapToGlobal(QPoint(MidX(), MidY()))));
  QCoreApplication::sendEvent(&graph, &enter);
  EXPECT_TRUE(graph.hasFocus());
  EXPECT_EQ(graph.cursor().shape(), Qt::ArrowCursor);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&graph, &leave);
  EXPECT_FALSE(graph.hasFocus());
}

struct ArrowGraph : DragGraph {
  TCustomComment* comment = nullptr;
  void SetUp() override {
    DragGraph::SetUp();
    comment = graph.AddComment("note");
    graph.AddCommentLine(comment, 0.2, 0.3);
    QCoreApplication::processEvents();
  }
  // Looks up the first arrow at each call, so after a deletion it gives the one that moved up. The
  // reference is to live data: copy it to keep old values.
  const TArrow& Arrow() const { return graph.CommentLines(0).at(0); }
  QPoint ArrowEnd() const { return {Plot().Left + Arrow().Bounds.Right, Plot().Top + Arrow().Bounds.Bottom}; }
};

TEST_F(ArrowGraph, AnArrowEndIsDraggedToANewTargetAndSnapsToItOnRelease) {
  const QPoint to(Plot().Left + 333, Plot().Top + 77);
  // Eight pixels off on both axes still takes the end, though that is over 11 pixels in a straight
  // line, while nine on one axis misses it: the reach is counted per axis.
  QTest::mousePress(&graph, Qt::LeftButton, Qt::NoModifier, ArrowEnd() + QPoint(8, -8));
  EXPECT_FALSE(view.DragRectWindow());
  QTest::mouseMove(&graph, to);
  // The end jumps to the pointer; the offset at which it was taken is not kept.
  EXPECT_EQ(ArrowEnd(), to);
  double rX = 0, rY = 0;
  graph.ScreenToRel(333, 77, rX, rY);
  EXPECT_DOUBLE_EQ(Arrow().rX, rX);
  EXPECT_DOUBLE_EQ(Arrow().rY, rY);
  QTest::mouseRelease(&graph, Qt::LeftButton, Qt::NoModifier, to);
  // During the drag Bounds holds the pointer's pixel. On release it is worked out again from the
  // relative target, which can round to a different pixel, so the expected end comes from
  // RelToScreen.
  const TPoint end = graph.RelToScreen(rX, rY, Plot());
  EXPECT_EQ(Arrow().Bounds.Right, end.X);
  EXPECT_EQ(Arrow().Bounds.Bottom, end.Y);
  EXPECT_EQ(graph.ZoomDepth(), 0);

  // The target is relative: zooming moves the end with the plot.
  graph.ScrollBar().SetMinMax(0, 0.5);
  EXPECT_EQ(Arrow().Bounds.Right, graph.RelToScreen(rX, rY, Plot()).X);
}

TEST_F(ArrowGraph, APressNinePixelsAwayLeavesTheArrow) {
  const TArrow before = Arrow();
  QTest::mousePress(&graph, Qt::LeftButton, Qt::NoModifier, ArrowEnd() + QPoint(9, 0));
  EXPECT_TRUE(view.DragRectWindow());
  QTest::mouseMove(&graph, ArrowEnd() + QPoint(12, 3));
  QTest::mouseRelease(&graph, Qt::LeftButton, Qt::NoModifier, ArrowEnd() + QPoint(12, 3));
  EXPECT_EQ(Arrow().Bounds, before.Bounds);
  EXPECT_DOUBLE_EQ(Arrow().rX, before.rX);
}

TEST_F(ArrowGraph, TheRightButtonOnAnArrowEndOffersToDeleteIt) {
  graph.AddCommentLine(comment, 0.8, 0.7);
  // The menu is already open on the press, so it is checked before the release is sent.
  QTest::mousePress(&graph, Qt::RightButton, Qt::NoModifier, ArrowEnd());
  QMenu* menu = graph.LinePopup();
  ASSERT_TRUE(menu->isVisible());
  QTest::mouseRelease(&graph, Qt::RightButton, Qt::NoModifier, ArrowEnd());
  EXPECT_FALSE(graph.Popup().isVisible()) << "the graph's own menu stays closed";
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), UIString(KXID_DELETE));
  menu->actions()[0]->trigger();
  menu->hide();
  ASSERT_EQ(graph.CommentLines(0).size(), 1u);
  EXPECT_DOUBLE_EQ(Arrow().rX, 0.8) << "the other arrow stays";
}

TEST_F(DragGraph, TheRightButtonOnAPeakMarkOpensItsMenuAndRegionsGiveTheirHints) {
  const QRect mark(Plot().Left + 50, Plot().Top + 50, 20, 10);
  // The data stored with a region decides what it does: a TPeakInfo brings the peak menu on a
  // right click, a string becomes the hint. Regions are in client coordinates, so the plot's
  // origin is part of the rectangle.
  graph.RegionList().AddRegion(QRegion(mark), QVariant::fromValue(TPeakInfo{"1 kHz", "1 kHz\n2 kHz"}));
  graph.RegionList().AddRegion(QRegion(mark.translated(100, 0)), QString("a hint"));
  QTest::mousePress(&graph, Qt::RightButton, Qt::NoModifier, mark.center());
  QTest::mouseRelease(&graph, Qt::RightButton, Qt::NoModifier, mark.center());
  EXPECT_TRUE(graph.PeaksPopup()->isVisible());
  EXPECT_FALSE(graph.Popup().isVisible());
  graph.PeaksPopup()->hide();

  synthetic::MoveTo(&graph, mark.translated(100, 0).center(), Qt::NoButton);
  EXPECT_EQ(graph.RegionHint(), "a hint");
  EXPECT_EQ(graph.toolTip(), "a hint");
  // Moving from the hint region straight to the peak mark must also clear the earlier hint.
  synthetic::MoveTo(&graph, mark.center(), Qt::NoButton);
  EXPECT_EQ(graph.RegionHint(), "") << "a peak mark has no hint text";

  // Away from both regions the same click opens the graph's own menu, which stayed closed over the
  // peak mark.
  QTest::mousePress(&graph, Qt::RightButton, Qt::NoModifier, QPoint(MidX(), MidY()));
  QTest::mouseRelease(&graph, Qt::RightButton, Qt::NoModifier, QPoint(MidX(), MidY()));
  EXPECT_TRUE(graph.Popup().isVisible());
  graph.Popup().hide();
}

}  // namespace
