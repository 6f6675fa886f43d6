// SPDX-License-Identifier: GPL-3.0-or-later
// Where a graph lives, the hints it gives, its references menu and its axis layout commands.

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/own_form.h"
#include "graph/coupled_scale.h"
#include "graph/dx_view.h"
#include "graph/sink_line.h"
#include "graph/source_captions.h"
#include "graph/tests/mem_hold_block.h"
#include "signals/tests/graph_test_objects.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace {

// The view is a child of the window, which deletes it together with its graphs. Members are
// destroyed in reverse order, so the hide helper ends before the window does. Requested tags pile
// up in one list, and a test clears it between steps.
struct WindowFixture : ::testing::Test {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  TDXGraph& graph = *view.GetGraph(0);
  THideAtEnd hide;
  QList<int32_t> requested;
  void SetUp() override {
    view.resize(600, 400);
    window.show();
    QObject::connect(&graph, &TDXGraph::ReferenceRequested, [this](int32_t tag) { requested.append(tag); });
  }
  TSinkLine* LineOn(ISource* source) {
    TSinkLine* line = graph.NewLine();
    line->ConnectSource(source);
    return line;
  }
  TSinkLine* PlainLine() {
    auto source = hide(graph_test::Source());
    source->SetDataTypeSI(0x80000);
    return LineOn(source.get());
  }
  // Same data type as a plain line, but the source is the output of a hold block; that alone makes
  // the menu treat the line as a reference.
  TSinkLine* ReferenceLine() {
    auto hold = hide(ComPtr<graph_test::TMemHoldBlock>(NewObject<graph_test::TMemHoldBlock>(nullptr)));
    dynamic_cast<TCustomSource*>(hold->GetOutput(0).get())->SetDataTypeSI(0x80000);
    return LineOn(hold->GetOutput(0).get());
  }
};

// The defaulted comparison lets one EXPECT_EQ check all the flags together. Values are given by
// position, so StateOf and the constants in the test must keep this field order.
struct TWindowState {
  bool moveBackVisible, ownWindowEnabled, ownWindowVisible, deleteEnabled, deleteVisible, newGraphEnabled;
  bool operator==(const TWindowState&) const = default;
};

TWindowState StateOf(const TDXGraph& g) {
  const TGraphActions& a = g.Actions();
  return {a.FAcMoveToDXView->isVisible(), a.acOwnWindow->isEnabled(), a.acOwnWindow->isVisible(),
          a.acDelete->isEnabled(),        a.acDelete->isVisible(),    a.acNewGraph->isEnabled()};
}

// Only the first check calls UpdateWindowActions itself. Creating, reparenting, re-adding and
// deleting a graph must each refresh the commands of the graphs that stay, without a further call.
TEST_F(WindowFixture, WindowCommandsFollowWhereTheGraphsLive) {
  const TWindowState alone{false, false, true, false, true, true};
  const TWindowState withOther{false, true, true, true, true, true};
  const TWindowState ownWindow{true, false, false, false, false, false};
  graph.UpdateWindowActions();
  EXPECT_EQ(StateOf(graph), alone);
  TDXGraph* second = view.CreateEmptyGraph(-1);
  ASSERT_TRUE(second);
  EXPECT_EQ(StateOf(graph), withOther);
  EXPECT_EQ(StateOf(*second), withOther);
  {
    // The form would delete the graph as its child, so the graph has to be back in the view before
    // this scope ends.
    TOwnForm form;
    second->setParent(&form);
    EXPECT_TRUE(second->IsGraphOnOwnForm());
    EXPECT_EQ(StateOf(*second), ownWindow);
    EXPECT_EQ(StateOf(graph), alone);  // the last graph inside may not leave
    view.AddExistingGraph(second);
    EXPECT_FALSE(second->IsGraphOnOwnForm());
    EXPECT_EQ(StateOf(*second), withOther);
    EXPECT_EQ(StateOf(graph), withOther);
  }
  delete second;
  EXPECT_EQ(StateOf(graph), alone);
}

// The region hint fills both status tip and tool tip. While a new graph is being drawn, the
// instruction replaces the first and the second is emptied; with no region hint the status tip
// falls back to a general text.
TEST_F(WindowFixture, ARegionHintPopsUpUnlessANewGraphIsBeingDrawn) {
  graph.SetRegionHint(QStringLiteral("Peak 3"));
  EXPECT_EQ(graph.RegionHint(), "Peak 3");
  EXPECT_EQ(graph.statusTip(), "Peak 3");
  EXPECT_EQ(graph.toolTip(), "Peak 3");
  view.SetDragRectFunction(drNewGraph);
  graph.UpdateHint();
  EXPECT_EQ(graph.statusTip(), TDXGraph::NewGraphInstruction());
  EXPECT_TRUE(graph.toolTip().isEmpty());
  view.SetDragRectFunction(drZoom);
  graph.SetRegionHint(QString());
  EXPECT_EQ(graph.statusTip(), UIString(KXID_DOUBLE_CLICK_TO_EDIT_IT));
  EXPECT_TRUE(graph.toolTip().isEmpty());
}

// One plain line makes the command act directly, without a submenu; from two on there is a submenu
// with a caption for each, a separator and an entry for all.
TEST_F(WindowFixture, TheReferencesMenuListsTracesThatAreNoReferences) {
  QAction* refs = graph.Actions().miRefs;
  graph.UpdateReferencesMenu();
  EXPECT_FALSE(refs->isEnabled());
  EXPECT_FALSE(refs->menu());

  TSinkLine* first = PlainLine();
  EXPECT_TRUE(refs->isEnabled());
  EXPECT_FALSE(refs->menu());
  EXPECT_EQ(refs->text(), UIString(KXID_ADD_REFERENCE));
  refs->trigger();
  EXPECT_EQ(requested, QList<int32_t>{0});

  ReferenceLine();
  TSinkLine* third = PlainLine();
  ASSERT_TRUE(refs->menu());
  EXPECT_EQ(refs->text(), UIString(KXID_REFERENCES));
  const QList<QAction*> items = refs->menu()->actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0]->text(), GetSinkCaption(first));
  EXPECT_EQ(items[1]->text(), GetSinkCaption(third));
  EXPECT_FALSE(items[0]->icon().isNull());
  EXPECT_TRUE(items[2]->isSeparator());
  EXPECT_EQ(items[3]->text(), UIString(KXID_ALL));
  requested.clear();
  refs->trigger();  // a submenu's own click does nothing
  items[1]->trigger();
  items[3]->trigger();
  EXPECT_EQ(requested, (QList<int32_t>{2, -1}));

  first->HideNotify();  // the reference line is now first, the plain one second
  EXPECT_FALSE(refs->menu());
  EXPECT_EQ(refs->text(), UIString(KXID_ADD_REFERENCE));
  requested.clear();
  refs->trigger();
  EXPECT_EQ(requested, QList<int32_t>{1});
}

TEST_F(WindowFixture, AScaleMovedByHandUnchecksTheLayoutAtOnce) {
  TCoupledScale* upper = graph.NewScale(TAlign::alLeft);
  graph.NewScale(TAlign::alLeft);
  graph.SetAxisLayout(alOneToN);
  EXPECT_TRUE(graph.Actions().acAxisLayouts[alOneToN]->isChecked());
  upper->SetMinMax(0, 1);
  EXPECT_FALSE(graph.Actions().acAxisLayouts[alOneToN]->isChecked());
  // Choosing the same layout again must apply it afresh, not return early because it was the last
  // one set.
  graph.SetAxisLayout(alOneToN);
  EXPECT_TRUE(graph.Actions().acAxisLayouts[alOneToN]->isChecked());
}

}  // namespace
