// SPDX-License-Identifier: GPL-3.0-or-later
// Emptying and resetting a graph, deleting it from its view and moving it into a window of its
// own and back.

#include "coregui/resources/small_controls.h"
#include "coregui/uibase/own_form.h"
#include "graph/dx_view.h"
#include "graph/graph_settings.h"
#include "graph/sink_line.h"
#include "signals/tests/graph_test_objects.h"

#include <QApplication>
#include <QEvent>

#include <gtest/gtest.h>

namespace {

struct Housekeeping : ::testing::Test {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  TDXGraph& graph = *view.GetGraph(0);
  THideAtEnd hide;
  void SetUp() override {
    view.resize(600, 400);
    window.show();
  }
  void AddTrace(TDXGraph& g) {
    auto source = hide(graph_test::Source());
    source->SetDataTypeSI(0x80000);
    g.NewLine()->ConnectSource(source.get());
  }
  static void RunMessageLoop() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The direct children that are laid out in the view: graphs, split panels, splitters.
  int DockedInView() const {
    int n = 0;
    for (QWidget* child : view.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) n += child->isWindow() ? 0 : 1;
    return n;
  }
};

TEST_F(Housekeeping, ClearEmptiesTheGraphAndResetRestoresHowItStarts) {
  AddTrace(graph);
  graph.AddComment(QStringLiteral("note"));
  graph.SetShowVCursors(true);
  graph.SetShowHCursors(true);
  graph.SetShowZeroH(true);
  graph.SetDrawStyle(dsDot);
  graph.Settings().SetSmoothDrawing(false);
  ASSERT_TRUE(graph.Actions().acClear->isEnabled());

  graph.Clear();
  EXPECT_EQ(graph.LineCount(), 0);
  EXPECT_EQ(graph.CommentCount(), 0);
  EXPECT_FALSE(graph.ShowVCursors());
  EXPECT_FALSE(graph.ShowHCursors());
  EXPECT_FALSE(graph.ShowValueWindow());
  EXPECT_EQ(graph.ManualTriggerEventCount(), 0);
  EXPECT_FALSE(graph.Actions().acClear->isEnabled());
  EXPECT_TRUE(graph.ShowZeroH());  // the look stays until a reset
  EXPECT_NE(graph.DrawStyle(), dsNoInterpolation);

  graph.SetShowControls(false);
  graph.Reset();
  EXPECT_TRUE(graph.ShowControls());
  EXPECT_FALSE(graph.ShowZeroH());
  EXPECT_EQ(graph.DrawStyle(), dsNoInterpolation);
  EXPECT_EQ(graph.GraphType(), gtTime);
  EXPECT_TRUE(graph.Settings().SmoothDrawing());
  EXPECT_TRUE(graph.ReferencesVisible());
}

TEST_F(Housekeeping, DeleteTakesAGraphOutOfItsSplitFromTheMessageLoop) {
  TDXGraph* second = view.CreateEmptyGraph(-1);
  ASSERT_TRUE(second);
  ASSERT_EQ(view.GraphCount(), 2);
  second->Actions().acDelete->trigger();
  EXPECT_EQ(view.GraphCount(), 2);  // not before the message arrives
  RunMessageLoop();
  ASSERT_EQ(view.GraphCount(), 1);
  EXPECT_EQ(view.GetGraph(0), &graph);
  // The splitter went and the remaining graph fills the view again.
  EXPECT_EQ(DockedInView(), 1);
  EXPECT_EQ(graph.geometry(), view.rect());

  graph.Delete();  // the last graph inside the view stays
  RunMessageLoop();
  EXPECT_EQ(view.GraphCount(), 1);
}

TEST_F(Housekeeping, AGraphMovesIntoItsOwnWindowAndBack) {
  TDXGraph* second = view.CreateEmptyGraph(-1);
  ASSERT_TRUE(second);
  const QRect bounds(40, 50, 320, 240);
  second->MoveToOwnForm(&bounds);
  ASSERT_TRUE(second->IsGraphOnOwnForm());
  QWidget* form = second->parentWidget();
  EXPECT_EQ(form->geometry(), bounds);
  EXPECT_EQ(form->windowTitle(), second->windowTitle());
  EXPECT_EQ(view.GraphsInsideCount(), 1);
  EXPECT_EQ(graph.geometry(), view.rect());
  EXPECT_FALSE(graph.Actions().acOwnWindow->isEnabled());  // the last graph inside may not leave

  second->Actions().FAcMoveToDXView->trigger();
  RunMessageLoop();
  EXPECT_FALSE(second->IsGraphOnOwnForm());
  EXPECT_EQ(view.GraphsInsideCount(), 2);

  const QSize sizeInView = graph.size();
  graph.Actions().acOwnWindow->trigger();
  EXPECT_TRUE(graph.IsGraphOnOwnForm());
  // Opened without bounds, the window keeps the graph's size: a window of no size is never shown.
  EXPECT_EQ(graph.parentWidget()->size(), sizeInView);
  EXPECT_FALSE(graph.parentWidget()->testAttribute(Qt::WA_OutsideWSRange));
  EXPECT_EQ(view.GraphsInsideCount(), 1);
  graph.MoveToDXView();
  RunMessageLoop();
  EXPECT_EQ(view.GraphsInsideCount(), 2);
}

TEST_F(Housekeeping, TheOnlyGraphOfTheViewCannotMove) {
  graph.MoveToOwnForm(nullptr);
  EXPECT_FALSE(graph.IsGraphOnOwnForm());
  EXPECT_EQ(graph.parentWidget(), &view);
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<TOwnForm*>(w));
}

}  // namespace
