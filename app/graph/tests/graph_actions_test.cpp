/*
 * Checks the actions a graph offers: their properties, their place in the context menu, when their
 * shortcuts apply and what their handlers change. The tests trigger actions or ask the action
 * managers about a key, then read the result from the graph. Shortcuts depend on state shared
 * between the graphs of a view, since selecting one graph switches off those of another.
 */
#include "graph/graph_actions.h"

#include "coregui/resources/small_controls.h"
#include "coregui/uibase/own_action_manager.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/min_max_scroll_bar.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace {

struct GraphActionsFixture : ::testing::Test {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  TDXGraph& graph = *view.GetGraph(0);
  const TGraphActions& a = graph.Actions();
  void SetUp() override {
    view.resize(600, 400);
    window.show();
  }
};

TEST_F(GraphActionsFixture, ActionsCarryTheirCategoryShortcutTagAndState) {
  struct TCase {
    TKXAction* action;
    const char* category;
    QKeySequence shortcut;
    int tag;
    bool enabled, checked;
  };
  const TCase cases[] = {
      // The only graph of its view may not be deleted.
      {a.acDelete, "", QKeySequence(Qt::SHIFT | Qt::Key_Delete), 0, false, false},
      {a.acClear, "", QKeySequence(Qt::CTRL | Qt::Key_Delete), 0, false, false},
      {a.acYt, "Yt/XY-Mode", QKeySequence(Qt::Key_Y), 1, true, true},
      {a.acXY, "Yt/XY-Mode", QKeySequence(Qt::Key_X), 2, true, false},
      {a.acToggleXY, "Yt/XY-Mode", {}, 3, true, false},
      {a.FAcResetZoom, "Zoom", QKeySequence(Qt::SHIFT | Qt::Key_U), 3, false, false},
      {a.acDrawStyle, "Draw", QKeySequence(Qt::Key_L), 0, true, false},
      {a.acShowPhaseCursors, "Cursor", {}, 5, true, false},
      {a.acSmoothDrawing, "Draw", {}, 0, true, true},
      {a.acFullHorizontalView, "ScrollBar", QKeySequence(Qt::Key_T), 6, true, false},
      {a.scrollBarCommands[3], "ScrollBar", QKeySequence(Qt::CTRL | Qt::Key_Right), 3, true, false},
      {a.scrollBarCommands[10], "ScrollBar", QKeySequence(Qt::CTRL | Qt::Key_End), 10, true, false},
      {a.acReferencesVisible, "References", {}, 0, false, true},
  };
  for (const TCase& c : cases) {
    const QString what = c.action->text();
    // A property that was not set reads as an empty string, so an action without a category
    // matches "" here. In the same way, missing data reads as tag 0 below.
    EXPECT_EQ(c.action->property("Category").toString(), QString::fromLatin1(c.category)) << what.toStdString();
    EXPECT_EQ(c.action->shortcut(), c.shortcut) << what.toStdString();
    EXPECT_EQ(c.action->data().toInt(), c.tag) << what.toStdString();
    EXPECT_EQ(c.action->isEnabled(), c.enabled) << what.toStdString();
    EXPECT_EQ(c.action->isChecked(), c.checked) << what.toStdString();
  }
  EXPECT_EQ(a.acFullHorizontalView->text(), "Full horizontal view");
  EXPECT_TRUE(a.acPhaseCursorsSettings->text().endsWith("..."));
  EXPECT_FALSE(a.FAcCropDataCollectorToViewport->isVisible());
  // The tag of an axis layout is its index, from 0 to 7.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(a.acAxisLayouts[size_t(i)]->data().toInt(), i);
  // Every action belongs to the graph's manager, the scroll-bar commands included.
  EXPECT_EQ(graph.ActionManager().Actions().size(), 35 + 8 + 10);
  EXPECT_TRUE(graph.ActionManager().Actions().contains(a.scrollBarCommands[0]));
}

TEST_F(GraphActionsFixture, TheContextMenuListsTheActionsInItsOrder) {
  const QList<QAction*> items = graph.Popup().actions();
  // The positions below are fixed and separators count as entries, so an item inserted in the menu
  // shifts the ones after it.
  ASSERT_EQ(items.size(), 32);
  EXPECT_EQ(items[0], a.acNewGraph);
  // Entry 1 is a submenu holding the eight axis layouts, which therefore take up one position
  // among the 32.
  ASSERT_NE(items[1]->menu(), nullptr);
  EXPECT_EQ(items[1]->menu()->actions().size(), 8);
  EXPECT_EQ(items[1]->menu()->actions()[7], a.acAxisLayouts[7]);
  EXPECT_EQ(items[2], a.acToggleXY);
  EXPECT_EQ(items[6], a.miRefs);
  EXPECT_EQ(items[7], a.miDeleteRefs);
  EXPECT_EQ(items[8], a.acShowValueWindow);
  EXPECT_EQ(items[9], a.acShowVCursors);
  EXPECT_EQ(items[26], a.FAcCropDataCollectorBetweenCursors);
  EXPECT_TRUE(items[27]->isSeparator());
  EXPECT_EQ(items[28], a.acOwnWindow);
  EXPECT_EQ(items[31], a.acClear);
  EXPECT_EQ(a.miRefs->objectName(), "AddRef");
  EXPECT_FALSE(a.miRefs->isEnabled());
  EXPECT_EQ(a.miDeleteRefs->objectName(), "DeleteReferences");
  EXPECT_EQ(a.miDeleteRefs->data().toInt(), -2);
  EXPECT_FALSE(a.miDeleteRefs->isEnabled());
  // The action that the first test finds invisible is left out of the menu altogether.
  EXPECT_FALSE(items.contains(a.FAcCropDataCollectorToViewport));
}

TEST_F(GraphActionsFixture, ShortcutsWorkOnlyWhileTheGraphIsSelectedAndEnabled) {
  TDXGraph& second = *view.CreateEmptyGraph(-1);
  second.SetSelected(true);
  EXPECT_FALSE(graph.ActionManager().ShortCutsEnabled());
  EXPECT_TRUE(second.ActionManager().ShortCutsEnabled());
  // The second graph stays selected here; being disabled is enough to switch its shortcuts off.
  second.setEnabled(false);
  EXPECT_FALSE(second.ActionManager().ShortCutsEnabled());
  // No manager takes the key now: the first graph is not selected and the second is disabled.
  EXPECT_FALSE(OwnActionManagers().IsShortCut(QKeySequence(Qt::Key_L)));
  const TDrawStyle start = graph.DrawStyle();
  graph.SetSelected(true);
  EXPECT_TRUE(graph.ActionManager().ShortCutsEnabled());
  // This is more than a query. A key that is found also runs its action, which is why the draw
  // style differs from the start afterwards.
  EXPECT_TRUE(OwnActionManagers().IsShortCut(QKeySequence(Qt::Key_L)));
  EXPECT_NE(graph.DrawStyle(), start);
  // Enabling the graph does not bring its shortcuts back, because the selection has moved to the
  // first graph in the meantime.
  second.setEnabled(true);
  EXPECT_FALSE(second.ActionManager().ShortCutsEnabled());
}

TEST_F(GraphActionsFixture, HandlersSwitchDrawStyleModeAndScrollRange) {
  // The style is set first because a new graph does not start with dots; two triggers then step
  // through the next two styles.
  graph.SetDrawStyle(dsDot);
  a.acDrawStyle->trigger();
  EXPECT_EQ(graph.DrawStyle(), dsNoInterpolation);
  a.acDrawStyle->trigger();
  EXPECT_EQ(graph.DrawStyle(), dsLinearInterpolation);
  // The toggle has to work in both directions, whereas acXY and acYt each lead to one fixed mode.
  a.acToggleXY->trigger();
  EXPECT_EQ(graph.GraphType(), gtXY);
  a.acToggleXY->trigger();
  EXPECT_EQ(graph.GraphType(), gtTime);
  a.acXY->trigger();
  EXPECT_EQ(graph.GraphType(), gtXY);
  a.acYt->trigger();
  EXPECT_EQ(graph.GraphType(), gtTime);
  // The range is narrowed first so that the full view has something to change.
  graph.ScrollBar().SetMinMax(0.4, 0.6);
  a.acFullHorizontalView->trigger();
  EXPECT_DOUBLE_EQ(graph.ScrollBar().Min(), 0);
  EXPECT_DOUBLE_EQ(graph.ScrollBar().Max(), 1);
}

}  // namespace
