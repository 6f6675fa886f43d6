/*
 * Exercises how a view divides its area among graphs: where a new graph goes, how a panel and its
 * splitter share the space, how deletion renumbers the rest, and how selection, events and the
 * drag rectangle follow. The fixture tests start from one graph filling an 800 by 300 view. They
 * create, insert or delete graphs and compare bounds mapped to the view, because after a split a
 * graph's parent is a panel and its own position no longer counts from the view's corner.
 */
#include "graph/dx_view.h"
#include "graph/split_panel.h"

#include "core/objects/exception.h"
#include "coregui/uibase/drag_rectangle_form.h"

#include <gtest/gtest.h>

#include <QAction>

namespace {

// A graph's bounds in view client coordinates.
QRect InView(const QWidget* graph, const TDXView& view) { return QRect(graph->mapTo(&view, QPoint()), graph->size()); }

// The view lies in a window, as the main window's graph area does.
struct ViewFixture : ::testing::Test {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  void SetUp() override {
    view.resize(800, 300);
    window.show();
  }
};

TEST_F(ViewFixture, StartsWithOneSelectedGraphFillingTheView) {
  ASSERT_EQ(view.GraphCount(), 1);
  EXPECT_EQ(view.SelectedGraph(), view.GetGraph(0));
  EXPECT_EQ(view.GetGraph(0)->geometry(), QRect(0, 0, 800, 300));
  EXPECT_THROW(view.GetGraph(1), EListError);
  EXPECT_THROW(view.GetGraph(-1), EListError);
}

TEST_F(ViewFixture, NewGraphHalvesAWideGraphSideBySide) {
  // The proposed strip is 10 wide, starts at half the width, 800 / 2 = 400, and keeps 5 pixels
  // from the top and bottom edges, hence 300 - 5 = 295.
  EXPECT_EQ(view.GetNewGraphRect(), (TRect{400, 5, 410, 295}));
  TDXGraph* old = view.GetGraph(0);
  TDXGraph* added = view.CreateEmptyGraph(-1);
  ASSERT_EQ(view.GraphCount(), 2);
  EXPECT_EQ(added, view.GetGraph(1));
  EXPECT_EQ(added->Number(), 1);
  EXPECT_EQ(InView(old, view), QRect(0, 0, 400, 300));
  // The splitter takes 3 pixels, so the new graph starts at 400 + 3 = 403 and gets 800 - 403 =
  // 397.
  EXPECT_EQ(InView(added, view), QRect(403, 0, 397, 300));
  auto* panel = qobject_cast<TPanelWithSmartResize*>(old->parentWidget());
  ASSERT_NE(panel, nullptr);
  EXPECT_DOUBLE_EQ(panel->SplitterPosition(), 0.5);
  int splitters = 0;
  for (auto* s : panel->findChildren<TGraphSplitter*>(Qt::FindDirectChildrenOnly)) {
    ++splitters;
    EXPECT_EQ(s->geometry(), QRect(400, 0, 3, 300));
  }
  EXPECT_EQ(splitters, 1);
}

TEST_F(ViewFixture, StripDirectionFollowsCountedEdges) {
  struct Case {
    int w, h;
    bool vertical;
  };
  // The two widths lie on either side of the switch: at a height of 200, a width of 400 still
  // gives a flat strip and 401 an upright one.
  for (const Case c : {Case{401, 200, true}, Case{400, 200, false}}) {
    view.resize(c.w, c.h);
    const TRect r = view.GetNewGraphRect();
    EXPECT_EQ(r.Right - r.Left == 10, c.vertical) << c.w;
    EXPECT_EQ(r.Bottom - r.Top == 10, !c.vertical) << c.w;
  }
}

TEST_F(ViewFixture, ThreeGraphsSplitTheLargestAndRemovalRenumbers) {
  view.CreateEmptyGraph(-1);
  TDXGraph* third = view.CreateEmptyGraph(-1);
  ASSERT_EQ(view.GraphCount(), 3);
  // The two halves are 400 and 397 wide: within 2 %, so the first listed one is split.
  EXPECT_EQ(InView(view.GetGraph(0), view).width(), 400);
  EXPECT_EQ(InView(third, view).left(), 0);
  EXPECT_GT(InView(third, view).top(), 0);
  // Selecting the graph that is about to be deleted makes the later check show that the selection
  // falls back to graph 0.
  view.GetGraph(1)->SetSelected(true);
  // A plain delete is enough: the view drops the graph from its count and the third graph moves up
  // from number 2 to 1.
  delete view.GetGraph(1);
  ASSERT_EQ(view.GraphCount(), 2);
  EXPECT_EQ(third->Number(), 1);
  EXPECT_EQ(view.SelectedGraph(), view.GetGraph(0));
  view.Clear();
  EXPECT_EQ(view.GraphCount(), 1);
  EXPECT_EQ(InView(view.GetGraph(0), view), QRect(0, 0, 800, 300));
}

TEST_F(ViewFixture, RectanglesUnderTenPixelsInsertNothing) {
  // From 600 to 609 is 9 pixels, one short of the limit; the next rectangle is exactly 10 wide and
  // is accepted.
  view.SetDragRect({600, 20, 609, 280});
  EXPECT_EQ(view.InsertGraph(view.GetGraph(0), nullptr), nullptr);
  EXPECT_EQ(view.GraphCount(), 1);
  view.SetDragRect({610, 280, 600, 20});  // corners in any order
  TDXGraph* added = view.InsertGraph(view.GetGraph(0), nullptr);
  ASSERT_NE(added, nullptr);
  // The old graph keeps the part left of the rectangle.
  EXPECT_EQ(InView(view.GetGraph(0), view).width(), 600);
  EXPECT_EQ(InView(added, view).left(), 603);
  auto* panel = qobject_cast<TPanelWithSmartResize*>(added->parentWidget());
  // The share is taken of the whole width of 800, splitter included.
  EXPECT_DOUBLE_EQ(panel->SplitterPosition(), 600.0 / 800);
}

TEST_F(ViewFixture, WideRectangleAcrossAStackedSplitLandsAtTheTopOfTheLowerPart) {
  view.resize(300, 800);
  TDXGraph* lower = view.CreateEmptyGraph(-1);
  ASSERT_EQ(InView(lower, view).top(), 403);
  // The rectangle runs from 390 to 420 and so crosses the splitter at 400 to 403. The new graph
  // keeps its height, 420 - 390 = 30, and lies above the lower one.
  view.SetDragRect({20, 390, 280, 420});
  TDXGraph* added = view.InsertGraph(lower, nullptr);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(InView(added, view).height(), 30);
  EXPECT_LT(InView(added, view).top(), InView(lower, view).top());
}

TEST_F(ViewFixture, EmptyGraphsCountGraphsInOwnWindows) {
  view.CreateEmptyGraph(-1);
  TDXGraph* third = view.CreateEmptyGraph(-1);
  third->setParent(nullptr);  // moved into a window of its own
  third->show();
  EXPECT_EQ(view.CreateEmptyGraph(2), nullptr);
  EXPECT_EQ(view.GetEmptyGraph(-1), view.GetGraph(0));
  view.Clear();
  EXPECT_EQ(view.GraphCount(), 1);
}

TEST_F(ViewFixture, PanelKeepsTheShareOnResize) {
  view.CreateEmptyGraph(-1);
  view.resize(1001, 300);
  EXPECT_EQ(view.GetGraph(0)->width(), 500);  // 500.5 rounds to even
  // Half of a single pixel would round to 0, yet the graph has to keep a width of at least 1.
  view.resize(1, 300);
  EXPECT_GE(view.GetGraph(0)->width(), 1);
}

TEST_F(ViewFixture, SelectionActionsUseShiftDigits) {
  const auto& actions = view.SelectionActions();
  ASSERT_EQ(actions.size(), 10u);
  EXPECT_EQ(actions[9]->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_0));
  EXPECT_EQ(actions[0]->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_1));
  // Nine more graphs make ten, so that the action for digit 0, the last in the list, has a graph
  // to select.
  for (int i = 0; i < 9; ++i) view.CreateEmptyGraph(-1);
  actions[9]->trigger();
  EXPECT_EQ(view.SelectedGraph(), view.GetGraph(9));
  delete view.GetGraph(9);
  actions[9]->trigger();  // fewer graphs: nothing
  EXPECT_EQ(view.SelectedGraph(), view.GetGraph(0));
}

TEST_F(ViewFixture, EventsReportNewAndSelectedGraphs) {
  struct Listener {
    std::vector<TDXGraph*> added, selected;
    void New(TDXGraph* g) { added.push_back(g); }
    void Selected(TDXGraph* g) { selected.push_back(g); }
  } listener;
  // The listener joins after the fixture's view has made its first graph, so the lists below hold
  // the second graph alone. They also show that creating a graph does not report a selection.
  view.OnNewGraph.Add(&listener, &Listener::New);
  view.OnSelectedGraphChanged.Add(&listener, &Listener::Selected);
  TDXGraph* added = view.CreateEmptyGraph(-1);
  added->SetSelected(true);
  EXPECT_EQ(listener.added, std::vector<TDXGraph*>{added});
  EXPECT_EQ(listener.selected, std::vector<TDXGraph*>{added});
  EXPECT_FALSE(view.GetGraph(0)->Selected());
  // The listener is a local that dies before the view does, so the view must not keep handlers
  // pointing to it.
  view.OnNewGraph.Remove(&listener, &Listener::New);
  view.OnSelectedGraphChanged.Remove(&listener, &Listener::Selected);
}

}  // namespace

namespace {

TEST(DXViewDragRect, OneRubberBandFollowsTheDragAndGoesWhenClosed) {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  EXPECT_EQ(view.DragRectWindow(), nullptr);
  view.ShowDragRect({10, 10}, {50, 30});
  TDragRectangleForm* band = view.DragRectWindow();
  ASSERT_NE(band, nullptr);
  view.ShowDragRect({10, 10}, {5, 40});
  EXPECT_EQ(view.DragRectWindow(), band);
  // The second drag ends left of its start, so the corners are sorted: x from 5 to 10, y from 10
  // to 40.
  EXPECT_EQ(band->BandRect(), QRect(QPoint(5, 10), QPoint(10, 40)));
  view.CloseDragRect();
  EXPECT_EQ(view.DragRectWindow(), nullptr);
}

}  // namespace
