/*
 * Checks how axis layouts spread scales over a graph, first as pure bounds and then on a live
 * graph in a shown window. The fixture's tests add scales through a helper that also inserts them
 * into their container, then look at bounds, check marks, container widths, hints or events. A
 * scale's bounds are its visible window in fractions of its own range, so a wider window squeezes
 * the scale into a smaller band.
 */
#include "graph/axis_layout.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "graph/coupled_scale.h"
#include "graph/dx_view.h"
#include "graph/scale_container.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCase {
  TAxisLayout layout;
  int32_t n;
  TBoundsArray bounds;
};

TEST(AxisLayoutBounds, PlacesTheScalesInTheirBands) {
  // To read a row, find where 0..1 falls in the window. For alOneToN with three scales, {-2, 1}
  // puts it in the last third, {-1, 2} in the middle one and {0, 3} in the first. The alAutomatic
  // row for three gives the first scale half the length and the others a quarter each. For
  // alOneToM three scales use bands of a quarter, leaving one band free.
  const LayoutCase cases[] = {
      {alOff, 3, {}},
      {alOneToOne, 2, {{0, 1}, {0, 1}}},
      {alOneToN, 3, {{-2, 1}, {-1, 2}, {0, 3}}},
      {alAutomatic, 3, {{-1, 1}, {-1, 3}, {0, 4}}},
      {alAutomaticOverlap, 2, {{-1, 1}, {0, 2}}},
      {alOneToNOverlap, 3, {{-1, 1}, {-0.5, 1.5}, {0, 2}}},
      {alOneToM, 3, {{-3, 1}, {-2, 2}, {-1, 3}}},
      // Eight scales fill eight bands exactly: a power of two is not rounded up to the next one.
      {alOneToM, 8, {{-7, 1}, {-6, 2}, {-5, 3}, {-4, 4}, {-3, 5}, {-2, 6}, {-1, 7}, {0, 8}}},
      {alAutomatic, 4, {{-3, 1}, {-2, 2}, {-1, 3}, {0, 4}}},
      {alOneToMOverlap, 3, {{-1, 1}, {-0.5, 1.5}, {0, 2}}},
      {alOneToN, 0, {}},
  };
  for (const LayoutCase& c : cases) {
    EXPECT_EQ(AxisLayoutBounds(c.layout, c.n), c.bounds) << AxisLayoutTraceName(c.layout) << " " << c.n;
  }
}

struct LayoutGraph : ::testing::Test {
  QWidget window;
  // The window is the parent and deletes the view, so the fixture does not.
  TDXView& view = *new TDXView(&window);
  TDXGraph& graph = *view.GetGraph(0);

  TCoupledScale* Scale(TScaleContainer& container, TObjectPosition position) {
    auto* scale = new TCoupledScale(container.Orientation(), position, &container, &graph);
    container.InsertComponent(scale);
    return scale;
  }
  void SetUp() override {
    view.resize(600, 400);
    window.show();
  }
  // One flag per layout action, in the order of the TAxisLayout values, so a layout can index the
  // result.
  std::vector<bool> Checked() const {
    std::vector<bool> checked;
    for (TKXAction* action : graph.Actions().acAxisLayouts) checked.push_back(action->isChecked());
    return checked;
  }
};

TEST_F(LayoutGraph, ALayoutPlacesLeftScalesBeforeRightOnesAndIsCheckedUntilAScaleIsMoved) {
  TCoupledScale* left1 = Scale(graph.LeftScales(), opLeft);
  TCoupledScale* left2 = Scale(graph.LeftScales(), opLeft);
  TCoupledScale* right = Scale(graph.RightScales(), opRight);
  graph.Actions().acAxisLayouts[alOneToN]->trigger();
  EXPECT_EQ(graph.AxisLayout(), alOneToN);
  EXPECT_EQ(left1->Bounds(), (TBounds{-2, 1}));
  EXPECT_EQ(left2->Bounds(), (TBounds{-1, 2}));
  EXPECT_EQ(right->Bounds(), (TBounds{0, 3}));
  EXPECT_FALSE(graph.AxisLayoutOutdated());
  std::vector<bool> expected(8, false);
  expected[alOneToN] = true;
  EXPECT_EQ(Checked(), expected);

  // Moving one scale by hand outdates the layout, but the check marks follow only when the actions
  // are updated.
  left2->SetMinMax(0, 1);
  EXPECT_TRUE(graph.AxisLayoutOutdated());
  graph.UpdateAxisLayoutActions();
  EXPECT_EQ(Checked(), std::vector<bool>(8, false));

  graph.SetAxisLayout(alOff);
  // With the layout off there are no bounds to depart from, so its item stays checked after a
  // move.
  left1->SetMinMax(0.25, 0.5);
  graph.UpdateAxisLayoutActions();
  expected = std::vector<bool>(8, false);
  expected[alOff] = true;
  EXPECT_EQ(Checked(), expected);
  EXPECT_EQ(left1->Bounds(), (TBounds{0.25, 0.5}));  // off leaves the scales where they are
}

TEST_F(LayoutGraph, AnotherScaleCountOutdatesTheLayout) {
  Scale(graph.LeftScales(), opLeft);
  graph.SetAxisLayout(alOneToOne);
  EXPECT_FALSE(graph.AxisLayoutOutdated());
  // The scale is added and deleted at once, which brings the count back to one, and the layout
  // counts as current again. The second scale added below stays and outdates it.
  delete Scale(graph.RightScales(), opRight);
  EXPECT_FALSE(graph.AxisLayoutOutdated());
  Scale(graph.RightScales(), opRight);
  EXPECT_TRUE(graph.AxisLayoutOutdated());
}

TEST_F(LayoutGraph, AnEmptySideOppositeAFilledOneKeepsTheOverlapWidth) {
  TScaleContainer& left = graph.LeftScales();
  TScaleContainer& right = graph.RightScales();
  TScaleContainer& bottom = graph.BottomScales();
  // The container's own minimum of 30 pixels stands above the overlap width of 25.
  bottom.SetTabPosition(kTabNone);
  // Starts from 50, so that the expected width has to come from the container's reaction to the
  // new scale.
  right.resize(50, right.height());
  TCoupledScale* scale = Scale(left, opLeft);
  EXPECT_EQ(right.width(), std::max(30, graph.MinScaleOverlapWidth()));

  bottom.SetTabPosition(kTabEnd);
  right.resize(50, right.height());
  delete scale;
  EXPECT_EQ(left.width(), 30);
  EXPECT_EQ(right.width(), 30);  // both empty

  Scale(left, opLeft);
  EXPECT_EQ(right.width(), graph.MinScaleOverlapWidth() + bottom.TabSize());  // the bottom tab stands right
  bottom.SetTabPosition(kTabBegin);
  // Filling and emptying the right side must end at the width it had while filled, so that width
  // is recorded in between.
  TCoupledScale* onRight = Scale(right, opRight);
  const int filledWidth = right.width();
  delete onRight;
  EXPECT_EQ(right.width(), filledWidth);  // the tab stands left: the right side keeps its width
}

TEST_F(LayoutGraph, AContainerHoldingValueScalesExplainsThemInItsHint) {
  UIStrings = std::make_unique<TKXIDWideStrings>();
  UIStrings->AddItem(KXID_THE_SCALES_ARE_COUPLED, "Drag a scale");
  TScaleContainer& left = graph.LeftScales();
  EXPECT_TRUE(left.toolTip().isEmpty());
  TCoupledScale* scale = Scale(left, opLeft);
  EXPECT_EQ(left.toolTip(), "Drag a scale");
  // Dropped before the scale is deleted: clearing the hint must work without the string table.
  UIStrings.reset();
  delete scale;
  EXPECT_TRUE(left.toolTip().isEmpty());
}

struct EventLog {
  std::vector<TDXGraphEvent> events;
  void Handle(TDXGraph*, TDXGraphEvent event) { events.push_back(event); }
};

TEST_F(LayoutGraph, ABottomScaleComingAndGoingIsReported) {
  EventLog log;
  graph.OnEvent().Add(&log, &EventLog::Handle);
  // Creating and deleting the scale in one statement must report two events, one for each change
  // of the count.
  delete Scale(graph.BottomScales(), opBottom);
  // The log is a local object, so its handler has to be taken off before the test ends.
  graph.OnEvent().Remove(&log, &EventLog::Handle);
  EXPECT_EQ(log.events,
            (std::vector<TDXGraphEvent>{DXGraphEvent_BottomScaleCountChanged, DXGraphEvent_BottomScaleCountChanged}));
}

}  // namespace
