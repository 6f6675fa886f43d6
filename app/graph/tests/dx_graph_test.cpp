/*
 * Checks a new graph's defaults, where its controls dock and how its scroll bar reacts to numbered
 * commands. Each test gets a shown 600 by 400 view that already holds one graph and works on that
 * graph directly.
 */
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/scale_container.h"
#include "graph/top_panel.h"

#include "core/resources/app_config.h"

#include <gtest/gtest.h>

namespace {

struct GraphFixture : ::testing::Test {
  QWidget window;
  // The window is the view's Qt parent and deletes it, so the fixture keeps plain references. The
  // order of the members matters: the view needs the window, and the graph comes from the view.
  TDXView& view = *new TDXView(&window);
  TDXGraph& graph = *view.GetGraph(0);
  void SetUp() override {
    view.resize(600, 400);
    window.show();
  }
};

TEST_F(GraphFixture, NewGraphStartsEmptyWithDefaults) {
  EXPECT_EQ(graph.LineCount(), 0);
  EXPECT_EQ(graph.GraphType(), gtTime);
  EXPECT_FALSE(graph.ScrollBar().isEnabled());
  EXPECT_EQ(graph.VerticalRange(), (TBounds{0, 1}));
  EXPECT_EQ(graph.HorizontalRange(), (TBounds{0, 1}));
  EXPECT_EQ(int(graph.DrawStyle()), AppConfigGraphDrawStyleDefault());
  EXPECT_NE(graph.DrawStyle(), dsDot);
  EXPECT_EQ(graph.Number(), 0);
}

TEST_F(GraphFixture, ControlsDockAroundThePlotArea) {
  EXPECT_EQ(graph.TopPanel().geometry().top(), 0);
  EXPECT_EQ(graph.TopPanel().width(), 600);
  EXPECT_EQ(graph.ScrollBar().geometry().bottom(), 399);
  EXPECT_EQ(graph.LeftScales().x(), 0);
  EXPECT_EQ(graph.RightScales().geometry().right(), 599);
  EXPECT_LE(graph.BottomScales().geometry().bottom(), graph.ScrollBar().y());
}

TEST_F(GraphFixture, ScrollBarCommandsMoveTheWindowByTheirSteps) {
  struct Case {
    int32_t tag;
    TBounds from, to;
  };
  // From a window 0.2 wide, widening moves one end by 0.2 / 4 = 0.05 and narrowing moves it by 0.2
  // / 5 = 0.04.
  const Case cases[] = {
      {0, {0.4, 0.6}, {0.3, 0.5}},                  // page left: half the width
      {1, {0.4, 0.6}, {0.5, 0.7}},                  // page right
      {2, {0.4, 0.6}, {0.35, 0.6}},                 // widen left by a quarter
      {3, {0.4, 0.6}, {0.44, 0.6}},                 // narrow from the left by a fifth
      {4, {0.4, 0.6}, {0.4, 0.56}},                 // narrow from the right
      {5, {0.4, 0.6}, {0.4, 0.65}},                 // widen right
      {6, {0.4, 0.6}, {0, 1}},                      // full view
      {2, {0.5, 0.5 + 1e-16}, {0.5 - 1e-15, 0.5}},  // a nearly closed window still widens
  };
  for (const Case& c : cases) {
    graph.ScrollBar().SetMinMax(c.from.rLow, c.from.rHigh);
    graph.ScrollBarCommand(c.tag);
    EXPECT_NEAR(graph.ScrollBar().Min(), c.to.rLow, 1e-12) << c.tag;
    EXPECT_NEAR(graph.ScrollBar().Max(), c.to.rHigh, 1e-12) << c.tag;
  }
  // The loop's tolerance of 1e-12 would hide the last case's step of 1e-15, so the bar it leaves
  // behind is compared once more at full precision.
  EXPECT_DOUBLE_EQ(graph.ScrollBar().Min(), 0.5 - 1e-15);
}

}  // namespace
